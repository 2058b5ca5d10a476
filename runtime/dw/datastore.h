#pragma once
// Row buffers of one view: primary (rows that pass the filter, in order),
// filtered and deleted, with row and item status. Every DataWindow operation
// but drawing and the user's editing lives here; the DataWindow control widget
// is a view over one DataStore.
#include "core/value.h"
#include "dw/viewdef.h"

#include <QHash>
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
    // changes. setdataobject is false when the view is not found or a computed
    // expression does not parse; dberror() says why (also after setDefinition).
    bool setdataobject(const QString& viewName); // looked up with findView
    void setDefinition(std::shared_ptr<const ViewDefinition> def);
    const ViewDefinition* definition() const; // null before a dataobject is set
    QString dataobject() const;

    int settransobject(Transaction* trans); // 1, or -1 without a definition
    Transaction* transobject() const;

    // Reads every row (arguments bound by :name in the view's argument order, a
    // missing one as null, each converted to its declared type as ColumnType::coerce
    // does: a text "2011" to a number, a real to a long rounded half away from zero;
    // one that does not convert fails the retrieve before the database is asked, with
    // dberror() naming the argument), then applies filter and sort. The rows are the latest
    // committed state plus the unit of work's own uncommitted writes; reading
    // opens no unit of work. Returns the row count of the primary buffer, or -1
    // (dberror() gives the text, also in the transaction's sqlerrtext when the
    // database refused the select; the rows held stay as they were). Each item is
    // converted into its column's type: decimal(n) rounded half away from zero to
    // n places (a stored real counts as written), long, char as text.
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
    // number. setitem converts with ColumnType::coerce: -1 (item unchanged) when
    // the value does not convert. Reads also take computed fields, by name or by
    // number after the columns (columnCount() + 1 is the first computed field).
    int setitem(long row, const QString& column, const Value& v);
    int setitem(long row, int column, const Value& v);
    Value getitem(long row, int column, Buffer buffer = Buffer::Primary, bool original = false) const;
    // The item of the primary buffer itself, not a copy, for reading many: valid
    // until the store changes; a null item outside the rows and columns.
    const Value& itemAt(long row, int column) const;
    // A hint for reading the primary rows in order: the rows a little after `row` are
    // fetched into the cache ahead of use (sorted rows lie scattered in memory, so each
    // row read cold waits on memory). Changes nothing; any row number is allowed.
    void readAhead(long row) const;
    // Fills what reading shown cells fills on first use (display formats, drop-down
    // lookups), so that threads may then read different rows of the primary buffer
    // at once (itemAt, appendDisplayText, getitem, lookupdisplay) until the store
    // changes. Each row's computed fields are filled by the one thread reading it.
    void prepareConcurrentReads() const;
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
    // applied. Column numbers after the columns are the computed fields.
    QString displayText(long row, int column) const;
    // The same text appended to `out`, for writing many items without a text each.
    void appendDisplayText(QString& out, long row, int column) const;
    // dddw/ddlb display value, else the item text; empty for a key a fixed dddw list lacks.
    QString lookupdisplay(long row, int column) const;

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
    // Sort text "a A, b D": column names, "#2" column numbers, computed field
    // names (or an expression); A ascending (the default), D descending. Nulls
    // sort first ascending and last descending; equal keys keep their order.
    // setsort is -1 (the sort in force kept) for a text that does not parse.
    int setsort(const QString& text);
    int sort();

    // First row in [start, end] (end may be below start to search backwards)
    // where `expression` is true; 0 when none, negative on a bad expression.
    long find(const QString& expression, long start, long end) const;
    // Evaluates `expression` for `row`, as describe("Evaluate('...', row)") does.
    Value evaluate(const QString& expression, long row, QString* error = nullptr) const;

    // The drop-down view of a dddw column; created when first needed and then
    // retrieved through its own or else the parent's transaction, unless rows
    // were already retrieved, inserted or reset in it. A child the parent filled
    // itself is read again by the parent's next retrieve. The parent reads its
    // children when it retrieves, inserts a row, or takes a transaction while
    // holding rows, so that showing an item (displayText, lookupdisplay) never
    // reads the database. Null for another edit style.
    DataStore* getchild(const QString& column);

    // Attributes as text. "!" for a missing object or unknown attribute, "?" for
    // no value. Several attributes separated by blanks answer one per line.
    // Columns ("col." or "#3."): name, id, tag, coltype ("char(20)", "long",
    // "decimal(2)"), type, dbname, edit.style ("edit", "ddlb", "dddw",
    // "radiobuttons", "checkbox"), edit.limit, format, values ("display<tab>data/"
    // per item), dddw.name, dddw.displaycolumn, dddw.datacolumn, protect and
    // visible ("1"/"0"), alignment ("0" left, "1" right, "2" center), taborder,
    // initial, x, y, width, height. Text objects ("col_t."): text, tag, name,
    // visible, x, y, width, height. Computed fields: expression, format, ...
    // "datawindow.": table.filter, table.select, table.sort, table.updatetable,
    // column.count. "Evaluate('expr', row)" gives the value's text ("" for null).
    QString describe(const QString& attributes) const;
    // "col.protect=1", "col.visible=0", "col.Values='a\ta/b\tb'", "col.tag='y'",
    // "col.format='0.00'", "col_t.text='…'", "datawindow.table.filter='…'" (set
    // and applied), "datawindow.table.sort='…'" (set and applied). Values may be
    // quoted with ' or "; inside them ~t, ~n, ~r, ~', ~" and ~~ are escapes.
    // Several settings separated by blanks. Returns "" on success, else an error
    // text (the settings before the faulty one stay made).
    QString modify(const QString& text);
    bool isprotected(int column) const;
    QList<CodeItem> codeTable(int column) const; // current code table (after modify)

    // Writes, in this order: deletes of the delete buffer rows by key, updates of
    // the changed updatable columns of changed rows by key (columns not changed
    // here are not written, so another copy's change to them stays), inserts of
    // every row appended since the last successful update (all updatable columns
    // of the update table but the key), reading the new key back into the row.
    // No commit: the writes join the transaction's unit of work, whose first
    // write takes the write lock. The writes of one call stand or fall together:
    // on failure -1, dberror() says why, nothing of the call stays written (and
    // a unit that the call began is ended, lock and all), and every row, status,
    // key and buffer stays as it was, so a retry writes the same rows once. A
    // change or delete that finds no row by its key is a failure. On success (1)
    // with resetflag statuses are cleared and the delete buffer emptied; without
    // it they stay until resetupdate().
    int update(bool accept = true, bool resetflag = true);
    int resetupdate();

    // Save as a file of a kind the writers in use know, any letter case ("psr", "txt",
    // "htm", "xls": registerExportWriters() in dw/export.h registers them). 1 on success;
    // -1 for a kind without a writer, without a definition, or when the writer
    // fails (dberror() says why). A writer leaves no file behind when it fails.
    // A file that could not hold every item as shown is still a success, and
    // saveaswarning() says what changed ("" when nothing did).
    using SaveAsWriter
        = std::function<bool(const DataStore&, const QString& path, bool headings, QString* error, QString* warning)>;
    int saveas(const QString& path, const QString& kind, bool headings) const;
    const QString& saveaswarning() const;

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

// The saveas writers by kind: a registry (registry.h) the application object owns.
class SaveAsWriters : public Registry<SaveAsWriters> {
public:
    // Registers `writer` for `kind` in any letter case; a null writer removes the kind's.
    void add(const QString& kind, DataStore::SaveAsWriter writer);
    // The kind's writer; null when none is registered.
    const DataStore::SaveAsWriter* find(const QString& kind) const;

private:
    QHash<QString, DataStore::SaveAsWriter> writers_;
};

} // namespace kelo
