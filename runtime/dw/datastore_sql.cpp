// Reading rows from and writing changes to the database.
#include "dw/datastore_p.h"

#include "db/statement.h"
#include "db/transaction.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace kelo {

namespace {

// Indexed by a number of decimal places from 0 to 6, to scale between whole units and millionths;
// both users check that range before they index.
constexpr std::int64_t kPow10[] = { 1, 10, 100, 1000, 10000, 100000, 1000000 };
// Below this limit the product stays under 10^18, which a signed 64-bit integer holds.
constexpr std::int64_t kWholeLimit = 1000000000000LL; // 10^12: n * 10^6 stays exact

// A stored real as a decimal of `places` places: first the nearest value of six places
// (so 1234.565, held in binary as 1234.56499.., counts as written), then rounded half
// away from zero. The general path takes what falls outside the fast range.
Decimal decimalFromDouble(double d, int places)
{
    // The comparison is negated so that NaN, for which every comparison is false, also takes the
    // general path. Under 9e12 the product with 1e6 stays below 9e18 and fits 64 bits, and the
    // check on places keeps the table index in range.
    if (!(std::fabs(d) < 9e12) || places < 0 || places > 6)
        return Decimal::fromDouble(d).rescaled(places);
    // For 1234.565 and two places: u6 is 1234565000 and div 10000, so q is 123456 with remainder
    // 5000; twice that reaches div, q becomes 123457 and the result is 1234.57.
    const std::int64_t u6 = std::llround(d * 1e6);
    const std::int64_t div = kPow10[6 - places];
    std::int64_t q = u6 / div;
    const std::int64_t r = u6 % div;
    // Integer division truncates toward zero and the remainder takes the sign of u6, so its size
    // is compared and q moves away from zero by that sign: -1234.565 gives -1234.57. With six
    // places div is 1, the remainder is 0 and q stays as it is.
    if (2 * (r < 0 ? -r : r) >= div)
        q += u6 < 0 ? -1 : 1;
    return Decimal(q, places);
}

// The conversion route of a column, chosen once per retrieve so that the cell loop need not look
// at the declared type again.
enum class Conv { Text, Long, Dec, Other };

struct Converter {
    Conv conv = Conv::Other;
    ColumnType type;
};

// Turns one cell into a value of the column's type. When the stored kind matches the route, the
// value is built directly; every other combination leaves the switch and goes through the type's
// own coerce.
Value convert(const Statement::Cell& v, const Converter& c)
{
    using Cell = Statement::Cell;
    if (v.kind == Cell::Null)
        return Value();
    switch (c.conv) {
    case Conv::Text:
        if (v.kind == Cell::Text)
            return Value::string(v.string());
        break;
    case Conv::Long:
        // The range is checked before the cast narrows the value: 3000000000 goes on to coerce
        // instead of wrapping to a negative number.
        if (v.kind == Cell::Integer && v.integer >= INT32_MIN && v.integer <= INT32_MAX)
            return Value::fromLong(static_cast<std::int32_t>(v.integer));
        break;
    case Conv::Dec:
        if (v.kind == Cell::Integer) {
            const std::int64_t n = v.integer;
            // With a size of 2 the integer 15 becomes 1500 at scale 2, that is 15.00. Larger
            // numbers or other sizes go through rescaled, since the product could overflow or the
            // index leave the table.
            if (c.type.size >= 0 && c.type.size <= 6 && n > -kWholeLimit && n < kWholeLimit)
                return Value::fromDecimal(Decimal(n * kPow10[c.type.size], c.type.size));
            return Value::fromDecimal(Decimal(n, 0).rescaled(c.type.size));
        }
        if (v.kind == Cell::Real)
            return Value::fromDecimal(decimalFromDouble(v.real, c.type.size));
        break;
    case Conv::Other:
        break;
    }
    // A cell that cannot be converted becomes null and the retrieve goes on; a retrieval argument
    // that cannot be converted ends it.
    return c.type.coerce(v.toValue()).value_or(Value());
}

// Names are part of the statement text because placeholders can only stand for values. An inner
// quote is doubled, so a"b becomes "a""b".
QString quoteId(const QString& id)
{
    QString q = id;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// "table.column" -> table; "column" -> "".
QString tablePart(const QString& dbName)
{
    // The last dot splits, so a name with a schema keeps it in the table part: "main.orders.id"
    // gives "main.orders".
    const int dot = dbName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : dbName.left(dot);
}

QString columnPart(const ColumnDef& c)
{
    if (c.dbName.isEmpty())
        return c.name;
    // Without a dot lastIndexOf gives -1, so mid starts at 0 and returns the whole name.
    return c.dbName.mid(c.dbName.lastIndexOf(QLatin1Char('.')) + 1);
}

} // namespace

int DataStore::Impl::fail(const QString& text)
{
    dberror = text;
    return -1;
}

// Rows are read into local vectors that replace the buffers only after the last step has
// succeeded, so each early return with -1 leaves the current rows, pending changes and deleted
// rows as they were.
long DataStore::retrieve(const QList<Value>& args)
{
    const ViewDefinition* v = d->view();
    if (!v)
        return d->fail(QStringLiteral("no dataobject"));
    if (v->external())
        return d->fail(QStringLiteral("%1 has no select").arg(v->name));
    if (!d->trans || !d->trans->connected())
        return d->fail(QStringLiteral("not connected"));
    // Each argument in its declared type; one that does not convert is never bound.
    std::vector<Value> bound;
    for (int i = 0; i < v->arguments.size(); ++i) {
        const ArgumentDef& a = v->arguments[i];
        // A missing argument is offered to coerce as an empty value, so the declared type decides
        // whether it may be left out. Surplus arguments are ignored.
        const Value given = i < args.size() ? args[i] : Value();
        const std::optional<Value> value = a.type.coerce(given);
        if (!value)
            return d->fail(QStringLiteral("%1: retrieval argument %2 (%3) cannot take '%4'")
                               .arg(v->name, a.name, a.typeText, given.toString()));
        bound.push_back(*value);
    }
    Statement s(*d->trans, v->select);
    if (!s.ok())
        return d->fail(d->trans->sqlerrtext);
    for (int i = 0; i < v->arguments.size(); ++i) {
        const int idx = s.parameterIndex(QLatin1Char(':') + v->arguments[i].name);
        // An argument that the select does not mention has no positive index and is passed over.
        if (idx > 0 && !s.bind(idx, bound[static_cast<size_t>(i)]))
            return d->fail(d->trans->sqlerrtext);
    }
    // The row loop reads cells 0 to ncols - 1, so a shorter result must be refused here; extra
    // columns are simply not read.
    if (s.columnCount() < d->ncols)
        return d->fail(QStringLiteral("%1: the select gives fewer columns than the view declares").arg(v->name));
    std::vector<Converter> conv(static_cast<size_t>(d->ncols));
    for (int c = 0; c < d->ncols; ++c) {
        const ColumnType& t = v->columns[c].type;
        conv[static_cast<size_t>(c)].type = t;
        switch (t.kind) {
        case ColumnType::Char:
            conv[static_cast<size_t>(c)].conv = Conv::Text;
            break;
        case ColumnType::Long:
        case ColumnType::Int:
            conv[static_cast<size_t>(c)].conv = Conv::Long;
            break;
        case ColumnType::Decimal:
            conv[static_cast<size_t>(c)].conv = Conv::Dec;
            break;
        default:
            conv[static_cast<size_t>(c)].conv = Conv::Other;
            break;
        }
    }
    std::vector<Row> rows;
    std::vector<std::unique_ptr<ValueBlock>> blocks;
    rows.reserve(std::max<size_t>(64, d->primary.size() + d->filtered.size()));
    // At least one slot per row, so that a view without items still moves through the block.
    const size_t width = static_cast<size_t>(std::max(1, d->width()));
    Statement::Step step;
    while ((step = s.step()) == Statement::Step::Row) {
        // A new block has room for as many rows as were read so far, between 64 and 16384: blocks
        // of 64, 64, 128, 256 and so on. Capacity is a multiple of width, so a row never straddles
        // two blocks.
        if (blocks.empty() || !blocks.back()->fits(width))
            blocks.push_back(std::make_unique<ValueBlock>(width * std::clamp<size_t>(rows.size(), 64, 16384)));
        ValueBlock& block = *blocks.back();
        Value* items = block.next();
        size_t c = 0;
        // The block is raw memory, so each value is constructed in place. The slots after the
        // columns belong to the computed fields and start empty, matching the row's stale cache
        // mark.
        for (; c < static_cast<size_t>(d->ncols); ++c)
            new (items + c) Value(convert(s.cell(static_cast<int>(c)), conv[c]));
        for (; c < width; ++c)
            new (items + c) Value();
        // Commit comes after all slots are constructed, because the block destroys exactly the
        // committed values.
        block.commit(width);
        Row r;
        // The slice does not own its values; the block has to live as long as the row does.
        r.items = Items::slice(items);
        rows.push_back(std::move(r));
    }
    // The loop also ends on an error, and then the rows read so far are dropped.
    if (step != Statement::Step::Done)
        return d->fail(d->trans->sqlerrtext);
    s = Statement(); // no read outlives the retrieve

    d->primary = std::move(rows);
    d->filtered.clear();
    d->deleted.clear();
    d->blocks = std::move(blocks); // the old rows are gone, and with them the need for their blocks
    // Row numbers count from 1; 0 means there is no current row.
    d->currentRow = d->primary.empty() ? 0 : 1;
    // Drop-down children we filled ourselves are read again, now: showing a row never
    // reads the database.
    for (auto& [col, ch] : d->children)
        if (ch && ch->d->autoFilled)
            ch->d->populated = false;
    d->readChildren();
    if (d->filterExpr.ok())
        d->applyFilter();
    d->applySort(nullptr);
    d->populated = true;
    // Rows fetched by a direct call no longer count as filled by a parent, whose next retrieve
    // therefore leaves them alone unless the flag is set again.
    d->autoFilled = false;
    d->touched();
    d->dberror.clear();
    // Emitted last, so that connected slots see the new rows filtered and sorted and the flags
    // already set.
    emit rowsReset();
    return rowcount();
}

// Writes the pending rows of all three buffers inside one savepoint and returns 1, or -1 after a
// failure. Row states are cleared only once the savepoint is released, so a failed update leaves
// every change pending.
int DataStore::update(bool accept, bool resetflag)
{
    Q_UNUSED(accept); // the pending edit lives in the control, which accepts it first
    const ViewDefinition* v = d->view();
    if (!v || !v->update)
        return d->fail(QStringLiteral("the view is not updatable"));
    const UpdateDef& u = *v->update;

    std::vector<int> keys, writable;
    for (const QString& k : u.key)
        keys.push_back(v->columnIndex(k));
    for (const QString& c : u.columns) {
        const int i = v->columnIndex(c);
        const QString table = tablePart(v->columns[i].dbName);
        // Columns that belong to another table of a join are not written; a column without a table
        // part counts as belonging to the update table.
        if (table.isEmpty() || table.compare(u.table, Qt::CaseInsensitive) == 0)
            writable.push_back(i);
    }
    auto isKey = [&](int c) { return std::find(keys.begin(), keys.end(), c) != keys.end(); };

    auto pending = [](const std::vector<Row>& buf) {
        return std::any_of(buf.begin(), buf.end(), [](const Row& r) { return r.state != RowState::NotModified; });
    };
    // A row that was inserted and then deleted never reached the database and needs no DELETE.
    const bool anyDelete = std::any_of(d->deleted.begin(), d->deleted.end(), [](const Row& r) { return !r.isNew(); });
    if (!anyDelete && !pending(d->primary) && !pending(d->filtered)) {
        // Only such never-stored rows can be left in the deleted buffer at this point.
        if (resetflag)
            d->deleted.clear();
        return 1;
    }
    // Something is pending here, so a missing key refuses the whole update, even one made up of
    // inserts alone.
    if (keys.empty() && (anyDelete || pending(d->primary) || pending(d->filtered)))
        return d->fail(QStringLiteral("%1: no update key").arg(v->name));
    if (!d->trans || !d->trans->connected())
        return d->fail(QStringLiteral("not connected"));
    // The whole update is one step of the unit of work: on failure nothing of it
    // stays written, so a retry writes the same rows once.
    Savepoint step(*d->trans);
    if (!step.ok())
        return d->fail(d->trans->sqlerrtext);

    // These pointers lead into the primary and filtered vectors, so no row may be added, removed
    // or moved until their last use below.
    std::vector<std::pair<Row*, Value>> keysRead; // inserted rows and their key before
    const QString table = quoteId(u.table);
    QString whereKey;
    // Two keys id and line give "id" = ? AND "line" = ?, so key values must be bound in the order
    // of keys.
    for (size_t k = 0; k < keys.size(); ++k)
        whereKey += (k ? QStringLiteral(" AND ") : QString()) + quoteId(columnPart(v->columns[keys[k]]))
            + QStringLiteral(" = ?");

    QString error;
    {
        // The inner block ends the life of the prepared statements before the savepoint is
        // released.
        std::unordered_map<QString, Statement> stmts; // prepared once per text
        // Runs one write, binding from position 1. A failure fills error, which the code after the
        // block tests, and returns false.
        auto run = [&](const QString& sql, const std::vector<const Value*>& binds, bool oneRow) -> bool {
            auto it = stmts.find(sql);
            if (it == stmts.end())
                it = stmts.emplace(sql, Statement(*d->trans, sql)).first;
            Statement& s = it->second;
            bool ok = s.ok();
            for (size_t i = 0; ok && i < binds.size(); ++i)
                ok = s.bind(static_cast<int>(i + 1), *binds[i]);
            ok = ok && s.step() == Statement::Step::Done;
            // Reset on success and failure alike, since the statement stays in the map and may be
            // bound again for the next row.
            s.reset();
            if (!ok) {
                error = d->trans->sqlerrtext.isEmpty() ? QStringLiteral("write failed") : d->trans->sqlerrtext;
                return false;
            }
            // Updates and deletes must hit exactly one row: 0 means the key is gone, and more than
            // one means it does not identify a row. Either way the whole update fails.
            if (oneRow && s.changes() != 1) {
                error = QStringLiteral("%1: the row is no longer there by its key").arg(u.table);
                return false;
            }
            return true;
        };
        // The value the database is expected to hold. If a key was edited from 7 to 9, the WHERE
        // clause must look for 7; a row without changes has its current value there.
        auto original = [](const Row& r, int c) -> const Value& {
            return r.changes ? r.changes->original[static_cast<size_t>(c)] : r.items[static_cast<size_t>(c)];
        };

        bool ok = true;
        // Deletes first, then changes, then inserts.
        for (const Row& r : d->deleted) {
            if (!ok || r.isNew())
                continue;
            std::vector<const Value*> binds;
            for (int k : keys)
                binds.push_back(&original(r, k));
            ok = run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, whereKey), binds, true);
        }
        for (std::vector<Row>* buf : { &d->primary, &d->filtered }) {
            for (const Row& r : *buf) {
                if (!ok || r.state != RowState::DataModified || !r.changes)
                    continue;
                QString set;
                std::vector<const Value*> binds;
                for (int c : writable) {
                    // Only modified columns are set, so rows with the same changed columns share
                    // one prepared statement.
                    if (!r.changes->modified[static_cast<size_t>(c)])
                        continue;
                    set += (set.isEmpty() ? QString() : QStringLiteral(", ")) + quoteId(columnPart(v->columns[c]))
                        + QStringLiteral(" = ?");
                    binds.push_back(&r.items[static_cast<size_t>(c)]);
                }
                // Changes confined to columns that are not writable here leave nothing to send.
                if (set.isEmpty())
                    continue;
                // Key values follow the new values because the WHERE placeholders come after those
                // of SET.
                for (int k : keys)
                    binds.push_back(&original(r, k));
                ok = run(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, set, whereKey), binds, true);
            }
        }
        QString cols, marks;
        for (int c : writable) {
            // Key columns are not sent, whatever the row holds; a single key is read back after
            // the insert.
            if (isKey(c))
                continue;
            cols += (cols.isEmpty() ? QString() : QStringLiteral(", ")) + quoteId(columnPart(v->columns[c]));
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        }
        // An empty column list is not valid SQL, so a table with nothing but its key to fill needs
        // this form.
        const QString insert = cols.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols, marks);
        for (std::vector<Row>* buf : { &d->primary, &d->filtered }) {
            for (Row& r : *buf) {
                if (!ok || !r.isNew())
                    continue;
                std::vector<const Value*> binds;
                // Must pick the same columns in the same order as the list built above, or values
                // would land under other names.
                for (int c : writable)
                    if (!isKey(c))
                        binds.push_back(&r.items[static_cast<size_t>(c)]);
                ok = run(insert, binds, false);
                if (ok && keys.size() == 1) {
                    const size_t k = static_cast<size_t>(keys[0]);
                    // The earlier key is kept so that a failure further on can put it back.
                    keysRead.emplace_back(&r, r.items[k]);
                    const Value id = Value::fromDecimal(Decimal(d->trans->lastInsertRowId(), 0));
                    r.items[k] = v->columns[keys[0]].type.coerce(id).value_or(id);
                    // Computed fields may depend on the key, so their cached values are marked
                    // stale.
                    r.cache = 0;
                }
            }
        }
    }
    if (error.isEmpty() && !step.release())
        error = d->trans->sqlerrtext; // undone with the savepoint
    if (!error.isEmpty()) {
        // The inserts are undone, so the rows must not keep ids that no longer exist in the table.
        for (auto& [row, before] : keysRead) {
            row->items[static_cast<size_t>(keys[0])] = before;
            row->cache = 0;
        }
        d->touched();
        return d->fail(error);
    }

    // Without resetflag the rows keep their states and another update would send them again, until
    // resetupdate is called.
    if (resetflag) {
        d->deleted.clear();
        for (Row& r : d->primary)
            d->clearChanges(r);
        for (Row& r : d->filtered)
            d->clearChanges(r);
    }
    d->touched();
    d->dberror.clear();
    if (!d->primary.empty())
        for (const auto& kr : keysRead) {
            const auto i = kr.first - d->primary.data();
            // Both numbers count from 1: the first row with its key at column index 2 is announced
            // as row 1, column 3.
            if (i >= 0 && i < static_cast<std::ptrdiff_t>(d->primary.size()))
                emit itemChanged(static_cast<long>(i + 1), keys[0] + 1);
        }
    return 1;
}

// Settles the buffers without touching the database. Deleted rows are dropped, so no later update
// can issue a DELETE for them.
int DataStore::resetupdate()
{
    d->deleted.clear();
    for (Row& r : d->primary)
        d->clearChanges(r);
    for (Row& r : d->filtered)
        d->clearChanges(r);
    return 1;
}

} // namespace kelo
