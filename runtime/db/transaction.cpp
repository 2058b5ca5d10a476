#include "transaction.h"

#include "sys/registry.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <limits>
#include <sqlite3.h>

namespace kelo {

namespace {

// The tables the program reads and writes; it creates none of them.
const char* const kRequiredTables[] = { "部门信息", "职务信息", "员工信息", "考勤信息", "用户" };

QString errorText(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

// Exact text of units * 10^-scale, without going through floating point.
QByteArray decimalText(const Decimal& d)
{
    const bool negative = d.units() < 0;
    std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(d.units()) : std::uint64_t(d.units());
    QByteArray digits = QByteArray::number(static_cast<qulonglong>(magnitude));
    if (d.scale() < 0)
        digits.append(QByteArray(-d.scale(), '0'));
    const int scale = d.scale() > 0 ? d.scale() : 0;
    if (digits.size() <= scale)
        digits.prepend(QByteArray(scale - digits.size() + 1, '0'));
    if (scale > 0)
        digits.insert(digits.size() - scale, '.');
    if (negative)
        digits.prepend('-');
    return digits;
}

int bindText(sqlite3_stmt* st, int index, const QByteArray& text)
{
    return sqlite3_bind_text(st, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

int bindValue(sqlite3_stmt* st, int index, const Value& v)
{
    switch (v.type()) {
    case ValueType::Null:
        return sqlite3_bind_null(st, index);
    case ValueType::Boolean:
        return sqlite3_bind_int(st, index, *v.get<bool>() ? 1 : 0);
    case ValueType::Long:
        return sqlite3_bind_int64(st, index, *v.get<std::int32_t>());
    case ValueType::Decimal: {
        const Decimal d = *v.get<Decimal>();
        if (d.scale() == 0)
            return sqlite3_bind_int64(st, index, d.units());
        return bindText(st, index, decimalText(d));
    }
    case ValueType::Real:
        return sqlite3_bind_double(st, index, *v.get<double>());
    case ValueType::String:
        return bindText(st, index, v.get<QString>()->toUtf8());
    case ValueType::Date: {
        const QDate& d = *v.get<QDate>();
        return d.isValid() ? bindText(st, index, d.toString(QStringLiteral("yyyy-MM-dd")).toUtf8())
                           : sqlite3_bind_null(st, index);
    }
    case ValueType::DateTime: {
        const QDateTime& d = *v.get<QDateTime>();
        return d.isValid() ? bindText(st, index, d.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8())
                           : sqlite3_bind_null(st, index);
    }
    case ValueType::Time: {
        const QTime& t = *v.get<QTime>();
        return t.isValid() ? bindText(st, index, t.toString(QStringLiteral("hh:mm:ss")).toUtf8())
                           : sqlite3_bind_null(st, index);
    }
    }
    return sqlite3_bind_null(st, index);
}

Value columnValue(sqlite3_stmt* st, int column)
{
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 n = sqlite3_column_int64(st, column);
        if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max())
            return Value::fromLong(static_cast<std::int32_t>(n));
        return Value::fromDecimal(Decimal(n, 0));
    }
    case SQLITE_FLOAT:
        return Value::real(sqlite3_column_double(st, column));
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        const int bytes = sqlite3_column_bytes(st, column);
        return Value::string(QString::fromUtf8(text, bytes));
    }
    default:
        return Value();
    }
}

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

Transaction::Transaction() = default;

Transaction::~Transaction() { disconnect(); }

long Transaction::fail(const QString& text)
{
    sqlcode = -1;
    sqlerrtext = text;
    return sqlcode;
}

long Transaction::connect(const RegistryStore& registry)
{
    const QString dsn = dataSourceName(dbparm);
    if (dsn.isEmpty()) {
        disconnect();
        return fail(QStringLiteral("Invalid connection parameters: no data source name given"));
    }
    const QString key = QStringLiteral("hkey_current_user\\software\\odbc\\odbc.ini\\") + dsn;
    const std::optional<QString> file = registry.registryGet(key, QStringLiteral("DatabaseFile"));
    if (!file) {
        disconnect();
        return fail(QStringLiteral("Data source name not found: ") + dsn);
    }
    if (file->isEmpty()) {
        disconnect();
        return fail(QStringLiteral("Data source names no database file: ") + dsn);
    }
    return connectFile(*file);
}

long Transaction::connectFile(const QString& path)
{
    disconnect();
    sqlite3* db = nullptr;
    // An absolute name is never read as a URI or as ":memory:".
    const QByteArray name = QFileInfo(path).absoluteFilePath().toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = db ? errorText(db) : QStringLiteral("out of memory");
        sqlite3_close_v2(db);
        return fail(why + QStringLiteral(": ") + path);
    }
    sqlite3_busy_timeout(db, 3000);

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
        return fail(why + QStringLiteral(": ") + path);
    }
    sqlite3_finalize(st);
    for (const char* table : kRequiredTables) {
        const QString wanted = QString::fromUtf8(table);
        if (!tables.contains(wanted)) {
            sqlite3_close_v2(db);
            return fail(QStringLiteral("Table not found: ") + wanted);
        }
    }

    // WAL lets a second running copy read while this one writes; failure to switch
    // (a read-only folder) still leaves a working connection.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
    // Savepoint journals of an update stay in memory rather than in temporary files.
    sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    db_ = db;
    sqlcode = 0;
    sqlerrtext.clear();
    return sqlcode;
}

