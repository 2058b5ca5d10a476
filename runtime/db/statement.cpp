/*
 * Wraps one SQLite prepared statement and reports its outcome through the owning Transaction. The
 * constructor prepares the text, bind() fills parameters, step() runs to the next row or the end,
 * and cell() reads the current row; reset() makes the statement ready for another run. A write
 * asks the Transaction for a unit of work before its first step, and finishing it does not commit:
 * that is left to the Transaction. A null st_ marks a statement that failed to prepare or was
 * moved from.
 */
#include "statement.h"

#include "transaction.h"

#include <limits>
#include <sqlite3.h>
#include <utility>

namespace kelo {

namespace {

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call; callers pass temporaries that are
// gone before the statement runs. constData() is not null even for an empty array, so an empty
// text is bound as text, not as NULL.
int bindText(sqlite3_stmt* st, int index, const QByteArray& text)
{
    return sqlite3_bind_text(st, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// A whole decimal such as 12.00 is bound as the integer 12, while 12.5 goes as text to keep its
// digits exact.
int bindDecimal(sqlite3_stmt* st, int index, const Decimal& d)
{
    if (const std::optional<std::int64_t> whole = d.unitsAt(0))
        return sqlite3_bind_int64(st, index, *whole);
    return bindText(st, index, d.toString().toUtf8());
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
    case ValueType::Decimal:
        return bindDecimal(st, index, *v.get<Decimal>());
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
        // Without an AM/PM mark "hh" counts 24 hours, so this matches the "HH" form that value.cpp
        // reads back. Milliseconds are dropped.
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

// SQLite may overwrite the message on the next call on the connection, so it is copied at once.
QString errorText(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

} // namespace

Value Statement::Cell::toValue() const
{
    switch (kind) {
    case Integer:
        // Both limits still fit: 2147483647 becomes a long, 2147483648 a decimal.
        if (integer >= std::numeric_limits<std::int32_t>::min() && integer <= std::numeric_limits<std::int32_t>::max())
            return Value::fromLong(static_cast<std::int32_t>(integer));
        return Value::fromDecimal(Decimal(integer, 0));
    case Real:
        return Value::real(real);
    case Text:
        return Value::string(string());
    case Null:
        break;
    }
    return Value();
}

Statement::Statement(Transaction& trans, const QString& sql)
    : trans_(&trans)
{
    if (!trans.db_) {
        trans.fail(QStringLiteral("Not connected"));
        return;
    }
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(trans.db_, text.constData(), int(text.size()), &st_, &tail) != SQLITE_OK) {
        trans.fail(errorText(trans.db_));
        sqlite3_finalize(st_);
        st_ = nullptr;
        return;
    }
    // SQLite prepares a blank or comment-only text without error but gives no statement.
    if (!st_) {
        trans.fail(QStringLiteral("Empty statement"));
        return;
    }
    // A second statement would otherwise be dropped without a word.
    const qsizetype used = tail ? tail - text.constData() : text.size();
    // The rest is prepared just to see what it holds. Blanks or a comment after the semicolon
    // yield no statement and pass; "select 1; select 2" yields one and is refused, as is a rest
    // that does not parse.
    if (used < text.size()) {
        sqlite3_stmt* rest = nullptr;
        const int rc = sqlite3_prepare_v2(trans.db_, tail, int(text.size() - used), &rest, nullptr);
        if (rc != SQLITE_OK || rest) {
            sqlite3_finalize(rest);
            sqlite3_finalize(st_);
            st_ = nullptr;
            trans.fail(QStringLiteral("Only one statement at a time"));
        }
    }
}

Statement::~Statement() { sqlite3_finalize(st_); }

// The source is left without a handle, so its destructor finalizes nothing.
Statement::Statement(Statement&& other) noexcept
    : trans_(std::exchange(other.trans_, nullptr))
    , st_(std::exchange(other.st_, nullptr))
    , openedUnit_(std::exchange(other.openedUnit_, false))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    // Without this test, assigning a statement to itself would finalize the handle and lose it.
    if (this != &other) {
        sqlite3_finalize(st_);
        trans_ = std::exchange(other.trans_, nullptr);
        st_ = std::exchange(other.st_, nullptr);
        openedUnit_ = std::exchange(other.openedUnit_, false);
    }
    return *this;
}

int Statement::parameterCount() const { return st_ ? sqlite3_bind_parameter_count(st_) : 0; }

int Statement::parameterIndex(const QString& name) const
{
    return st_ ? sqlite3_bind_parameter_index(st_, name.toUtf8().constData()) : 0;
}

// SQLite refuses to bind while a run is under way, so a statement stepped before needs reset()
// first. Success leaves sqlcode as it was.
bool Statement::bind(int index, const Value& v)
{
    if (!st_)
        return false;
    if (bindValue(st_, index, v) != SQLITE_OK) {
        trans_->fail(errorText(sqlite3_db_handle(st_)));
        return false;
    }
    return true;
}

Statement::Step Statement::step()
{
    if (!st_) {
        trans_->fail(QStringLiteral("No statement"));
        return Step::Error;
    }
    sqlite3* db = sqlite3_db_handle(st_);
    // After a disconnect or reconnect the statement still belongs to the old connection, which
    // sqlite3_close_v2 keeps alive until its statements are finalized. This test stops it from
    // running there.
    if (db != trans_->db_) {
        trans_->fail(QStringLiteral("Not connected"));
        return Step::Error;
    }
    // Busy means a run has begun and not ended, so the unit of work is asked for once per run, not
    // once per row.
    if (!sqlite3_stmt_busy(st_)) {
        openedUnit_ = false;
        if (!sqlite3_stmt_readonly(st_) && !trans_->beginWrite(&openedUnit_))
            return Step::Error;
    }
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return Step::Row;
    if (rc == SQLITE_DONE) {
        trans_->succeed();
        return Step::Done;
    }
    // Taken before the reset and the rollback, which can replace the message.
    const QString why = errorText(db);
    sqlite3_reset(st_);
    // A unit whose only write failed holds nothing worth the lock.
    if (openedUnit_ && !sqlite3_get_autocommit(db))
        trans_->run("ROLLBACK");
    openedUnit_ = false;
    // Comes last because a failing rollback would put its own text in sqlerrtext.
    trans_->fail(why);
    return Step::Error;
}

void Statement::reset()
{
    if (!st_)
        return;
    // sqlite3_reset keeps the bound values, so they are cleared separately. sqlcode stays
    // untouched, which lets Transaction::execute reset first and then return the result of the
    // run.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    openedUnit_ = false;
}

int Statement::columnCount() const { return st_ ? sqlite3_column_count(st_) : 0; }

Statement::Cell Statement::cell(int column) const
{
    Cell c;
    sqlite3_value* v = sqlite3_column_value(st_, column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        c.kind = Cell::Integer;
        c.integer = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        c.kind = Cell::Real;
        c.real = sqlite3_value_double(v);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        c.kind = Cell::Text;
        // The text is fetched before its length, because fetching may convert the value and change
        // the byte count.
        c.text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        c.bytes = sqlite3_value_bytes(v);
        break;
    default:
        break;
    }
    return c;
}

int Statement::changes() const { return st_ ? sqlite3_changes(sqlite3_db_handle(st_)) : 0; }

} // namespace kelo
