#include "transaction.h"

#include "statement.h"

#include "sys/registry.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

namespace kelo {

namespace {

QString errorText(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

// The data source named by "ConnectString='DSN=<name>'" (other pairs after ';' are allowed).
QString dataSourceName(const QString& dbparm)
{
    static const QRegularExpression outer(
        QStringLiteral("^\\s*ConnectString\\s*=\\s*'([^']*)'\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = outer.match(dbparm);
    if (!m.hasMatch())
        return {};
    const QStringList pairs = m.captured(1).split(QLatin1Char(';'));
    for (const QString& pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (pair.left(eq).trimmed().compare(QLatin1String("DSN"), Qt::CaseInsensitive) == 0)
            return pair.mid(eq + 1).trimmed();
    }
    return {};
}

} // namespace

QString dataSourceKey(const QString& name)
{
    return QStringLiteral("hkey_current_user\\software\\odbc\\odbc.ini\\") + name;
}

Transaction::Transaction() = default;

Transaction::~Transaction() { disconnect(); }

long Transaction::fail(const QString& text)
{
    sqlcode = -1;
    sqlerrtext = text;
    return sqlcode;
}

long Transaction::succeed()
{
    sqlcode = 0;
    sqlerrtext.clear();
    return sqlcode;
}

bool Transaction::run(const char* sql)
{
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    fail(errorText(db_));
    return false;
}

long Transaction::connect(const RegistryStore& registry, const QStringList& requiredTables)
{
    const QString dsn = dataSourceName(dbparm);
    if (dsn.isEmpty()) {
        disconnect();
        return fail(QStringLiteral("Invalid connection parameters: no data source name given"));
    }
    const std::optional<QString> file = registry.registryGet(dataSourceKey(dsn), QStringLiteral("DatabaseFile"));
    // The texts name neither the data source nor a folder: they reach the user's notice.
    if (!file) {
        disconnect();
        const QString why = registry.problem();
        return fail(why.isEmpty() ? QStringLiteral("Data source name not found") : why);
    }
    if (file->isEmpty()) {
        disconnect();
        return fail(QStringLiteral("The data source names no database file"));
    }
    return connectFile(*file, requiredTables);
}

namespace {

// A file this process may not write, or one marked read-only for everybody (which
// even a privileged user should not write behind the owner's back).
bool readOnly(const QFileInfo& info)
{
    constexpr QFileDevice::Permissions anyWrite
        = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !info.isWritable() || !(info.permissions() & anyWrite);
}

// Why the program could not write the database at `path`, checked before SQLite
// touches it: SQLite would open it read-only without a word and give its write-ahead
// files the same read-only mode, which blocks every later write.
QString unwritable(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return {}; // SQLite reports a missing file itself
    if (readOnly(file))
        return QStringLiteral("The database file is read-only");
    if (readOnly(QFileInfo(file.absolutePath())))
        return QStringLiteral("The folder of the database is read-only");
    for (const char* suffix : { "-wal", "-shm" }) {
        const QFileInfo companion(path + QLatin1String(suffix));
        if (companion.exists() && readOnly(companion))
            return QStringLiteral("A write-ahead file of the database is read-only");
    }
    return {};
}

} // namespace

long Transaction::connectFile(const QString& path, const QStringList& requiredTables)
{
    disconnect();
    // An absolute name is never read as a URI or as ":memory:".
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString refused = unwritable(absolute);
    if (!refused.isEmpty())
        return fail(refused);
    sqlite3* db = nullptr;
    const QByteArray name = absolute.toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = db ? errorText(db) : QStringLiteral("out of memory");
        sqlite3_close_v2(db);
        return fail(why);
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close_v2(db);
        return fail(QStringLiteral("The database file is read-only"));
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // Read the table list before anything writes: a file that is not a database fails
    // here, and an empty file stays untouched.
    QStringList tables;
    sqlite3_stmt* st = nullptr;
    int step = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
    if (step == SQLITE_OK) {
        while ((step = sqlite3_step(st)) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    if (step != SQLITE_DONE) {
        const QString why = errorText(db);
        sqlite3_finalize(st);
        sqlite3_close_v2(db);
        return fail(why);
    }
    sqlite3_finalize(st);
    for (const QString& wanted : requiredTables) {
        if (!tables.contains(wanted)) {
            sqlite3_close_v2(db);
            return fail(QStringLiteral("Table not found: ") + wanted);
        }
    }

    // WAL lets a second running copy read while this one writes.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
    // Savepoint journals of an update stay in memory rather than in temporary files.
    sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    db_ = db;
    return succeed();
}

void Transaction::disconnect()
{
    statements_.clear();
    if (db_) {
        // Uncommitted work is discarded, never written behind the handlers' back.
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool Transaction::inUnitOfWork() const { return db_ && !sqlite3_get_autocommit(db_); }

bool Transaction::beginWrite(bool* opened)
{
    *opened = false;
    if (!db_) {
        fail(QStringLiteral("Not connected"));
        return false;
    }
    if (!sqlite3_get_autocommit(db_))
        return true;
    // IMMEDIATE takes the write lock now, waiting for another copy's commit through
    // the busy timeout; a deferred BEGIN would fail at once on a stale snapshot.
    if (!run("BEGIN IMMEDIATE"))
        return false;
    *opened = true;
    return true;
}

long Transaction::commit()
{
    if (!db_)
        return fail(QStringLiteral("Not connected"));
    if (!sqlite3_get_autocommit(db_) && !run("COMMIT"))
        return sqlcode;
    return succeed();
}

long Transaction::rollback()
{
    if (!db_)
        return fail(QStringLiteral("Not connected"));
    if (!sqlite3_get_autocommit(db_) && !run("ROLLBACK"))
        return sqlcode;
    return succeed();
}

long Transaction::execute(const QString& sql, const QList<Value>& binds, QList<QList<Value>>* rows)
{
    if (rows)
        rows->clear();
    if (!db_)
        return fail(QStringLiteral("Not connected"));

    std::shared_ptr<Statement> st = statements_.value(sql);
    if (!st) {
        st = std::make_shared<Statement>(*this, sql);
        if (!st->ok())
            return sqlcode;
        if (statements_.size() >= 256)
            statements_.clear(); // generated texts vary little; a full cache means texts that never repeat
        statements_.insert(sql, st);
    }
    if (st->parameterCount() != binds.size())
        return fail(
            QStringLiteral("Statement expects %1 bound values, %2 given").arg(st->parameterCount()).arg(binds.size()));
    for (int i = 0; i < binds.size(); ++i) {
        if (!st->bind(i + 1, binds.at(i))) {
            st->reset();
            return sqlcode;
        }
    }
    Statement::Step step;
    const int columns = st->columnCount();
    while ((step = st->step()) == Statement::Step::Row) {
        if (!rows)
            continue;
        QList<Value> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(st->value(c));
        rows->append(std::move(row));
    }
    st->reset();
    if (step != Statement::Step::Done && rows)
        rows->clear();
    return sqlcode;
}

long Transaction::selectValue(const QString& sql, const QList<Value>& binds, Value* out)
{
    QList<QList<Value>> rows;
    if (execute(sql, binds, &rows) != 0)
        return sqlcode;
    if (rows.isEmpty()) {
        sqlcode = 100;
        return sqlcode;
    }
    if (rows.size() > 1)
        return fail(QStringLiteral("Select returned more than one row"));
    if (out)
        *out = rows.first().isEmpty() ? Value() : rows.first().first();
    return sqlcode;
}

std::int64_t Transaction::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

Savepoint::Savepoint(Transaction& trans)
    : trans_(trans)
{
    if (!trans_.beginWrite(&openedUnit_))
        return;
    if (!trans_.run("SAVEPOINT kelo_step")) {
        if (openedUnit_)
            trans_.run("ROLLBACK");
        return;
    }
    active_ = true;
}

Savepoint::~Savepoint()
{
    if (!active_ || !trans_.db_)
        return;
    const QString why = trans_.sqlerrtext; // the failure that undoes the step stays the one reported
    const long code = trans_.sqlcode;
    if (openedUnit_) {
        trans_.run("ROLLBACK");
    } else {
        trans_.run("ROLLBACK TO kelo_step");
        trans_.run("RELEASE kelo_step");
    }
    trans_.sqlcode = code;
    trans_.sqlerrtext = why;
}

bool Savepoint::release()
{
    if (!active_)
        return false;
    if (!trans_.run("RELEASE kelo_step"))
        return false; // undone by the destructor
    active_ = false;
    return trans_.succeed() == 0;
}

} // namespace kelo
