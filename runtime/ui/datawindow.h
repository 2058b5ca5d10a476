#pragma once
// The DataWindow control: a widget over one DataStore that shows its rows (tabular,
// grid, freeform or a column graph) and owns the edit in progress. An edit reaches its row only when
// accepted (leaving the field, Enter, accepttext): the text is checked against the
// column's type, `itemchanged` may refuse it, and only then is it stored.
#include "datawindow_edit.h"
#include "dw/datastore.h"

#include <QFrame>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;
class QMouseEvent;
class QTableView;
class QScrollArea;
class QModelIndex;

namespace kelo {

class DataWindowModel;
class GraphView;
class FieldEditor;

class DataWindow : public QFrame {
    Q_OBJECT
public:
    explicit DataWindow(QWidget* parent = nullptr);
    ~DataWindow() override;

    DataStore& store() { return *store_; }
    const DataStore& store() const { return *store_; }

    // The DataWindow object; rebuilds the presentation. False when the view is unknown.
    bool setdataobject(const QString& viewName);
    void setDefinition(std::shared_ptr<const ViewDefinition> def);
    QString dataobject() const { return store_->dataobject(); }

    // The pending edit and the operations below. Those that change the rows, their order,
    // an item or the current row and column first accept the pending edit, as leaving the
    // field would: update, insertrow, deleterow, setitem, setfilter, filter, setsort, sort,
    // setrow, scrolltorow and setcolumn. When the accept is refused (a text that does not
    // fit the column, or itemchanged answering 1) they do nothing and return -1; when
    // itemchanged answers 2 the text is dropped and they go on. retrieve and reset replace
    // the rows and drop the pending edit with them. Reads, describe, modify, saveas and
    // the selection leave it pending. Called from inside itemchanged, nothing is accepted
    // again: the operation goes on at once.
    int settransobject(Transaction* trans) { return store_->settransobject(trans); }
    long retrieve(const QList<Value>& args = {});
    // Hides QWidget::update, so a repaint is QFrame::update(). accept false leaves the
    // pending edit as it is.
    int update(bool accept = true, bool resetflag = true);
    long insertrow(long row);
    int deleterow(long row);
    int reset();
    long rowcount() const { return store_->rowcount(); }
    long getrow() const { return store_->getrow(); }
    int setrow(long row);
    int scrolltorow(long row);
    int getcolumn() const { return store_->getcolumn(); }
    QString getcolumnname() const { return store_->getcolumnname(); }
    int setcolumn(int column);
    int setcolumn(const QString& column);
    int setfocus();
    int selectrow(long row, bool select) { return store_->selectrow(row, select); }
    bool isselected(long row) const { return store_->isselected(row); }
    long getselectedrow(long after) const { return store_->getselectedrow(after); }

    int setitem(long row, const QString& column, const Value& v);
    int setitem(long row, int column, const Value& v);
    Value getitem(long row, const QString& column) const { return store_->getitem(row, column); }
    Value getitemstring(long row, const QString& column) const { return store_->getitemstring(row, column); }
    Value getitemnumber(long row, const QString& column) const { return store_->getitemnumber(row, column); }
    Value getitemdecimal(long row, const QString& column) const { return store_->getitemdecimal(row, column); }
    Value getitemdate(long row, const QString& column) const { return store_->getitemdate(row, column); }
    Value getitemdatetime(long row, const QString& column) const { return store_->getitemdatetime(row, column); }
    Value getitemtime(long row, const QString& column) const { return store_->getitemtime(row, column); }
    Value object(const QString& name, long row) const { return store_->object(name, row); }
    QString object(const QString& attribute) const { return store_->object(attribute); }

    int setfilter(const QString& text);
    int filter();
    int setsort(const QString& text);
    int sort();
    long find(const QString& expression, long start, long end) const { return store_->find(expression, start, end); }
    QString describe(const QString& attributes) const { return store_->describe(attributes); }
    QString modify(const QString& text) { return store_->modify(text); }
    DataStore* getchild(const QString& column) { return store_->getchild(column); }
    int saveas(const QString& path, const QString& kind, bool headings) const
    {
        return store_->saveas(path, kind, headings);
    }

    // Graph views: what lies under the pointer (series and data point, 0 for none; result
    // 1 on a bar, 0 elsewhere, -1 for an unknown graph), a category's text, a point's value.
    int objectatpointer(const QString& graph, int& series, int& datapoint) const;
    QString categoryname(const QString& graph, int category) const;
    double getdata(const QString& graph, int series, int datapoint) const;

