#pragma once
// The transaction object (`sqlca`): one SQLite connection reached through the data
// source named in its connection parameters.
//
// Automatic commit off: a handler's writes stay uncommitted until it issues COMMIT or
// ROLLBACK. The first write of a unit of work takes the database's write lock,
// waiting up to the busy timeout while another running copy holds it; the lock is
// kept until COMMIT or ROLLBACK. A connection that holds no uncommitted write keeps
// no read snapshot between statements: each of its reads sees the latest committed
// state, also of another copy.
#include "core/value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

struct sqlite3;

namespace kelo {

class RegistryStore;
class Statement;

// The registry key that holds the values of the data source `name`; the list of data
// sources is the key of the name "ODBC Data Sources".
QString dataSourceKey(const QString& name);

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

    // Result of the last operation: 0 = success, -1 = failure (sqlerrtext says why),
    // 100 = an embedded select found no row.
    long sqlcode = 0;
    QString sqlerrtext;

    // How long the first write of a unit of work waits for another connection's
    // write lock.
    static constexpr int kBusyTimeoutMs = 3000;

    // Resolves the DSN in dbparm through the registry (dataSourceKey(dsn), value
    // "DatabaseFile") and opens that file as connectFile does. Returns sqlcode.
    long connect(const RegistryStore& registry, const QStringList& requiredTables = {});
    // Opens a database file read-write, never creating it. Fails, with nothing
    // written, for a missing file, a file or folder that cannot be written (so no
    // read-only companion files are left behind), a file that is not a database, or
    // one that lacks any of `requiredTables`. A failed connect drops an earlier
    // connection. Returns sqlcode.
    long connectFile(const QString& path, const QStringList& requiredTables = {});
    // Closes the connection; uncommitted writes are discarded.
    void disconnect();
    bool connected() const { return db_ != nullptr; }

    // End the unit of work: its writes are kept (COMMIT) or discarded (ROLLBACK) and
    // the write lock is released. With nothing open both succeed. A COMMIT that
    // fails is -1; a ROLLBACK after it discards whatever of the unit is left.
    long commit();
    long rollback();
    // True while the connection holds a unit of work (after its first write).
    bool inUnitOfWork() const;

    // Runs one statement with bound values (?1, ?2 ... or :name, in order); the
    // number of values must match the statement's. For a SELECT, `rows` receives
    // each row's values as Statement::Cell::toValue reads them; on failure it is
    // empty.
    long execute(const QString& sql, const QList<Value>& binds, QList<QList<Value>>* rows = nullptr);
    // The embedded select of one value: sqlcode 0 and the value when one row is
    // found, 100 (value untouched) when none is, -1 on error or more than one row.
    long selectValue(const QString& sql, const QList<Value>& binds, Value* out);
    // The key the database assigned to the last row this connection inserted.
    std::int64_t lastInsertRowId() const;

private:
    friend class Statement;
    friend class Savepoint;
    long fail(const QString& text);
    long succeed();
    // Opens the unit of work for a write (BEGIN IMMEDIATE) unless one is open; true
    // when it opened one now. False on failure, with sqlcode -1.
    bool beginWrite(bool* opened);
    bool run(const char* sql); // a transaction-control statement

    sqlite3* db_ = nullptr;
    QHash<QString, std::shared_ptr<Statement>> statements_; // prepared once per text
};

// One step of a unit of work that stands or falls as a whole (a DataStore update):
// takes the write lock as the first write does, then a savepoint. release() keeps
// the step's writes in the open unit; a step not released is undone when the
// Savepoint is destroyed, leaving the unit's earlier writes in place, and when the
// step opened the unit, the unit is ended, so no lock stays held for nothing.
class Savepoint {
public:
    explicit Savepoint(Transaction& trans);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    bool ok() const { return active_; } // false: sqlcode -1 and sqlerrtext say why
    bool release();

private:
    Transaction& trans_;
    bool active_ = false;
    bool openedUnit_ = false;
};

} // namespace kelo
