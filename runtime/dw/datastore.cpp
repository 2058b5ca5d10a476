// Row buffers, items, status, filter, sort and drop-down children of a
// DataStore.
#include "dw/datastore_p.h"

#include "core/format.h"
#include "db/transaction.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <bit>
#include <limits>
#include <utility>

namespace kelo {

namespace {

// The row an expression is evaluated against.
class RowView : public ExprRow {
public:
    // Holds bare pointers and is built for the length of one evaluation. r may be null, in which
    // case reads give null values and only the row number carries information.
    RowView(const DataStore::Impl* d, const Row* r, long n)
        : d_(d)
        , r_(r)
        , n_(n)
    {
    }
    Value value(int index) const override
    {
        // Columns are read straight from the items, without the check for stale computed fields
        // that item() makes.
        if (r_ && index >= 0 && index < d_->ncols) // the common case: a column
            return r_->items[static_cast<size_t>(index)];
        // Without a row, or with an index outside columns and computed fields, the expression sees
        // a null value instead of failing.
        if (!r_ || index < 0 || index >= d_->width())
            return Value();
        return d_->item(*r_, index, n_);
    }
    QString lookupDisplay(int index) const override
    {
        // A column yields the text its drop-down or code table shows for the stored value. A
        // computed field has no such table, so its plain text is returned.
        if (!r_ || index < 0 || index >= d_->width())
            return QString();
        if (index < d_->ncols)
            return d_->lookupText(*r_, index);
        return d_->item(*r_, index, n_).toString();
    }
    long rowNumber() const override { return n_; }
    const Value* peek(int index) const override
    {
        if (!r_ || index < 0 || index >= d_->width())
            return nullptr;
        // Points into the row's own items, so it must not be kept once the row is assigned to,
        // moved out or erased.
        return &d_->item(*r_, index, n_);
    }

private:
    const DataStore::Impl* d_;
    const Row* r_;
    long n_;
};

ItemStatus toItemStatus(RowState s)
{
    switch (s) {
    case RowState::NotModified:
        return ItemStatus::NotModified;
    case RowState::DataModified:
        return ItemStatus::DataModified;
    case RowState::New:
        return ItemStatus::New;
    case RowState::NewModified:
        return ItemStatus::NewModified;
    }
    // Reached only by a value that is none of the enumerators.
    return ItemStatus::NotModified;
}

// Guards against a drop-down view that (indirectly) names itself.
int childDepth = 0;

} // namespace

// Brings longs and whole decimals to one integer so that they can match each other as keys: a long
// 4 and a decimal 4 both give 4. Other kinds, reals included, return false, and then out is left
// untouched.
bool wholeKey(const Value& v, std::int64_t* out)
{
    if (const std::int32_t* l = v.get<std::int32_t>()) {
        *out = *l;
        return true;
    }
    if (const auto dec = v.get<Decimal>()) {
        const std::optional<std::int64_t> whole = dec->unitsAt(0);
        if (whole)
            *out = *whole;
        return whole.has_value();
    }
    return false;
}

// The text form of a key, for values that wholeKey does not take. Numbers go through one decimal
// notation whatever their type; null gives a null string.
QString lookupKey(const Value& v)
{
    if (v.isNull())
        return QString();
    if (v.isNumber())
        return v.toDecimal().toGeneralString();
    return v.toString();
}

// ---- Impl
// ---------------------------------------------------------------------------

ViewDefinition& DataStore::Impl::writableView()
{
    // Copy on first write: the definition in base is const and shared, so a change is made in a
    // private copy, which later calls reuse.
    if (!own)
        own = std::make_shared<ViewDefinition>(*base);
    // Drops the parsed formats, so references obtained from formatOf before this call are dead;
    // the next formatOf parses them again.
    formats.clear(); // the caller may change a format
    return *own;
}

const DisplayFormat& DataStore::Impl::formatOf(int index) const
{
    // Built on first use, for the whole view at once, although the method is const. Columns come
    // first and computed fields after them, the same numbering as the items of a row, so one index
    // serves both.
    if (formats.empty()) {
        const ViewDefinition* v = view();
        formats.reserve(static_cast<size_t>(width()));
        for (const ColumnDef& c : v->columns)
            formats.emplace_back(c.format);
        for (const ComputeDef& c : v->computes)
            formats.emplace_back(c.format);
    }
    return formats[static_cast<size_t>(index)];
}

// Zero-based position among a row's items, or -1 for an unknown name. Columns are searched first,
// so a column hides a computed field of the same name. With 5 columns, the second computed field
// has index 5 + 1 = 6.
int DataStore::Impl::indexOf(const QString& name) const
{
    const ViewDefinition* v = view();
    if (!v)
        return -1;
    int i = v->columnIndex(name);
    if (i >= 0)
        return i;
    for (int k = 0; k < v->computes.size(); ++k)
        if (v->computes[k].name.compare(name, Qt::CaseInsensitive) == 0)
            return ncols + k;
    return -1;
}

Row DataStore::Impl::makeRow() const
{
    Row r;
    // Holds at least one item, also for a view that has neither columns nor computed fields.
    r.items = Items(static_cast<size_t>(std::max(1, width())));
    return r;
}

std::vector<Row>& DataStore::Impl::buffer(Buffer b)
{
    // Whatever is neither Primary nor Filter means the deleted rows.
    return b == Buffer::Primary ? primary : b == Buffer::Filter ? filtered : deleted;
}

const std::vector<Row>& DataStore::Impl::buffer(Buffer b) const
{
    return b == Buffer::Primary ? primary : b == Buffer::Filter ? filtered : deleted;
}

// Turns a row number counted from 1 into a pointer, null when the number is out of range; callers
// rely on that as their range check. The pointer dies when the buffer gains, loses or reorders
// rows.
Row* DataStore::Impl::rowAt(long row, Buffer b)
{
    std::vector<Row>& buf = buffer(b);
    if (row < 1 || row > static_cast<long>(buf.size()))
        return nullptr;
    return &buf[static_cast<size_t>(row - 1)];
}

const Row* DataStore::Impl::rowAt(long row, Buffer b) const
{
    const std::vector<Row>& buf = buffer(b);
    if (row < 1 || row > static_cast<long>(buf.size()))
        return nullptr;
    return &buf[static_cast<size_t>(row - 1)];
}

// Computes all computed fields of a row in one go and stores them behind its columns. The cache
// mark is 0 for stale, 1 while computing and 2 when done. The row number used is that of the
// reader who finds the mark at 0; later readers get the stored results.
void DataStore::Impl::fillComputed(const Row& r, long number) const
{
    if (r.cache != 0)
        return;
    // Set before evaluating: an expression that reads another computed field comes back through
    // item(), which then takes the slot as it stands instead of starting over. That ends the
    // recursion, and computeOrder has filled the referenced slot by then unless the fields refer
    // to each other in a circle.
    r.cache = 1;
    for (int k : computeOrder)
        r.items[static_cast<size_t>(ncols + k)]
            = computeExprs[static_cast<size_t>(k)].evaluate(RowView(this, &r, number));
    r.cache = 2;
}

const Value& DataStore::Impl::item(const Row& r, int index, long number) const
{
    // Only a computed field triggers the calculation; reading a column leaves the cache mark as it
    // is.
    if (index >= ncols && r.cache == 0)
        fillComputed(r, number);
    return r.items[static_cast<size_t>(index)];
}

Value DataStore::Impl::evaluate(const Expression& e, const Row* r, long number) const
{
    return e.evaluate(RowView(this, r, number));
}

bool DataStore::Impl::test(const Expression& e, const Row& r, long number) const
{
    return e.test(RowView(this, &r, number));
}

QString DataStore::Impl::lookupText(const Row& r, int column) const
{
    const Value& v = r.items[static_cast<size_t>(column)];
    // A null shows as empty text, even if the code table has an entry without data.
    if (v.isNull())
        return QString();
    const ColumnDef& c = view()->columns[column];
    switch (c.edit.style) {
    case EditStyle::DropDownList:
    case EditStyle::RadioButtons: {
        // A number column's code table data count by value: "04" is the data of 4.
        const QString text = v.toString();
        // The first entry that matches by text or by value wins, so the order of the code table
        // decides between duplicates.
        for (const CodeItem& ci : c.edit.values) {
            if (ci.data == text)
                return ci.display;
            if (c.type.isNumeric() && v.isNumber()) {
                const std::optional<Value> data = c.type.fromEditText(ci.data);
                if (data && !data->isNull() && compare(*data, v) == 0)
                    return ci.display;
            }
        }
        // A value missing from the code table shows as itself.
        return text;
    }
    case EditStyle::DropDownDW: {
        // Shown texts never read the database: the child was read before (readChildren).
        DataStore* ch = const_cast<Impl*>(this)->child(column, false);
        if (ch) {
            const QString shown = ch->d->lookupIn(c.edit.dataColumn, c.edit.displayColumn, v);
            // A null string means that the key was not found. A row found with an empty display
            // text returns an empty but non-null string, so it shows blank and does not fall
            // through to the raw value.
            if (!shown.isNull())
                return shown;
        }
        // A typed value shows as typed; a stored key whose row is gone (an employee
        // removed since) has nothing to show.
        return c.edit.allowEdit ? v.toString() : QString();
    }
    default:
        return v.toString();
    }
}

// Called on the child: finds the row whose dataColumn equals data and returns its displayColumn
// text. The primary rows are indexed once, so painting many parent rows costs one hash lookup
// each. A null string means no such row or no such column.
QString DataStore::Impl::lookupIn(const QString& dataColumn, const QString& displayColumn, const Value& data) const
{
    const ViewDefinition* v = view();
    if (!v)
        return QString();
    const int dc = v->columnIndex(dataColumn), sc = v->columnIndex(displayColumn);
    if (dc < 0 || sc < 0)
        return QString();
    // The index serves a single pair of columns. It is rebuilt when it was marked invalid or when
    // another pair is asked for.
    if (!lookupValid || lookupData != dc || lookupDisplay != sc) {
        lookupIndex.clear();
        lookupWhole.clear();
        lookupWhole.reserve(static_cast<qsizetype>(primary.size()));
        for (const Row& r : primary) {
            const Value& key = r.items[static_cast<size_t>(dc)];
            QString shown = r.items[static_cast<size_t>(sc)].toString();
            // Keeps "found but blank" apart from "not found", which is the null string.
            if (shown.isNull())
                shown = QLatin1String("");
            std::int64_t n = 0;
            if (wholeKey(key, &n)) {
                // The first row with a key wins, as a search from the top would; later duplicates
                // are ignored.
                if (!lookupWhole.contains(n))
                    lookupWhole.insert(n, shown);
            } else if (!key.isNull()) {
                const QString text = lookupKey(key);
                if (!lookupIndex.contains(text))
                    lookupIndex.insert(text, shown);
            }
        }
        lookupData = dc;
        lookupDisplay = sc;
        lookupValid = true;
    }
    std::int64_t n = 0;
    if (wholeKey(data, &n)) {
        auto it = lookupWhole.constFind(n);
        if (it != lookupWhole.constEnd())
            return it.value();
    }
    // Also reached by a whole number that is not among the integer keys, so a numeric value can
    // still match a child whose key column holds text.
    auto it = lookupIndex.constFind(lookupKey(data));
    return it == lookupIndex.constEnd() ? QString() : it.value();
}

// Stores a value and records the change; column counts from 0 and must be a real column, not a
// computed field. The value must already have the column's type, which setitem sees to.
void DataStore::Impl::assign(Row& r, int column, Value v)
{
    // The first change copies all columns as they were. Later changes find the copy in place, so
    // original keeps the values from before the first one: 1 set to 2 and then to 3 still has the
    // original 1.
    if (!r.changes) {
        r.changes = std::make_unique<RowChanges>();
        r.changes->original.assign(r.items.get(), r.items.get() + ncols);
        r.changes->modified.assign(static_cast<size_t>(ncols), false);
    }
    r.changes->modified[static_cast<size_t>(column)] = true;
    r.items[static_cast<size_t>(column)] = std::move(v);
    // The row's computed fields may read this column, so they are recalculated at the next read.
    r.cache = 0;
    // Rows already DataModified or NewModified keep their state; a new row stays recognisable as
    // new after any number of changes.
    if (r.state == RowState::NotModified)
        r.state = RowState::DataModified;
    else if (r.state == RowState::New)
        r.state = RowState::NewModified;
    touched();
}

// The items stay, and with the saved copy gone they count as their own originals from here on.
void DataStore::Impl::clearChanges(Row& r)
{
    r.changes.reset();
    r.state = RowState::NotModified;
}

// Splits primary and filtered rows anew by the current filter. Rows that come back are placed
// behind the primary rows, not at their former position: with A, B primary, C filtered, and B and
// C passing, the result is B, C and A filtered. Deleted rows take no part, and the sort is not
// reapplied.
void DataStore::Impl::applyFilter()
{
    // Decide first, then move each row once into a buffer of the right size.
    const size_t np = primary.size(), total = np + filtered.size();
    std::vector<unsigned char> passes(total, 1);
    size_t passing = total;
    // Without a usable filter expression all rows keep their pass mark, which is how clearing the
    // filter brings the filtered rows back.
    if (filterExpr.ok()) {
        for (size_t i = 0; i < total; ++i) {
            const Row& r = i < np ? primary[i] : filtered[i - np];
            if (!test(filterExpr, r, static_cast<long>(i + 1))) {
                passes[i] = 0;
                --passing;
            }
        }
    }
    // Equal counts alone do not prove that nothing moves. With 3 primary and 2 filtered rows and
    // marks 1 1 0 1 0, passing is 3 as before, yet the third row must leave and the fourth come
    // in.
    const bool unchanged = passing == np
        && std::all_of(
            passes.begin(), passes.begin() + static_cast<std::ptrdiff_t>(np), [](unsigned char p) { return p != 0; });
    if (!unchanged) {
        std::vector<Row> pass, fail;
        pass.reserve(passing);
        fail.reserve(total - passing);
        for (size_t i = 0; i < total; ++i) {
            Row& r = i < np ? primary[i] : filtered[i - np];
            (passes[i] ? pass : fail).push_back(std::move(r));
        }
        primary = std::move(pass);
        filtered = std::move(fail);
    }
    touched();
    const long count = static_cast<long>(primary.size());
    // The current row is kept by number, not by content: after a filter the same number may stand
    // on another row. It becomes 0 when no row passes, and 1 when rows appear where there was no
    // current one.
    if (currentRow > count)
        currentRow = count;
    if (currentRow == 0 && count > 0)
        currentRow = 1;
}

namespace {

struct SortKey {
    int index = -1; // column or computed field
    Expression expr; // otherwise
    bool descending = false;
};

// Reads a sort text such as "#2 D, name A" into keys, most significant first. On failure it
// returns false, sets error if one is given, and may leave the keys read so far in the list. Empty
// text succeeds with no keys.
bool parseSort(const QString& text, const DataStore::Impl& d, std::vector<SortKey>& keys, QString* error)
{
    for (QString part : splitOutside(text, [](QChar c) { return c == QLatin1Char(','); })) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        SortKey k;
        const int sp = part.lastIndexOf(QRegularExpression(QStringLiteral("\\s")));
        // A last word A or D is a direction only if something stands before it, so a column named
        // "a" can be sorted by its bare name. "#2 D" splits into "#2" and descending; without a
        // direction the key is ascending.
        if (sp > 0) {
            const QString dir = part.mid(sp + 1);
            if (dir.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0
                || dir.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0) {
                k.descending = dir.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
                part = part.left(sp).trimmed();
            }
        }
        if (part.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const int n = part.mid(1).toInt(&ok);
            // The number form counts columns from 1 and does not reach computed fields. "#2"
            // becomes index 1.
            if (!ok || n < 1 || n > d.ncols) {
                if (error)
                    *error = QStringLiteral("no column '%1'").arg(part);
                return false;
            }
            k.index = n - 1;
        } else {
            // A name is tried first, column or computed field; only text that is no known name is
            // parsed as an expression.
            k.index = d.indexOf(part);
            if (k.index < 0) {
                k.expr = Expression::parse(part, d);
                if (!k.expr.ok()) {
                    if (error)
                        *error = k.expr.error();
                    return false;
                }
            }
        }
        keys.push_back(std::move(k));
    }
    return true;
}

} // namespace