    // Puts the pending edit into its row: 1 when accepted (or nothing pending), -1 when
    // the text does not fit the column or `itemchanged` refused it (answer 1 or 2).
    int accepttext();
    // false suspends painting until true.
    int setredraw(bool redraw);

    // Position and size in layout units, relative to the parent.
    void setUnitGeometry(int x, int y, int width, int height);
    void moveUnits(int x, int y);
    void resizeUnits(int width, int height);
    QRect unitGeometry() const { return unitGeometry_; }
    void setBorder(bool border);
    bool border() const { return border_; }
    // Scroll bars of the control; by default they appear when the rows or the form need them.
    void setScrollBars(bool horizontal, bool vertical);

    // Runs when an accepted edit is about to be stored: (row, column name, text).
    // 0 stores it; 1 refuses it and keeps the focus; 2 refuses it and lets the focus move.
    std::function<int(long row, const QString& column, const QString& data)> itemchanged;

    // The widgets in use (tests, focus handling).
    QTableView* tableView() const { return table_; }
    QWidget* freeformArea() const;
    GraphView* graphView() const { return graph_; }
    QWidget* editorWidget(const QString& column) const; // the field's editor, null if none shown
    bool isEditing() const; // an edit is pending (typed, not yet accepted)

signals:
    void clicked(int xpos, int ypos, long row, const QString& dwo);
    void doubleclicked(int xpos, int ypos, long row, const QString& dwo);
    void rowfocuschanged(long currentrow);
    void itemfocuschanged(long row, const QString& column);
    void losefocus();
    void editchanged(long row, const QString& column, const QString& data);
    void itemaccepted(long row, const QString& column); // after an accepted edit was stored
    void mousemove(unsigned flags, int xpos, int ypos); // the pointer moved over a graph (layout units)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void connectStore();
    void buildTable();
    void buildFreeform();
    void buildGraph();
    GraphView* graphNamed(const QString& name) const;
    void clearPresentation();
    void syncFromStore();
    void placeTableEditor();
    void loadEditors();
    void updateComputes();
    // Shows what modify changed: texts, visibility, protection, values, formats.
    void applyFormAttributes();
    FieldEditor* cellEditor(int column);
    void watchEditor(FieldEditor* editor);
    bool columnEditable(int column) const;
    QList<int> tabColumns() const;
    // Accepts the pending edit, then makes (row, column) current. False when refused.
    bool moveTo(long row, int column, bool focusEditor);
    // 1 when accepted or nothing pending, -1 when refused; keepFocus tells whether the
    // field keeps the focus (a wrong value, or itemchanged answered 1).
    int acceptPending(bool* keepFocus = nullptr);
    // The accept before an operation: false when refused and the field keeps the focus.
    bool acceptFirst();
    void onEdited(FieldEditor* editor, const QString& text);
    void onChosen(FieldEditor* editor, const QString& text);
    bool handleEditorKey(FieldEditor* editor, QKeyEvent* event);
    void handleViewportMouse(QMouseEvent* event, bool dbl);
    void focusEditor();
    FieldEditor* currentEditor() const;
    QString dwoAt(const QPoint& viewportPos, long* row) const;
    void onRowInserted(long row);
    void onRowRemoved(long row);

    std::unique_ptr<DataStore> store_;
    DataWindowModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* form_ = nullptr;
    GraphView* graph_ = nullptr;
    QMap<int, FieldEditor*> cellEditors_; // tabular/grid: per column, shown over the current cell
    QList<FieldEditor*> formEditors_; // freeform: one per column in the detail band
    QList<QPair<int, QWidget*>> formComputes_; // freeform: computed fields (compute index, label)
    QList<QPair<int, QLabel*>> formTexts_; // freeform: text objects (text index, label)

    EditSession session_;
    bool syncing_ = false;
    quint64 lastPress_ = 0;
    long lastRow_ = 0;
    QMetaObject::Connection focusWatch_;
    Qt::ScrollBarPolicy hScroll_ = Qt::ScrollBarAsNeeded;
    Qt::ScrollBarPolicy vScroll_ = Qt::ScrollBarAsNeeded;
    void applyScrollBars();
    bool border_ = true;
    QRect unitGeometry_;
};

} // namespace kelo
