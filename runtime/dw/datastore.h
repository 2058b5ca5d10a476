#pragma once
// Row buffers of one view: primary (rows that pass the filter, in order),
// filtered and deleted, with row and item status. Every DataWindow operation
// but drawing and the user's editing lives here; the DataWindow control widget
// is a view over one DataStore.
#include "core/value.h"
#include "dw/viewdef.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace kelo {

class Transaction;

enum class Buffer { Primary, Filter, Delete };
enum class ItemStatus { NotModified, DataModified, New, NewModified };

class DataStore : public QObject {
    Q_OBJECT
public:
    explicit DataStore(QObject* parent = nullptr);
    ~DataStore() override;

    // The DataWindow object. Setting it resets rows, filter, sort and attribute
    // changes.
    bool setdataobject(const QString& viewName); // looked up with findView
    void setDefinition(std::shared_ptr<const ViewDefinition> def);
    const ViewDefinition* definition() const; // null before a dataobject is set
    QString dataobject() const;

    int settransobject(Transaction* trans); // 1, or -1 without a definition
    Transaction* transobject() const;

    // Reads every row (arguments in the view's order), then applies filter and
    // sort. Returns the row count of the primary buffer, or -1 (dberror() gives
    // the text).
    long retrieve(const QList<Value>& args = {});
    const QString& dberror() const;

    long insertrow(long row); // 0 = append; initial values; returns the row
    int deleterow(long row); // 0 = current row; to the delete buffer
    int rowsdiscard(long first, long last, Buffer buffer);
    int reset(); // all buffers emptied, statuses cleared

    long rowcount() const; // primary buffer only
    long filteredcount() const;
    long deletedcount() const;
    long getrow() const; // current row, 0 when none
    int setrow(long row);
    int scrolltorow(long row); // also makes it current
    int getcolumn() const; // current column number, 0 when none
    QString getcolumnname() const;
    int setcolumn(int column);
    int setcolumn(const QString& column);

    // Items by row (1-based, primary buffer unless told) and column name or
    // number.
    int setitem(long row, const QString& column, const Value& v);
    int setitem(long row, int column, const Value& v);
    Value getitem(long row, int column, Buffer buffer = Buffer::Primary, bool original = false) const;
    Value getitem(long row, const QString& column, Buffer buffer = Buffer::Primary, bool original = false) const;
    // Typed reads, converted to the kind asked for; null stays null.
    Value getitemstring(long row, const QString& column) const;
    Value getitemnumber(long row, const QString& column) const;
    Value getitemdecimal(long row, const QString& column) const;
    Value getitemdate(long row, const QString& column) const;
    Value getitemdatetime(long row, const QString& column) const;
    Value getitemtime(long row, const QString& column) const;
    // `object`.name[row] for a column or computed field;
    // `object`.datawindow.column.count etc.
    Value object(const QString& name, long row) const;
    QString object(const QString& attribute) const; // same as describe

    // Computed fields, evaluated from the row's current values.
    Value computed(long row, const QString& name) const;
    // Text shown for an item: drop-down display value, code-table display, format
    // applied.
    QString displayText(long row, int column) const;
    QString lookupdisplay(long row, int column) const; // dddw/ddlb display value, else the item text

    ItemStatus getitemstatus(long row, int column,
        Buffer buffer = Buffer::Primary) const; // column 0 = row status
    int setitemstatus(long row, int column, Buffer buffer, ItemStatus status);
    bool modifiedcount() const;

    int selectrow(long row, bool select); // row 0 = every row
    bool isselected(long row) const;
    long getselectedrow(long after) const;

    // Filter: setfilter stores the text (-1 and the one in force kept when it
    // does not parse), filter applies it. "" removes it. The filter holds across
    // retrieves.
    int setfilter(const QString& text);
    int filter();
    QString filterText() const;
    int setsort(const QString& text);
    int sort();

    // First row in [start, end] (end may be below start to search backwards)
    // where `expression` is true; 0 when none, negative on a bad expression.
    long find(const QString& expression, long start, long end) const;
    // Evaluates `expression` for `row`, as describe("Evaluate('...', row)") does.
    Value evaluate(const QString& expression, long row, QString* error = nullptr) const;

    // The drop-down view of a dddw column; created with the parent and retrieved
    // through the parent's transaction when first needed. Null for another edit
    // style.
    DataStore* getchild(const QString& column);

    // Attributes as text: "#3.Name", "col.Tag", "col.Coltype", "col_t.text",
    // "col.edit.style", "col.format", "col.dddw.displaycolumn", "col.values",
    // "col.protect", "datawindow.table.filter", "datawindow.column.count",
    // "Evaluate('expr', row)". "!" for a missing object, "?" for no value.
    // Several attributes separated by blanks answer one per line.
    QString describe(const QString& attributes) const;
    // "col.protect=1", "col.Values='a\ta/b\tb'", "col_t.text='…'",
    // "datawindow.table.filter='…'". Returns "" on success, else an error text.
    QString modify(const QString& text);
    bool isprotected(int column) const;
    QList<CodeItem> codeTable(int column) const; // current code table (after modify)

    // Writes inserted, changed and deleted rows; no commit. 1 or -1 (dberror()).
    int update(bool accept = true, bool resetflag = true);
    int resetupdate();

    // Save as a file: kinds "psr", "txt", "htm", "xls"; the writers register
    // themselves.
    using SaveAsWriter = std::function<bool(const DataStore&, const QString& path, bool headings, QString* error)>;
    static void registerSaveAs(const QString& kind, SaveAsWriter writer);
    int saveas(const QString& path, const QString& kind, bool headings) const;

    int columnCount() const;
    int columnIndex(const QString& name) const; // 1-based, 0 when none

signals:
    // For views over this store. Row numbers are 1-based primary-buffer rows.
    void rowsReset(); // retrieve, filter, sort, reset
    void rowInserted(long row);
    void rowRemoved(long row);
    void itemChanged(long row, int column);
    void selectionChanged();
    void currentChanged(long row, int column);
    void attributesChanged(); // modify

public:
    struct Impl; // internal, shared by the engine's source files

private:
    std::unique_ptr<Impl> d;
};

} // namespace kelo
