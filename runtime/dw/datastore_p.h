#pragma once
// Inside of DataStore, shared by its source files.
#include "core/format.h"
#include "dw/datastore.h"
#include "expr/expression.h"

#include <QHash>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace kelo {

// One row: the items (columns, then a cache of the computed fields), and only
// for a changed row its original values and which items changed.
struct RowChanges {
    std::vector<Value> original; // the column values as retrieved or last updated
    std::vector<bool> modified; // per column
};

enum class RowState : unsigned char { NotModified, DataModified, New, NewModified };

// The items of one row: its own array, or a slice of a block that retrieve filled.
class Items {
public:
    Items() = default;
    explicit Items(size_t n)
        : p_(new Value[n])
        , owned_(true)
    {
    }
    static Items slice(Value* p)
    {
        Items i;
        i.p_ = p;
        return i;
    }
    Items(Items&& o) noexcept
        : p_(std::exchange(o.p_, nullptr))
        , owned_(std::exchange(o.owned_, false))
    {
    }
    Items& operator=(Items&& o) noexcept
    {
        if (this != &o) {
            release();
            p_ = std::exchange(o.p_, nullptr);
            owned_ = std::exchange(o.owned_, false);
        }
        return *this;
    }
    ~Items() { release(); }
    Value& operator[](size_t i) const { return p_[i]; }
    Value* get() const { return p_; }

private:
    void release()
    {
        if (owned_)
            delete[] p_;
        p_ = nullptr;
        owned_ = false;
    }
    Value* p_ = nullptr;
    bool owned_ = false;
};

// Contiguous storage for the rows of one retrieve: one allocation for many rows.
class ValueBlock {
public:
    explicit ValueBlock(size_t capacity)
        : data_(static_cast<Value*>(::operator new(capacity * sizeof(Value))))
        , capacity_(capacity)
    {
    }
    ValueBlock(const ValueBlock&) = delete;
    ValueBlock& operator=(const ValueBlock&) = delete;
    ~ValueBlock()
    {
        std::destroy_n(data_, used_);
        ::operator delete(data_);
    }
    bool fits(size_t n) const { return used_ + n <= capacity_; }
    Value* next() const { return data_ + used_; } // constructed by the caller, then commit()
    void commit(size_t n) { used_ += n; }

private:
    Value* data_;
    size_t used_ = 0;
    size_t capacity_;
};

struct Row {
    Items items; // columns + computed fields
    std::unique_ptr<RowChanges> changes; // null while unchanged
    RowState state = RowState::NotModified;
    mutable unsigned char cache = 0; // computed fields: 0 stale, 1 filling, 2 valid
    bool selected = false;

    bool isNew() const { return state == RowState::New || state == RowState::NewModified; }
};

struct ColumnState {
    bool protect = false;
};

struct DataStore::Impl : public ExprScope {
    DataStore* q = nullptr;
    std::shared_ptr<const ViewDefinition> base; // as loaded
    std::shared_ptr<ViewDefinition> own; // copy once modify changed something
    QString dataobject;
    Transaction* trans = nullptr;
    mutable QString dberror;
    mutable QString saveasWarning;

    int ncols = 0;
    int ncomp = 0;
    std::vector<Expression> computeExprs; // per computed field
    std::vector<int> computeOrder; // dependencies first
    std::vector<ColumnState> colState;

    std::vector<Row> primary, filtered, deleted;
    std::vector<std::unique_ptr<ValueBlock>> blocks; // storage of retrieved rows
    long currentRow = 0;
    int currentColumn = 0;

    QString filterText;
    Expression filterExpr;
    QString sortText;

    std::map<int, std::unique_ptr<DataStore>> children; // by column index
    bool populated = false; // rows were read or placed since the definition was set
    bool autoFilled = false; // as a child: the rows came from our own retrieve only

    // Lookup index of this store as a drop-down child: data value text -> display
    // text.
    mutable QHash<QString, QString> lookupIndex;
    mutable QHash<std::int64_t, QString> lookupWhole; // whole-number data values
    mutable int lookupData = -1, lookupDisplay = -1;
    mutable bool lookupValid = false;

    // The display formats of the columns, then of the computed fields, read once
    // after each change of the view.
    mutable std::vector<DisplayFormat> formats;

    const ViewDefinition* view() const { return own ? own.get() : base.get(); }
    ViewDefinition& writableView();
    const DisplayFormat& formatOf(int index) const;

    int indexOf(const QString& name) const override;
    int width() const { return ncols + ncomp; }

    Row makeRow() const;
    std::vector<Row>& buffer(Buffer b);
    const std::vector<Row>& buffer(Buffer b) const;
    Row* rowAt(long row, Buffer b = Buffer::Primary);
    const Row* rowAt(long row, Buffer b = Buffer::Primary) const;

    void touched() { lookupValid = false; }
    // Records a failed database operation here and on the transaction; gives -1.
    int fail(const QString& text);
    void fillComputed(const Row& r, long number) const;
    const Value& item(const Row& r, int index,
        long number) const; // column or computed
    Value evaluate(const Expression& e, const Row* r, long number) const;
    bool test(const Expression& e, const Row& r, long number) const;
    QString lookupText(const Row& r, int column) const;

    // Sets one column item, keeping the original value and the status bits.
    void assign(Row& r, int column, Value v);
    void clearChanges(Row& r);

    void applyFilter();
    bool applySort(QString* error);
    DataStore* child(int column, bool retrieveNow);
    // Retrieves each drop-down child that is due (never read, or filled by us before
    // our latest retrieve); retrieve, insertrow and settransobject call it.
    void readChildren();
    void resetChildren();
    QString lookupIn(const QString& dataColumn, const QString& displayColumn, const Value& data) const;
};

// Splits at separators outside quotes (with their ~ escapes) and parentheses;
// blank parts are dropped.
QStringList splitOutside(const QString& text, bool (*isSeparator)(QChar));

// Normalised text of a value for equality lookups: numbers of any kind alike.
QString lookupKey(const Value& v);
// A long, or a decimal without fraction, as a whole number.
bool wholeKey(const Value& v, std::int64_t* out);

} // namespace kelo