namespace {

// A row's sort keys as unsigned integers, beside its position before the sort. A sort with more
// keys than kSlots, or with a key that is not purely numeric, takes the index path in applySort.
struct PackedKey {
    static constexpr size_t kSlots = 4;
    std::uint64_t key[kSlots];
    unsigned row;
};

// Flipping the sign bit makes unsigned order equal signed order: -1 becomes 0x7FFFFFFFFFFFFFFF and
// 0 becomes 0x8000000000000000, which is the next higher number.
std::uint64_t orderedBits(std::int64_t v) { return static_cast<std::uint64_t>(v) ^ (std::uint64_t(1) << 63); }

std::uint64_t orderedBits(double v)
{
    const auto bits = std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v); // -0 sorts as 0
    // The bits of positive doubles already rise with the value, so setting the top bit lifts them
    // above all negatives. Negative ones rise with the magnitude, so inverting them puts -2 below
    // -1 and both below 0.
    return (bits >> 63) ? ~bits : bits | (std::uint64_t(1) << 63);
}

} // namespace

// Sorts the primary buffer by sortText; rows with equal keys keep their order. False comes only
// from a text that cannot be parsed, before any row has moved. The current row number is not
// adjusted, so it may stand on another row afterwards.
bool DataStore::Impl::applySort(QString* error)
{
    std::vector<SortKey> keys;
    if (!parseSort(sortText, *this, keys, error))
        return false;
    if (keys.empty())
        return true;
    const size_t n = primary.size();
    // Keys laid out contiguously: whole numbers (longs, or decimals of one scale) as
    // integers with null lowest, anything else by pointer to its value.
    struct KeyColumn {
        std::vector<std::int64_t> ints;
        std::vector<double> reals;
        std::vector<const Value*> ptrs;
        std::vector<Value> owned;
        bool descending = false;
    };
    // Lower than any long, whose range is 32 bits, so nulls sort first in ascending order and last
    // in descending order.
    constexpr std::int64_t kNullKey = std::numeric_limits<std::int64_t>::min();
    const size_t nkeys = keys.size();
    std::vector<KeyColumn> cols(nkeys);
    // What each key holds in each row, read in one pass over the rows while a row's
    // items are in cache: its kind, and a long, a decimal's units or a real's bits.
    enum Kind : std::uint8_t { KNull, KLong, KDecimal, KReal, KOther };
    struct Cell {
        std::int64_t bits;
        Kind kind;
        std::int8_t scale;
    };
    std::vector<std::vector<Cell>> cells(nkeys, std::vector<Cell>(n));
    for (size_t k = 0; k < nkeys; ++k) {
        cols[k].descending = keys[k].descending;
        cols[k].ptrs.resize(n);
        // Results of expression keys need a place of their own. The vector gets its full size here
        // because ptrs will point into it, and growing it later would move the values.
        if (keys[k].index < 0)
            cols[k].owned.resize(n);
    }
    for (size_t i = 0; i < n; ++i) {
        for (size_t k = 0; k < nkeys; ++k) {
            KeyColumn& kc = cols[k];
            const Value* v;
            if (keys[k].index >= 0) {
                // The pointer refers to the item inside the row. It holds through the comparison
                // because rows are moved only after the final order is known.
                v = &item(primary[i], keys[k].index, static_cast<long>(i + 1));
            } else {
                kc.owned[i] = evaluate(keys[k].expr, &primary[i], static_cast<long>(i + 1));
                v = &kc.owned[i];
            }
            kc.ptrs[i] = v;
            Cell& c = cells[k][i];
            c.scale = 0;
            switch (v->type()) {
            case ValueType::Null:
                c.kind = KNull;
                c.bits = kNullKey;
                break;
            case ValueType::Long:
                c.kind = KLong;
                c.bits = *v->get<std::int32_t>();
                break;
            case ValueType::Decimal:
                c.kind = KDecimal;
                // Units alone leave out the scale: 1.5 is 15 at scale 1 and 1.25 is 125 at scale
                // 2. The scale is kept beside them so that the next pass can tell whether the
                // units of a column are comparable.
                c.bits = v->get<Decimal>()->units();
                c.scale = static_cast<std::int8_t>(v->get<Decimal>()->scale());
                break;
            case ValueType::Real:
                c.kind = KReal;
                c.bits = std::bit_cast<std::int64_t>(*v->get<double>());
                break;
            default:
                c.kind = KOther;
                c.bits = 0;
                break;
            }
        }
    }
    // Decides per key whether all rows hold one numeric kind, nulls aside. If so, plain numbers
    // replace the pointers; if not, ptrs stays filled and the key is compared value by value.
    for (size_t k = 0; k < nkeys; ++k) {
        KeyColumn& kc = cols[k];
        const std::vector<Cell>& col = cells[k];
        // Whole numbers (longs, or decimals of one scale) as integers, null lowest.
        int scale = -1;
        bool longs = false, decimals = false, reals = false, other = false;
        for (const Cell& c : col) {
            switch (c.kind) {
            case KNull:
                break;
            case KLong:
                longs = true;
                break;
            case KDecimal:
                decimals = true;
                // The first decimal sets the scale, and a different one later makes the column
                // unfit for comparison by units.
                other = other || (scale >= 0 && scale != c.scale);
                scale = c.scale;
                break;
            case KReal:
                reals = true;
                break;
            case KOther:
                other = true;
                break;
            }
        }
        if (other || int(longs) + int(decimals) + int(reals) > 1)
            continue; // mixed kinds: compared as values
        if (reals) {
            kc.reals.resize(n);
            // Reals have no spare integer for null, so it takes minus infinity and sorts below
            // each finite number.
            for (size_t i = 0; i < n; ++i)
                kc.reals[i] = col[i].kind == KNull ? -std::numeric_limits<double>::infinity()
                                                   : std::bit_cast<double>(col[i].bits);
        } else {
            kc.ints.resize(n);
            // A column of nulls only also lands here: all keys are equal, so it leaves the order
            // to the next key.
            for (size_t i = 0; i < n; ++i)
                kc.ints[i] = col[i].bits;
        }
        // An empty ptrs marks the column as numeric; packable tests for exactly that.
        kc.ptrs.clear();
    }
    std::vector<unsigned> idx(n);
    const bool packable = cols.size() <= PackedKey::kSlots
        && std::all_of(cols.begin(), cols.end(), [](const KeyColumn& kc) { return kc.ptrs.empty(); });
    if (packable) {
        // Numbers only: each key as an order-preserving unsigned integer beside its
        // row number, so the sort walks contiguous memory.
        std::vector<PackedKey> packed(n);
        for (size_t i = 0; i < n; ++i) {
            PackedKey& p = packed[i];
            p.row = static_cast<unsigned>(i);
            for (size_t k = 0; k < nkeys; ++k) {
                const KeyColumn& kc = cols[k];
                const std::uint64_t key = kc.ints.empty() ? orderedBits(kc.reals[i]) : orderedBits(kc.ints[i]);
                // Inverting the bits reverses the order of the key itself, so descending keys need
                // no separate comparison and rows with equal keys still keep their order.
                p.key[k] = kc.descending ? ~key : key;
            }
        }
        std::stable_sort(packed.begin(), packed.end(), [nkeys](const PackedKey& a, const PackedKey& b) {
            for (size_t k = 0; k < nkeys; ++k)
                if (a.key[k] != b.key[k])
                    return a.key[k] < b.key[k];
            return false;
        });
        for (size_t i = 0; i < n; ++i)
            idx[i] = packed[i].row;
    } else {
        for (size_t i = 0; i < n; ++i)
            idx[i] = static_cast<unsigned>(i);
        // Sorts row positions instead of rows, for more than four keys or for keys compared by
        // value. Each column uses whichever of its three forms was filled.
        std::stable_sort(idx.begin(), idx.end(), [&](unsigned a, unsigned b) {
            for (const KeyColumn& kc : cols) {
                int c;
                if (!kc.ints.empty())
                    c = kc.ints[a] < kc.ints[b] ? -1 : kc.ints[b] < kc.ints[a] ? 1 : 0;
                else if (!kc.reals.empty())
                    c = kc.reals[a] < kc.reals[b] ? -1 : kc.reals[b] < kc.reals[a] ? 1 : 0;
                else
                    c = compare(*kc.ptrs[a], *kc.ptrs[b]);
                if (c != 0)
                    return kc.descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    // idx holds each position once, so each row is moved out exactly once. The key pointers are
    // not used after this.
    std::vector<Row> sorted;
    sorted.reserve(n);
    for (unsigned i : idx)
        sorted.push_back(std::move(primary[i]));
    primary = std::move(sorted);
    touched();
    return true;
}

// Returns the drop-down store of a column, creating it on first request, or null when the column
// has none. The store belongs to this object and lives until the children are cleared. With fill
// false no database is read, which the display paths rely on.
DataStore* DataStore::Impl::child(int column, bool fill)
{
    const ViewDefinition* v = view();
    if (!v || column < 0 || column >= ncols || v->columns[column].edit.style != EditStyle::DropDownDW)
        return nullptr;
    std::unique_ptr<DataStore>& slot = children[column];
    if (!slot) {
        slot = std::make_unique<DataStore>();
        slot->setdataobject(v->columns[column].edit.dddwView);
    }
    Impl* c = slot->d.get();
    // A read happens once per child, and only for a view that exists and is not external.
    // childDepth counts reads nested inside one another across all stores, so a view that names
    // itself stops after eight levels.
    if (fill && !c->populated && c->view() && !c->view()->external() && childDepth < 8) {
        // A transaction the child already has takes precedence over the parent's. Without a
        // connected one nothing is marked, so a later call tries again.
        Transaction* t = c->trans ? c->trans : trans;
        if (t && t->connected()) {
            ++childDepth;
            c->trans = t;
            slot->retrieve();
            c->autoFilled = true;
            // Set whatever retrieve returned, so a failed read is not repeated at each access.
            c->populated = true;
            --childDepth;
        }
    }
    return slot.get();
}

// Reads the drop-down rows ahead of display, because lookupText only looks at what is already
// there. Children that are already populated are not read again.
void DataStore::Impl::readChildren()
{
    const ViewDefinition* v = view();
    for (int c = 0; v && c < ncols; ++c)
        if (v->columns[c].edit.style == EditStyle::DropDownDW)
            child(c, true);
}

void DataStore::Impl::resetChildren() { children.clear(); }

// ---- DataStore
// ------------------------------------------------------------------------

DataStore::DataStore(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->q = this;
}

// Defaulted here, where Impl is a complete type; the unique_ptr needs that to destroy it.
DataStore::~DataStore() = default;

// An unknown view leaves the present definition and rows in place and only sets dberror. A view
// whose computed field does not parse is installed all the same, yet the result is false.
bool DataStore::setdataobject(const QString& viewName)
{
    QString error;
    std::shared_ptr<const ViewDefinition> def = findView(viewName, &error);
    if (!def) {
        d->dberror = error;
        return false;
    }
    setDefinition(def);
    // Set after setDefinition, which puts the definition's own name there; dataobject() then
    // returns the name the caller used.
    d->dataobject = viewName;
    return d->dberror.isEmpty();
}

// Switches to another view and drops all that belonged to the old one: rows of all buffers,
// children, filter, private copy and parsed formats. The transaction stays. A null definition is
// allowed and leaves a store without columns.
void DataStore::setDefinition(std::shared_ptr<const ViewDefinition> def)
{
    d->base = std::move(def);
    d->own.reset();
    d->formats.clear();
    d->dataobject = d->base ? d->base->name : QString();
    d->primary.clear();
    d->filtered.clear();
    d->deleted.clear();
    d->blocks.clear();
    d->children.clear();
    d->currentRow = 0;
    d->currentColumn = 0;
    d->filterText.clear();
    d->filterExpr = Expression();
    d->dberror.clear();
    d->populated = false;
    d->autoFilled = false;
    d->touched();
    const ViewDefinition* v = d->base.get();
    // Must come before the expressions are parsed: the index of a computed field is ncols plus its
    // position, so a stale count would bind names to wrong items.
    d->ncols = v ? static_cast<int>(v->columns.size()) : 0;
    d->ncomp = v ? static_cast<int>(v->computes.size()) : 0;
    d->colState.assign(static_cast<size_t>(d->ncols), ColumnState());
    d->sortText = v ? v->sort : QString();
    d->computeExprs.clear();
    d->computeOrder.clear();
    if (v) {
        for (const ComputeDef& c : v->computes) {
            Expression e = Expression::parse(c.expression, *d);
            // Only the first error is kept. The failed expression is still stored, so that
            // computeExprs and the view's computes keep the same numbering.
            if (!e.ok() && d->dberror.isEmpty())
                d->dberror = QStringLiteral("%1.json: computes '%2': %3").arg(v->name, c.name, e.error());
            d->computeExprs.push_back(std::move(e));
        }
        // Computed fields that read other computed fields come after them.
        std::vector<int> mark(static_cast<size_t>(d->ncomp), 0);
        // Depth-first walk that appends a field after the ones it reads. If field 0 reads field 1,
        // visit(0) goes to 1 first and the order becomes 1, 0. Marks are 0 for unseen, 1 for begun
        // and 2 for done; returning at any mark but 0 also ends a circular reference.
        std::function<void(int)> visit = [&](int k) {
            if (mark[static_cast<size_t>(k)] != 0)
                return;
            mark[static_cast<size_t>(k)] = 1;
            for (int ref : d->computeExprs[static_cast<size_t>(k)].references())
                if (ref >= d->ncols && ref < d->width())
                    visit(ref - d->ncols);
            mark[static_cast<size_t>(k)] = 2;
            d->computeOrder.push_back(k);
        };
        for (int k = 0; k < d->ncomp; ++k)
            visit(k);
    }
    // Emitted last, when counts, expressions and order fit together, because receivers may read
    // the store at once.
    emit rowsReset();
    emit attributesChanged();
}

const ViewDefinition* DataStore::definition() const { return d->view(); }

QString DataStore::dataobject() const { return d->dataobject; }

// The pointer is stored and used later, by the children too, so the transaction must outlive that
// use. Children that exist already are switched as well. If rows are present, their drop-downs are
// read now so that their texts can show.
int DataStore::settransobject(Transaction* trans)
{
    if (!d->view())
        return -1;
    d->trans = trans;
    for (auto& [col, ch] : d->children)
        if (ch)
            ch->d->trans = trans;
    if (!d->primary.empty())
        d->readChildren();
    return 1;
}

Transaction* DataStore::transobject() const { return d->trans; }

const QString& DataStore::dberror() const { return d->dberror; }

// Inserts before the given row; 0 or one past the end appends. Returns the number of the new row.
// With 3 rows, insertrow(0) gives 4, insertrow(2) gives 2 and moves the old second row to 3, and
// insertrow(5) gives -1.
long DataStore::insertrow(long row)
{
    const ViewDefinition* v = d->view();
    if (!v)
        return -1;
    const long count = rowcount();
    if (row < 0 || row > count + 1)
        return -1;
    if (row == 0 || row > count)
        row = count + 1;
    Row r = d->makeRow();
    for (int c = 0; c < d->ncols; ++c) {
        const ColumnDef& col = v->columns[c];
        if (!col.initial)
            continue;
        // Initial values go straight into the items, not through assign, so the row counts as New
        // and not as modified. Character columns take the text as written; for others, text that
        // does not convert leaves the item as makeRow made it.
        if (col.type.kind == ColumnType::Char) {
            r.items[static_cast<size_t>(c)] = Value::string(*col.initial);
        } else if (auto val = col.type.fromEditText(*col.initial)) {
            r.items[static_cast<size_t>(c)] = *val;
        }
    }
    r.state = RowState::New;
    d->primary.insert(d->primary.begin() + (row - 1), std::move(r));
    // Rows put in by hand count as content, so child() will not replace them by an automatic read.
    d->populated = true;
    d->autoFilled = false;
    d->touched();
    d->readChildren();
    // Keeps the current row on the same content when the insertion is at or above it. If there was
    // none, the new row becomes current.
    if (d->currentRow >= row)
        ++d->currentRow;
    else if (d->currentRow == 0)
        d->currentRow = row;
    emit rowInserted(row);
    return row;
}

// Moves the row to the deleted buffer, whatever its state. 0 means the current row; if there is
// none, the range check gives -1.
int DataStore::deleterow(long row)
{
    if (row == 0)
        row = d->currentRow;
    if (!d->rowAt(row))
        return -1;
    d->deleted.push_back(std::move(d->primary[static_cast<size_t>(row - 1)]));
    d->primary.erase(d->primary.begin() + (row - 1));
    d->touched();
    const long count = rowcount();
    // Of 3 rows with row 3 current, deleting row 1 or row 3 leaves 2. Deleting the current row 2
    // keeps 2, now the following row. Deleting the only row leaves 0.
    if (d->currentRow > row || d->currentRow > count)
        --d->currentRow;
    emit rowRemoved(row);
    return 1;
}

// Removes rows first to last, both included, without passing them to the deleted buffer, so no
// trace of them remains here. Only a change in the primary buffer is signalled.
int DataStore::rowsdiscard(long first, long last, Buffer buffer)
{
    std::vector<Row>& buf = d->buffer(buffer);
    if (first < 1 || last < first || last > static_cast<long>(buf.size()))
        return -1;
    buf.erase(buf.begin() + (first - 1), buf.begin() + last);
    d->touched();
    if (buffer == Buffer::Primary) {
        const long count = rowcount();
        // The current row is only cut back to the new count; it does not follow its content when
        // rows above it go.
        if (d->currentRow > count)
            d->currentRow = count;
        emit rowsReset();
    }
    return 1;
}

// Empties all three buffers but keeps the view, filter and sort. The store counts as populated
// afterwards, so a child that was reset is not refilled automatically.
int DataStore::reset()
{
    d->primary.clear();
    d->filtered.clear();
    d->deleted.clear();
    d->blocks.clear();
    d->currentRow = 0;
    d->populated = true;
    d->autoFilled = false;
    d->touched();
    emit rowsReset();
    return 1;
}

long DataStore::rowcount() const { return static_cast<long>(d->primary.size()); }

long DataStore::filteredcount() const { return static_cast<long>(d->filtered.size()); }

long DataStore::deletedcount() const { return static_cast<long>(d->deleted.size()); }

long DataStore::getrow() const { return d->currentRow; }

int DataStore::setrow(long row)
{
    if (!d->rowAt(row))
        return -1;
    if (d->currentRow != row) {
        d->currentRow = row;
        emit currentChanged(row, d->currentColumn);
    }
    return 1;
}

int DataStore::scrolltorow(long row)
{
    if (rowcount() == 0)
        return -1;
    // Numbers out of range go to the nearest end: with 5 rows, 99 selects row 5 and -1 selects row
    // 1.
    return setrow(std::clamp(row, 1L, rowcount()));
}

int DataStore::getcolumn() const { return d->currentColumn; }

QString DataStore::getcolumnname() const
{
    if (d->currentColumn < 1 || d->currentColumn > d->ncols)
        return QString();
    return d->view()->columns[d->currentColumn - 1].name;
}

int DataStore::setcolumn(int column)
{
    if (column < 1 || column > d->ncols)
        return -1;
    if (d->currentColumn != column) {
        d->currentColumn = column;
        emit currentChanged(d->currentRow, column);
    }
    return 1;
}

// An unknown name becomes column 0, which the numbered form rejects with -1; the setitem taking a
// name works the same way.
int DataStore::setcolumn(const QString& column) { return setcolumn(columnIndex(column)); }

int DataStore::setitem(long row, const QString& column, const Value& v) { return setitem(row, columnIndex(column), v); }

int DataStore::setitem(long row, int column, const Value& v)
{
    Row* r = d->rowAt(row);
    if (!r || column < 1 || column > d->ncols)
        return -1;
    // Converts to the column's type first. A value that does not fit leaves item, status and
    // signals untouched.
    std::optional<Value> typed = d->view()->columns[column - 1].type.coerce(v);
    if (!typed)
        return -1;
    // No comparison with the old value is made: setting an equal value also marks the item as
    // modified.
    d->assign(*r, column - 1, std::move(*typed));
    d->autoFilled = false;
    emit itemChanged(row, column);
    return 1;
}

Value DataStore::getitem(long row, int column, Buffer buffer, bool original) const
{
    const Row* r = d->rowAt(row, buffer);
    if (!r || column < 1 || column > d->width())
        return Value();
    const int c = column - 1;
    // A row without a saved copy has no changes, so its present items are the originals. Computed
    // fields have no original and return the current result.
    if (original && c < d->ncols && r->changes)
        return r->changes->original[static_cast<size_t>(c)];
    return d->item(*r, c, row);
}

// Like getitem on the primary buffer but without a copy. The reference holds only until the row
// changes or moves; a bad position refers to a shared null value.
const Value& DataStore::itemAt(long row, int column) const
{
    static const Value none;
    const Row* r = d->rowAt(row);
    if (!r || column < 1 || column > d->width())
        return none;
    return d->item(*r, column - 1, row);
}

void DataStore::readAhead(long row) const
{
    // Three steps ahead of the reader: a row's items, then the boxes of its texts
    // (the items are near by then), then their characters (the boxes are near).
    constexpr long kItems = 16, kBoxes = 8, kCharacters = 4;
    // Beyond the last row rowAt gives null and the step is skipped. The prefetches are hints to
    // the processor and change no result.
    const auto at = [&](long ahead) -> const Row* { return row < 1 ? nullptr : d->rowAt(row + ahead); };
    if (const Row* r = at(kItems)) {
        const char* p = reinterpret_cast<const char*>(r->items.get());
        const size_t bytes = static_cast<size_t>(d->width()) * sizeof(Value);
        for (size_t b = 0; b < bytes; b += 64)
            __builtin_prefetch(p + b);
        __builtin_prefetch(p + bytes - 1);
    }
    if (const Row* r = at(kBoxes))
        for (int c = 0; c < d->ncols; ++c)
            r->items[static_cast<size_t>(c)].prefetchText(false);
    if (const Row* r = at(kCharacters))
        for (int c = 0; c < d->ncols; ++c)
            r->items[static_cast<size_t>(c)].prefetchText(true);
}

// Builds ahead what const reads otherwise create on demand: the parsed formats, the child stores
// and their lookup indexes. It reads no child rows, and a later change to the view or rows can
// make it necessary again.
void DataStore::prepareConcurrentReads() const
{
    if (d->width() > 0)
        d->formatOf(0);
    const ViewDefinition* v = d->view();
    for (int c = 0; v && c < d->ncols; ++c) {
        const EditStyle& e = v->columns[c].edit;
        if (e.style != EditStyle::DropDownDW)
            continue;
        // Called for its side effect of building the index; the null key and the result do not
        // matter.
        if (const DataStore* ch = d->child(c, false))
            ch->d->lookupIn(e.dataColumn, e.displayColumn, Value());
    }
}

Value DataStore::getitem(long row, const QString& column, Buffer buffer, bool original) const
{
    const int i = d->indexOf(column);
    return i < 0 ? Value() : getitem(row, i + 1, buffer, original);
}

Value DataStore::getitemstring(long row, const QString& column) const
{
    const Value v = getitem(row, column);
    return v.isNull() || v.isString() ? v : Value::string(v.toString());
}

namespace {

std::optional<Decimal> asDecimal(const Value& v)
{
    if (v.isNumber())
        return v.toDecimal();
    if (v.isString())
        return Decimal::parse(*v.get<QString>());
    if (v.type() == ValueType::Boolean)
        return Decimal::fromLong(v.toBool() ? 1 : 0);
    return std::nullopt;
}

} // namespace

Value DataStore::getitemnumber(long row, const QString& column) const
{
    const Value v = getitem(row, column);
    if (v.type() == ValueType::Long || v.type() == ValueType::Real)
        return v;
    if (v.type() == ValueType::String) {
        // Text that is no number gives null, not zero.
        const auto dec = asDecimal(v);
        return dec ? Value::real(dec->toDouble()) : Value();
    }
    return v.isNumber() ? Value::real(v.toReal()) : Value();
}

Value DataStore::getitemdecimal(long row, const QString& column) const
{
    const Value v = getitem(row, column);
    if (v.type() == ValueType::Decimal)
        return v;
    const auto dec = asDecimal(v);
    // Unlike getitemnumber's text path, the result stays a decimal and does not pass through
    // floating point on the way from text.
    return dec ? Value::fromDecimal(*dec) : Value();
}

namespace {

// The item as a date, datetime or time: kept when it is one, converted otherwise,
// null when the conversion gives nothing valid.
template <class T> Value temporal(const Value& v, ValueType kind, T (Value::*to)() const, Value (*make)(const T&))
{
    if (v.isNull() || v.type() == kind)
        return v;
    const T t = (v.*to)();
    return t.isValid() ? make(t) : Value();
}

} // namespace

Value DataStore::getitemdate(long row, const QString& column) const
{
    return temporal<QDate>(getitem(row, column), ValueType::Date, &Value::toDate, &Value::date);
}

Value DataStore::getitemdatetime(long row, const QString& column) const
{
    return temporal<QDateTime>(getitem(row, column), ValueType::DateTime, &Value::toDateTime, &Value::dateTime);
}

Value DataStore::getitemtime(long row, const QString& column) const
{
    return temporal<QTime>(getitem(row, column), ValueType::Time, &Value::toTime, &Value::time);
}

Value DataStore::object(const QString& name, long row) const { return getitem(row, name); }

QString DataStore::object(const QString& attribute) const { return describe(attribute); }

Value DataStore::computed(long row, const QString& name) const
{
    const int i = d->indexOf(name);
    // Covers both an unknown name, which is -1, and the name of a plain column; either gives null.
    if (i < d->ncols)
        return Value();
    return getitem(row, i + 1);
}

QString DataStore::displayText(long row, int column) const
{
    QString shown;
    appendDisplayText(shown, row, column);
    return shown;
}

// Appends to out instead of replacing it, so a caller can build a line in one buffer. A position
// out of range appends nothing.
void DataStore::appendDisplayText(QString& out, long row, int column) const
{
    const Row* r = d->rowAt(row);
    if (!r || column < 1 || column > d->width())
        return;
    const int c = column - 1;
    if (c >= d->ncols) {
        d->formatOf(c).appendTo(out, d->item(*r, c, row));
        return;
    }
    const ColumnDef& col = d->view()->columns[c];
    // Columns with a code table or drop-down show the looked-up text as it is; their display
    // format is not applied.
    switch (col.edit.style) {
    case EditStyle::DropDownList:
    case EditStyle::DropDownDW:
    case EditStyle::RadioButtons:
        out += d->lookupText(*r, c);
        return;
    default:
        break;
    }
    const Value& v = r->items[static_cast<size_t>(c)];
    // A password is never shown as text: an asterisk mask format stands as it is,
    // any other shows one asterisk per character.
    if (!col.edit.password || v.isNull()) {
        d->formatOf(c).appendTo(out, v);
        return;
    }
    // With the format "***" the output is three asterisks whatever the value. With another format,
    // a value that formats to 5 characters shows 5 asterisks, so the length stays visible.
    const bool mask = !col.format.isEmpty()
        && std::all_of(col.format.begin(), col.format.end(), [](QChar c) { return c == QLatin1Char('*'); });
    out += mask ? col.format : QString(d->formatOf(c).text(v).size(), QLatin1Char('*'));
}

QString DataStore::lookupdisplay(long row, int column) const
{
    const Row* r = d->rowAt(row);
    if (!r || column < 1 || column > d->ncols)
        return QString();
    return d->lookupText(*r, column - 1);
}

// Column 0 asks for the state of the whole row. An item is only DataModified or NotModified;
// whether the row is new shows in the row state alone. A missing row also reads as NotModified.
ItemStatus DataStore::getitemstatus(long row, int column, Buffer buffer) const
{
    const Row* r = d->rowAt(row, buffer);
    if (!r || column < 0 || column > d->ncols)
        return ItemStatus::NotModified;
    if (column == 0)
        return toItemStatus(r->state);
    return r->changes && r->changes->modified[static_cast<size_t>(column - 1)] ? ItemStatus::DataModified
                                                                               : ItemStatus::NotModified;
}

int DataStore::setitemstatus(long row, int column, Buffer buffer, ItemStatus status)
{
    Row* r = d->rowAt(row, buffer);
    if (!r || column < 0 || column > d->ncols)
        return -1;
    if (column == 0) {
        switch (status) {
        case ItemStatus::NotModified:
            d->clearChanges(*r);
            break;
        case ItemStatus::DataModified:
            // Changes the row state only; the marks of the single items stay as they were.
            r->state = RowState::DataModified;
            break;
        case ItemStatus::New:
            // Back to a row without recorded changes; the values it holds now stay and become the
            // originals.
            r->changes.reset();
            r->state = RowState::New;
            break;
        case ItemStatus::NewModified:
            r->state = RowState::NewModified;
            break;
        }
        return 1;
    }
    const size_t c = static_cast<size_t>(column - 1);
    if (status == ItemStatus::NotModified) {
        if (r->changes) {
            // The present value becomes the original of this item. The row state stays, even if
            // this was the last modified item.
            r->changes->original[c] = r->items[c];
            r->changes->modified[c] = false;
        }
        return 1;
    }
    if (status == ItemStatus::DataModified) {
        // Assigning an item its own value marks it modified, saves the originals if none are
        // saved, and moves the row state on, without changing data.
        const Value current = r->items[c];
        d->assign(*r, static_cast<int>(c), current);
        return 1;
    }
    return -1;
}

// Tells whether there are modified rows, not how many. Filtered rows count; deleted rows and new
// rows without a change do not.
bool DataStore::modifiedcount() const
{
    auto changed = [](const std::vector<Row>& buf) {
        return std::any_of(buf.begin(), buf.end(),
            [](const Row& r) { return r.state == RowState::DataModified || r.state == RowState::NewModified; });
    };
    return changed(d->primary) || changed(d->filtered);
}

int DataStore::selectrow(long row, bool select)
{
    // Row 0 stands for all primary rows; filtered rows keep their marks.
    if (row == 0) {
        for (Row& r : d->primary)
            r.selected = select;
    } else if (Row* r = d->rowAt(row)) {
        r->selected = select;
    } else {
        return -1;
    }
    emit selectionChanged();
    return 1;
}

bool DataStore::isselected(long row) const
{
    const Row* r = d->rowAt(row);
    return r && r->selected;
}

// Returns the next selected row behind after, or 0. The row number used as a zero-based index is
// already the following row, so feeding the result back walks the selection: with rows 2 and 5
// selected, 0 gives 2, 2 gives 5 and 5 gives 0.
long DataStore::getselectedrow(long after) const
{
    for (long i = std::max(after, 0L); i < rowcount(); ++i)
        if (d->primary[static_cast<size_t>(i)].selected)
            return i + 1;
    return 0;
}

// Only stores the filter; rows move when filter() is called. Text that does not parse gives -1 and
// leaves the previous filter in force.
int DataStore::setfilter(const QString& text)
{
    if (!d->view())
        return -1;
    if (text.trimmed().isEmpty()) {
        d->filterText.clear();
        d->filterExpr = Expression();
        return 1;
    }
    Expression e = Expression::parse(text, *d);
    if (!e.ok())
        return -1;
    d->filterText = text;
    d->filterExpr = std::move(e);
    return 1;
}

int DataStore::filter()
{
    if (!d->view())
        return -1;
    d->applyFilter();
    emit rowsReset();
    return 1;
}

QString DataStore::filterText() const { return d->filterText; }

int DataStore::setsort(const QString& text)
{
    if (!d->view())
        return -1;
    // Parsed only to reject a bad text before it replaces the old one; applySort parses the stored
    // text again when sort() runs.
    std::vector<SortKey> keys;
    if (!parseSort(text, *d, keys, nullptr))
        return -1;
    d->sortText = text;
    return 1;
}

int DataStore::sort()
{
    if (!d->view() || !d->applySort(nullptr))
        return -1;
    emit rowsReset();
    return 1;
}

// Returns the first matching row, 0 for none, -1 for an expression that does not parse. A start
// above end searches backwards. With 10 rows, 1 to 99 is cut to 1 to 10, and 10 to 1 tests row 10
// first.
long DataStore::find(const QString& expression, long start, long end) const
{
    if (!d->view())
        return -1;
    const Expression e = Expression::parse(expression, *d);
    if (!e.ok())
        return -1;
    const long count = rowcount();
    if (count == 0)
        return 0;
    start = std::clamp(start, 1L, count);
    end = std::clamp(end, 1L, count);
    const long step = start <= end ? 1 : -1;
    for (long i = start;; i += step) {
        if (d->test(e, d->primary[static_cast<size_t>(i - 1)], i))
            return i;
        // Checked after the test, so the end row is included and start equal to end tests exactly
        // one row.
        if (i == end)
            break;
    }
    return 0;
}

Value DataStore::evaluate(const QString& expression, long row, QString* error) const
{
    if (!d->view()) {
        if (error)
            *error = QStringLiteral("no dataobject");
        return Value();
    }
    const Expression e = Expression::parse(expression, *d);
    if (!e.ok()) {
        if (error)
            *error = e.error();
        return Value();
    }
    // A row out of range is passed as null: its columns read as null, while constants and the row
    // number still work.
    return d->evaluate(e, d->rowAt(row), row);
}

// Fills the child if it has not been read yet. An unknown name becomes index -1, for which child()
// returns null.
DataStore* DataStore::getchild(const QString& column) { return d->child(columnIndex(column) - 1, true); }

bool DataStore::isprotected(int column) const
{
    return column >= 1 && column <= d->ncols && d->colState[static_cast<size_t>(column - 1)].protect;
}

QList<CodeItem> DataStore::codeTable(int column) const
{
    if (column < 1 || column > d->ncols)
        return {};
    return d->view()->columns[column - 1].edit.values;
}

// Kinds are kept in lower case, so lookups ignore case. Adding replaces an earlier writer of the
// same kind, and an empty writer removes it.
void SaveAsWriters::add(const QString& kind, DataStore::SaveAsWriter writer)
{
    if (writer)
        writers_.insert(kind.toLower(), std::move(writer));
    else
        writers_.remove(kind.toLower());
}

const DataStore::SaveAsWriter* SaveAsWriters::find(const QString& kind) const
{
    const auto it = writers_.constFind(kind.toLower());
    // The pointer leads into the table, so it must not be kept across a later add.
    return it == writers_.constEnd() ? nullptr : &it.value();
}

int DataStore::saveas(const QString& path, const QString& kind, bool headings) const
{
    // Cleared before anything can fail, so saveaswarning() speaks of the latest call only. A
    // warning survives only when the writer succeeds; after its failure the reason is in dberror
    // instead.
    d->saveasWarning.clear();
    const SaveAsWriter* writer = SaveAsWriters::current().find(kind);
    if (!writer || !d->view())
        return -1;
    QString error;
    if (!(*writer)(*this, path, headings, &error, &d->saveasWarning)) {
        d->dberror = error;
        d->saveasWarning.clear();
        return -1;
    }
    return 1;
}

const QString& DataStore::saveaswarning() const { return d->saveasWarning; }

int DataStore::columnCount() const { return d->ncols; }

int DataStore::columnIndex(const QString& name) const
{
    const ViewDefinition* v = d->view();
    // Counts from 1, so the view's -1 for an unknown name becomes 0, the value that callers treat
    // as no column. Computed fields are not found here; indexOf covers them.
    return v ? v->columnIndex(name) + 1 : 0;
}

} // namespace kelo