void Transaction::disconnect()
{
    for (sqlite3_stmt* st : std::as_const(statements_))
        sqlite3_finalize(st);
    statements_.clear();
    if (db_) {
        // Uncommitted work is discarded, never written behind the handlers' back.
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool Transaction::begin()
{
    if (!db_) {
        fail(QStringLiteral("Not connected"));
        return false;
    }
    if (!sqlite3_get_autocommit(db_))
        return true;
    if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(errorText(db_));
        return false;
    }
    return true;
}

long Transaction::commit()
{
    if (!db_)
        return fail(QStringLiteral("Not connected"));
    if (!sqlite3_get_autocommit(db_) && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(errorText(db_));
    sqlcode = 0;
    sqlerrtext.clear();
    return sqlcode;
}

long Transaction::rollback()
{
    if (!db_)
        return fail(QStringLiteral("Not connected"));
    if (!sqlite3_get_autocommit(db_) && sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(errorText(db_));
    sqlcode = 0;
    sqlerrtext.clear();
    return sqlcode;
}

long Transaction::execute(const QString& sql, const QList<Value>& binds, QList<QList<Value>>* rows)
{
    if (rows)
        rows->clear();
    if (!db_)
        return fail(QStringLiteral("Not connected"));

    sqlite3_stmt* st = statements_.value(sql, nullptr);
    if (!st) {
        const QByteArray text = sql.toUtf8();
        const char* tail = nullptr;
        if (sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail)
            != SQLITE_OK) {
            sqlite3_finalize(st);
            return fail(errorText(db_));
        }
        if (!st)
            return fail(QStringLiteral("Empty statement"));
        // A second statement would otherwise be dropped without a word.
        sqlite3_stmt* rest = nullptr;
        const qsizetype used = tail ? tail - text.constData() : text.size();
        if (used < text.size()) {
            const int restRc = sqlite3_prepare_v2(db_, tail, int(text.size() - used), &rest, nullptr);
            if (restRc != SQLITE_OK || rest) {
                sqlite3_finalize(rest);
                sqlite3_finalize(st);
                return fail(QStringLiteral("Only one statement at a time"));
            }
        }
        if (statements_.size() >= 256) {
            // Generated statements vary little; a full cache means texts that never repeat.
            for (sqlite3_stmt* old : std::as_const(statements_))
                sqlite3_finalize(old);
            statements_.clear();
        }
        statements_.insert(sql, st);
    }

    if (sqlite3_bind_parameter_count(st) != binds.size())
        return fail(QStringLiteral("Statement expects %1 bound values, %2 given")
                        .arg(sqlite3_bind_parameter_count(st))
                        .arg(binds.size()));
    if (!begin())
        return sqlcode;

    for (int i = 0; i < binds.size(); ++i) {
        if (bindValue(st, i + 1, binds.at(i)) != SQLITE_OK) {
            const QString why = errorText(db_);
            sqlite3_clear_bindings(st);
            return fail(why);
        }
    }

    int step;
    const int columns = sqlite3_column_count(st);
    while ((step = sqlite3_step(st)) == SQLITE_ROW) {
        if (!rows)
            continue;
        QList<Value> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(columnValue(st, c));
        rows->append(std::move(row));
    }
    const QString why = step == SQLITE_DONE ? QString() : errorText(db_);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (step != SQLITE_DONE) {
        if (rows)
            rows->clear();
        return fail(why);
    }
    sqlcode = 0;
    sqlerrtext.clear();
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

} // namespace kelo
