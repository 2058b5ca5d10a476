#pragma once
// The transaction object (`sqlca`): one SQLite connection reached through the data
// source named in its connection parameters. Automatic commit off: a transaction is
// open from the first statement until COMMIT or ROLLBACK.
#include "core/value.h"

#include <QHash>
#include <QList>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace kelo {

class RegistryStore;

class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Properties set by the start-up.
    QString dbms; // "ODBC"
    bool autocommit = false;
    QString dbparm; // "ConnectString='DSN=kelo'"

    // Result of the last operation: 0 = success, -1 = failure; sqlerrtext says why.
    long sqlcode = 0;
    QString sqlerrtext;

    // Resolves the DSN in dbparm through the registry (key
    // "hkey_current_user\software\odbc\odbc.ini\<dsn>", value "DatabaseFile") and
    // opens that file read-write, never creating it. Fails for a missing file, a file
    // that is not a database, or one that lacks the five tables. Returns sqlcode.
    long connect(const RegistryStore& registry);
    // Opens a database file directly (tests, tools). Same checks as connect.
    long connectFile(const QString& path);
    void disconnect();
    bool connected() const { return db_ != nullptr; }

    long commit();
    long rollback();

    // Runs a statement with bound values (?1, ?2 ... or :name in order), opening the
    // transaction first when none is open. Used by the DataStore and the embedded select.
    // For a SELECT, `rows` receives each row's values (long, real, text or null).
    long execute(const QString& sql, const QList<Value>& binds, QList<QList<Value>>* rows = nullptr);
    // The embedded select of one value: sqlcode 0 and the value when a row is found,
    // 100 when none is, -1 on error.
    long selectValue(const QString& sql, const QList<Value>& binds, Value* out);
    std::int64_t lastInsertRowId() const;

    sqlite3* handle() const { return db_; } // for the engine's prepared statements

    // Makes sure a transaction is open (BEGIN when none is).
    bool begin();

private:
    long fail(const QString& text);
    sqlite3* db_ = nullptr;
    QHash<QString, sqlite3_stmt*> statements_; // prepared once per statement text
};

} // namespace kelo
