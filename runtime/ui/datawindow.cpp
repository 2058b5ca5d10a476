/*
 * Shows the rows of a DataStore as a table, a free-form page or a graph, and carries the user's
 * typing back into it. Typed text waits in session_ until acceptPending passes it on, and most
 * calls that change or move data go through acceptFirst, so a refused text stops them before the
 * store is touched. Store signals run the other way: syncFromStore compares the store's current
 * row and column with the last ones shown, moves the editor and then emits the focus signals.
 * rebuild swaps the widgets for a new definition and must connect the model to the store before
 * the control. Handlers run inside many of these steps and may delete the control, hence the
 * QPointer checks.
 */
#include "datawindow.h"

#include "datawindow_editor.h"
#include "datawindow_graph.h"
#include "datawindow_model.h"
#include "datawindow_table.h"
#include "dialogs.h"
#include "units.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace kelo {

namespace {

// Counts outer itself as inside and gives false for a null w. The walk follows parents across
// window borders, so a popup owned by a child is inside too.
bool isInside(const QWidget* outer, const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w == outer)
            return true;
    return false;
}

// Finds the nearest editor at or above o, because the event filter sees the small widgets within
// an editor rather than the editor itself.
FieldEditor* editorOf(QObject* o)
{
    for (; o; o = o->parent())
        if (auto* e = qobject_cast<FieldEditor*>(o))
            return e;
    return nullptr;
}

} // namespace

DataWindow::DataWindow(QWidget* parent)
    : QFrame(parent)
    , store_(std::make_unique<DataStore>())
    , session_(*store_)
{
    // The handler is looked up at each call, so it can be set or replaced after construction; with
    // none set the answer is 0.
    session_.itemchanged = [this](long row, const QString& column, const QString& data) {
        return itemchanged ? itemchanged(row, column, data) : 0;
    };
    session_.stored = [this](long row, const QString& column) { emit itemaccepted(row, column); };
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setBorder(true);

    connectStore();
    // The signal covers the whole application, so the first test drops every change except focus
    // going from inside this control to somewhere outside.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // The list of one of our drop-downs is a child window of it: still inside.
        if (!isInside(this, old) || isInside(this, now))
            return;
        // now is null when no widget of the application has the focus, for example after a switch
        // to another program; the typed text then stays pending, though losefocus is still sent.
        // During a running accept a second one is not started.
        if (now && !session_.accepting()) {
            // Accepting runs handlers that may delete this control, so self is tested before any
            // member is used again.
            QPointer<DataWindow> self(this);
            bool keep = false;
            const int r = acceptPending(&keep);
            if (!self)
                return;
            // The focus change is still under way here. Taking the focus back waits for the event
            // loop, and the lambda is dropped if the control dies first.
            if (r < 0 && keep)
                QTimer::singleShot(0, this, [this] { focusEditor(); });
            else if (FieldEditor* e = currentEditor(); e && form_)
                e->setEditing(false);
        }
        emit losefocus();
    });
}

// After the table model, so that the model has taken in a change before the control
// places its editor for it.
void DataWindow::connectStore()
{
    DataStore* s = store_.get();
    // rebuild calls this again for the same store. Without the disconnect each signal would run
    // its slot twice, and the older connection would still come ahead of the new model's.
    disconnect(s, nullptr, this, nullptr);
    connect(s, &DataStore::rowsReset, this, [this] {
        session_.clear();
        syncFromStore();
        loadEditors();
    });
    connect(s, &DataStore::rowInserted, this, &DataWindow::onRowInserted);
    connect(s, &DataStore::rowRemoved, this, &DataWindow::onRowRemoved);
    connect(s, &DataStore::currentChanged, this, [this] { syncFromStore(); });
    connect(s, &DataStore::itemChanged, this, [this](long row, int column) {
        // Editors show the session's row alone, so a change in another row needs nothing here.
        if (row != session_.row())
            return;
        if (column == session_.column() && session_.pending())
            return; // the user's text stays until it is accepted or dropped
        if (form_) {
            loadEditors();
        } else if (FieldEditor* e = cellEditors_.value(column)) {
            // An editor of another column is left stale on purpose: syncFromStore loads it when
            // its column becomes current.
            if (column == session_.column())
                e->load(row);
        }
    });
    connect(s, &DataStore::attributesChanged, this, [this] {
        if (form_)
            applyFormAttributes();
        // Protection can change along with the attributes, so after the looks are refreshed the
        // table editor is placed again, which may show or hide it. The editor holding unaccepted
        // text is left as it is.
        for (FieldEditor* e : std::as_const(cellEditors_))
            if (!(session_.pending() && e->column() == session_.column()))
                e->refreshLook();
        placeTableEditor();
    });
}

DataWindow::~DataWindow()
{
    // The widgets go before the store they read from; their focus no longer counts.
    disconnect(focusWatch_);
    // Left to the base class destructor, the child widgets would outlive store_, since members are
    // destroyed before the base.
    clearPresentation();
}

bool DataWindow::setdataobject(const QString& viewName)
{
    // The old widgets go before the store changes its definition, so none of them reads a
    // half-replaced view. rebuild runs even when the name is not accepted, and the result is still
    // reported.
    clearPresentation();
    const bool ok = store_->setdataobject(viewName);
    rebuild();
    return ok;
}

void DataWindow::setDefinition(std::shared_ptr<const ViewDefinition> def)
{
    clearPresentation();
    store_->setDefinition(std::move(def));
    rebuild();
}

long DataWindow::retrieve(const QList<Value>& args)
{
    // Rows are about to be replaced, so the typed text is dropped without validation instead of
    // being accepted first; reset does the same.
    session_.drop();
    return store_->retrieve(args);
}

int DataWindow::reset()
{
    session_.drop();
    return store_->reset();
}

int DataWindow::update(bool accept, bool resetflag)
{
    // With accept off, pending text is neither validated nor dropped and is not part of what the
    // store saves.
    if (accept && !acceptFirst())
        return -1;
    return store_->update(accept, resetflag);
}

// Pending text belongs to a row and column, so it is settled before rows can shift; -1 also means
// the text was refused and the store was not called. A handler running inside an accept can still
// use these calls, because acceptPending then answers 1 at once.
long DataWindow::insertrow(long row) { return acceptFirst() ? store_->insertrow(row) : -1; }

int DataWindow::deleterow(long row) { return acceptFirst() ? store_->deleterow(row) : -1; }

int DataWindow::setitem(long row, const QString& column, const Value& v)
{
    return acceptFirst() ? store_->setitem(row, column, v) : -1;
}

int DataWindow::setitem(long row, int column, const Value& v)
{
    return acceptFirst() ? store_->setitem(row, column, v) : -1;
}

int DataWindow::setfilter(const QString& text) { return acceptFirst() ? store_->setfilter(text) : -1; }

int DataWindow::filter() { return acceptFirst() ? store_->filter() : -1; }

int DataWindow::setsort(const QString& text) { return acceptFirst() ? store_->setsort(text) : -1; }

int DataWindow::sort() { return acceptFirst() ? store_->sort() : -1; }

int DataWindow::setrow(long row)
{
    if (!acceptFirst())
        return -1;
    return store_->setrow(row);
}

int DataWindow::scrolltorow(long row)
{
    if (!acceptFirst())
        return -1;
    const int r = store_->scrolltorow(row);
    // Store rows count from 1 and model rows from 0: row 5 is index 4. The explicit scroll also
    // serves a row that is already current, for which syncFromStore would see no change.
    if (table_ && row >= 1 && row <= store_->rowcount())
        table_->scrollTo(model_->index(int(row) - 1, 0));
    return r;
}

int DataWindow::setcolumn(int column)
{
    if (!acceptFirst())
        return -1;
    return store_->setcolumn(column);
}

int DataWindow::setcolumn(const QString& column)
{
    const int n = store_->columnIndex(column);
    // An unknown name gives -1 before any pending text is accepted.
    return n > 0 ? setcolumn(n) : -1;
}

int DataWindow::setfocus()
{
    // The control takes the focus first, so it keeps it when focusEditor finds neither a usable
    // editor nor a table.
    setFocus(Qt::OtherFocusReason);
    focusEditor();
    return 1;
}

int DataWindow::accepttext()
{
    // Within a running accept, acceptPending would answer 1 without looking, so the session itself
    // is asked. Outside one, 1 also covers the case of nothing pending.
    if (session_.accepting())
        return session_.accept() == EditSession::Outcome::Accepted ? 1 : -1;
    return acceptPending();
}

int DataWindow::setredraw(bool redraw)
{
    setUpdatesEnabled(redraw);
    if (redraw) {
        placeTableEditor();
        // The class has its own update, which goes to the store and hides the widget's repaint
        // call of that name; the base must be named.
        QFrame::update();
    }
    return 1;
}

void DataWindow::setUnitGeometry(int x, int y, int width, int height)
{
    // The units are stored as given, so moveUnits and resizeUnits reuse the exact other half
    // instead of converting rounded pixels back.
    unitGeometry_ = QRect(x, y, width, height);
    setGeometry(units::toPixels(unitGeometry_));
}

void DataWindow::moveUnits(int x, int y) { setUnitGeometry(x, y, unitGeometry_.width(), unitGeometry_.height()); }

void DataWindow::resizeUnits(int width, int height)
{
    setUnitGeometry(unitGeometry_.x(), unitGeometry_.y(), width, height);
}

void DataWindow::setBorder(bool border)
{
    border_ = border;
    setFrameStyle(border ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
}

void DataWindow::setScrollBars(bool horizontal, bool vertical)
{
    // The policies are kept as members because no scrolling widget may exist yet; rebuild applies
    // them to each new one.
    hScroll_ = horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    vScroll_ = vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    applyScrollBars();
}

void DataWindow::applyScrollBars()
{
    // A graph has neither a table nor a scroll area, so area is null there and the settings just
    // wait.
    QAbstractScrollArea* area = table_ ? static_cast<QAbstractScrollArea*>(table_) : scroll_;
    if (!area)
        return;
    area->setHorizontalScrollBarPolicy(hScroll_);
    area->setVerticalScrollBarPolicy(vScroll_);
}

QWidget* DataWindow::freeformArea() const { return form_; }

QWidget* DataWindow::editorWidget(const QString& column) const
{
    const int n = store_->columnIndex(column);
    if (n <= 0)
        return nullptr;
    if (form_) {
        for (FieldEditor* e : formEditors_)
            if (e->column() == n)
                return e->input();
        return nullptr;
    }
    // Cell editors stay in the map while hidden, so visibility decides whether the column has an
    // editor on screen.
    FieldEditor* e = cellEditors_.value(n);
    return e && e->isVisible() ? e->input() : nullptr;
}

bool DataWindow::isEditing() const { return session_.pending(); }

// ---- presentation --------------------------------------------------------------

void DataWindow::clearPresentation()
{
    // Cleared first, so that focus leaving a dying editor finds no text to accept.
    session_.clear();
    for (FieldEditor* e : std::as_const(cellEditors_))
        e->removeEventFilter(this);
    // The cell editors are children of the table's viewport and are deleted with it; emptying the
    // map only removes the pointers.
    cellEditors_.clear();
    formEditors_.clear();
    formComputes_.clear();
    formTexts_.clear();
    // Forgotten first: the widgets send events while they are being destroyed.
    QTableView* table = std::exchange(table_, nullptr);
    DataWindowModel* model = std::exchange(model_, nullptr);
    QScrollArea* scroll = std::exchange(scroll_, nullptr);
    GraphView* graph = std::exchange(graph_, nullptr);
    form_ = nullptr;
    // The view goes before the model it displays.
    delete table;
    delete model;
    delete scroll;
    delete graph;
}

void DataWindow::rebuild()
{
    // Callers have usually cleared already; a second pass finds null pointers and does nothing. A
    // store without a definition leaves the control empty.
    clearPresentation();
    const ViewDefinition* def = store_->definition();
    if (!def)
        return;
    // A graph style without a graph description falls through to the table.
    if (def->style == ViewStyle::Freeform)
        buildFreeform();
    else if (def->style == ViewStyle::Graph && def->graph)
        buildGraph();
    else
        buildTable();
    applyScrollBars();
    connectStore();
    // No row has this number, so the sync below sends rowfocuschanged even if the new view stands
    // on the same row number as the old one.
    lastRow_ = -1;
    syncFromStore();
}

void DataWindow::buildTable()
{
    const ViewDefinition* def = store_->definition();
    model_ = new DataWindowModel(*store_, this);
    table_ = new QTableView(this);
    table_->setHorizontalHeader(new HeadingBand(table_));
    table_->setModel(model_);
    table_->setItemDelegate(new CellDelegate(table_));
    table_->setFrameShape(QFrame::NoFrame);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    // The view's own editing is off: a FieldEditor laid over the current cell does it, and
    // handleEditorKey decides where Tab goes.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    table_->setShowGrid(def->style == ViewStyle::Grid);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QPalette pal = table_->viewport()->palette();
    pal.setColor(QPalette::Base, colourOf(def->background, pal));
    table_->viewport()->setPalette(pal);

    QHeaderView* rows = table_->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // A view without a detail height gets rows of 72 units, and a result below one pixel is raised
    // to 1 so that rows never vanish.
    rows->setDefaultSectionSize(qMax(1, units::toPixelsY(def->detailHeight > 0 ? def->detailHeight : 72)));

    QHeaderView* heads = table_->horizontalHeader();
    heads->setHighlightSections(false);
    heads->setSectionsClickable(false);
    heads->setMinimumSectionSize(1);
    // A grid's columns can be widened by the user; a tabular layout keeps its design.
    heads->setSectionResizeMode(table_->showGrid() ? QHeaderView::Interactive : QHeaderView::Fixed);
    // The band right of the last heading in the view's colour too.
    QPalette band = heads->palette();
    band.setColor(QPalette::Button, model_->bandColour());
    band.setColor(QPalette::Window, model_->bandColour());
    heads->setPalette(band);
    if (def->headerHeight > 0)
        heads->setFixedHeight(units::toPixelsY(def->headerHeight));
    else
        heads->hide();
    // Run now and at each model reset, so widths the user dragged in a grid return to the design's
    // when the model is reset.
    auto widths = [this] {
        for (int i = 0; i < model_->columnCount(); ++i)
            table_->horizontalHeader()->resizeSection(i, model_->look(i).sectionWidth);
    };
    widths();
    connect(model_, &QAbstractItemModel::modelReset, this, widths);

    table_->viewport()->installEventFilter(this);
    heads->viewport()->installEventFilter(this);
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        // syncFromStore sets the current index itself; syncing_ keeps that from coming back as a
        // user's move.
        if (syncing_ || !current.isValid())
            return;
        // A section may show something that is no editable store column. The row still changes
        // then, while the column stays the store's current one.
        int column = model_->storeColumnAt(current.column());
        if (column <= 0 || !columnEditable(column))
            column = store_->getcolumn();
        if (!moveTo(current.row() + 1, column, table_->hasFocus()))
            syncFromStore();
    });
    // The editor is laid over its cell and does not follow it, so whatever shifts cells has to
    // place it again.
    auto place = [this] { placeTableEditor(); };
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, place);
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, this, place);
    connect(heads, &QHeaderView::sectionResized, this, place);
    connect(model_, &QAbstractItemModel::rowsInserted, this, place);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, place);
    layout()->addWidget(table_);
    setFocusProxy(nullptr);
}

void DataWindow::buildGraph()
{
    graph_ = new GraphView(*store_, this);
    QPalette pal = graph_->palette();
    pal.setColor(QPalette::Window, colourOf(store_->definition()->background, pal));
    graph_->setPalette(pal);
    connect(graph_, &GraphView::pointerMoved, this, [this](const QPoint& pos) {
        // The graph reports pixels of its own area; handlers get units relative to this control,
        // as with clicked.
        const QPoint local = graph_->mapTo(this, pos);
        emit mousemove(
            unsigned(QGuiApplication::mouseButtons()), units::fromPixelsX(local.x()), units::fromPixelsY(local.y()));
    });
    layout()->addWidget(graph_);
}

GraphView* DataWindow::graphNamed(const QString& name) const
{
    // Null unless a graph is on screen and its name matches, ignoring case. The graph calls below
    // turn that null into -1, an empty string or 0.
    const ViewDefinition* def = store_->definition();
    if (!graph_ || !def || !def->graph || def->graph->name.compare(name, Qt::CaseInsensitive) != 0)
        return nullptr;
    return graph_;
}

int DataWindow::objectatpointer(const QString& graph, int& series, int& datapoint) const
{
    // Both outputs are cleared before the name is checked, so they hold 0 even when -1 is
    // returned. Hitting a series without a data point returns 0.
    series = datapoint = 0;
    GraphView* g = graphNamed(graph);
    if (!g)
        return -1;
    g->objectAt(g->lastPointer(), &series, &datapoint);
    return datapoint > 0 ? 1 : 0;
}

QString DataWindow::categoryname(const QString& graph, int category) const
{
    GraphView* g = graphNamed(graph);
    return g ? g->categoryName(category) : QString();
}

double DataWindow::getdata(const QString& graph, int series, int datapoint) const
{
    GraphView* g = graphNamed(graph);
    // An unknown graph also gives 0, which a caller cannot tell from a real value of 0.
    return g ? g->value(series, datapoint) : 0;
}

FieldEditor* DataWindow::cellEditor(int column)
{
    // One editor per column is made on first use and then serves every row. It starts hidden;
    // placeTableEditor loads and shows it.
    if (FieldEditor* e = cellEditors_.value(column))
        return e;
    auto* e = new FieldEditor(*store_, column, table_->viewport());
    e->setEditing(true);
    e->hide();
    watchEditor(e);
    cellEditors_.insert(column, e);
    return e;
}

void DataWindow::watchEditor(FieldEditor* e)
{
    e->installEventFilter(this);
    // Focus and keys go to the widgets inside an editor, so each descendant needs the filter.
    // Children added to the editor later would not be watched.
    const QList<QWidget*> children = e->findChildren<QWidget*>();
    for (QWidget* w : children)
        w->installEventFilter(this);
    connect(e, &FieldEditor::edited, this, [this, e](const QString& text) { onEdited(e, text); });
    connect(e, &FieldEditor::chosen, this, [this, e](const QString& text) { onChosen(e, text); });
}

void DataWindow::placeTableEditor()
{
    if (!table_)
        return;
    const long row = store_->getrow();
    const int column = store_->getcolumn();
    const int section = model_->sectionOf(column);
    // The editor shows only when the store's row exists in the model and its column has a section
    // and may be edited. Otherwise every visible editor is hidden.
    const bool show = row >= 1 && row <= model_->rowCount() && section >= 0 && columnEditable(column);
    // Read before anything is hidden, since hiding a focused widget makes Qt move the focus,
    // possibly out of this control, which would count as losing it.
    QWidget* focus = QApplication::focusWidget();
    for (auto it = cellEditors_.cbegin(); it != cellEditors_.cend(); ++it) {
        if ((show && it.key() == column) || !it.value()->isVisible())
            continue;
        if (isInside(it.value(), focus))
            table_->setFocus(Qt::OtherFocusReason); // keep the focus inside the control
        it.value()->hide();
    }
    if (!show)
        return;
    FieldEditor* e = cellEditor(column);
    // Pending text must survive a mere scroll or resize, so the editor is loaded only for a
    // different row and with nothing pending.
    if (e->row() != row && !session_.pending())
        e->load(row);
    e->setReadOnly(false);
    // section is the position on screen and column the store's number; the model index needs the
    // former, with the row counted from 0.
    e->setGeometry(model_->itemArea(section, table_->visualRect(model_->index(int(row) - 1, section))));
    // The list's width is a percentage of the field's: 80 pixels at 150 give 80 * 150 / 100 = 120.
    if (model_->shown()[section].widthUnits > 0 && e->def().edit.percentWidth > 0)
        e->setPopupWidth(e->width() * e->def().edit.percentWidth / 100);
    e->show();
    e->raise();
}

void DataWindow::loadEditors()
{
    const long row = store_->getrow();
    if (form_) {
        // Without a current row the whole form is hidden, although its editors are still loaded.
        const bool any = row >= 1 && row <= store_->rowcount();
        form_->setVisible(any);
        for (FieldEditor* e : std::as_const(formEditors_)) {
            // The field being typed in keeps its text as long as it still stands on the current
            // row.
            if (session_.pending() && e->column() == session_.column() && e->row() == row)
                continue;
            e->load(row);
        }
        updateComputes();
        return;
    }
    if (table_) {
        if (FieldEditor* e = cellEditors_.value(store_->getcolumn()); e && !session_.pending())
            e->load(row);
        placeTableEditor();
    }
}

bool DataWindow::columnEditable(int column) const
{
    // Columns count from 1, so column 1 is columns[0]; numbers out of range are simply not
    // editable. A tab order of 0 keeps the user out of a column, as does protection, which can
    // change while the view is open.
    const ViewDefinition* def = store_->definition();
    if (!def || column < 1 || column > def->columns.size())
        return false;
    const ColumnDef& c = def->columns[column - 1];
    return c.visible && c.tabOrder > 0 && !c.edit.displayOnly && !store_->isprotected(column);
}

QList<int> DataWindow::tabColumns() const
{
    QList<int> out;
    const ViewDefinition* def = store_->definition();
    if (!def)
        return out;
    for (int i = 1; i <= def->columns.size(); ++i)
        if (columnEditable(i))
            out.append(i);
    // The stable sort keeps definition order among equal tab orders: orders 20, 10, 20 give
    // columns 2, 1, 3.
    std::stable_sort(out.begin(), out.end(),
        [def](int a, int b) { return def->columns[a - 1].tabOrder < def->columns[b - 1].tabOrder; });
    return out;
}

FieldEditor* DataWindow::currentEditor() const
{
    if (form_) {
        for (FieldEditor* e : formEditors_)
            if (e->column() == session_.column())
                return e;
        return nullptr;
    }
    // In a table a hidden editor counts as none; acceptPending relies on this to drop text whose
    // field is gone from view.
    FieldEditor* e = cellEditors_.value(session_.column());
    return e && e->isVisible() ? e : nullptr;
}

void DataWindow::focusEditor()
{
    FieldEditor* e = currentEditor();
    if (e && columnEditable(e->column()) && e->isVisible()) {
        QWidget* target = e->input();
        // A radio group's input is a container, so the focus goes to its first child widget
        // instead.
        if (e->def().edit.style == EditStyle::RadioButtons) {
            const QList<QWidget*> buttons = target->findChildren<QWidget*>();
            if (!buttons.isEmpty())
                target = buttons.first();
        }
        target->setFocus(Qt::OtherFocusReason);
        if (form_)
            e->setEditing(true);
        return;
    }
    // With no usable editor the table takes the focus, so the view's own keys still work.
    if (table_)
        table_->setFocus(Qt::OtherFocusReason);
}

// ---- current row and column ------------------------------------------------------

void DataWindow::syncFromStore()
{
    // Setting the store's column or the view's index below raises signals that lead back here;
    // syncing_ turns those inner calls into no-ops. moveTo sets the same flag to hold back syncs
    // until its move is complete.
    if (syncing_ || !store_->definition())
        return;
    syncing_ = true;
    long row = store_->getrow();
    int column = store_->getcolumn();
    if (row > 0 && (column <= 0 || !columnEditable(column))) {
        const QList<int> tabs = tabColumns();
        // With no current column the first in tab order becomes current. A column that is merely
        // not editable stays current.
        if (column <= 0 && !tabs.isEmpty()) {
            store_->setcolumn(tabs.first());
            column = store_->getcolumn();
        }
    }
    // session_ still holds the cell of the last sync, which makes it the old side of the
    // comparison.
    const bool cellChanged = row != session_.row() || column != session_.column();
    // Taken before the old editor is hidden, which moves the focus; it decides below whether the
    // new editor gets it.
    const bool hadFocus = isInside(this, QApplication::focusWidget());
    if (cellChanged) {
        // currentEditor goes by the session's column, so the old editor must be found before
        // setItem changes it.
        if (FieldEditor* old = currentEditor(); old && form_)
            old->setEditing(false);
        session_.setItem(row, column);
    }
    if (table_) {
        if (row >= 1 && row <= model_->rowCount()) {
            // A current column without a section gives a negative number; the first section then
            // stands in, so the view can still follow the row.
            const int section = qMax(0, model_->sectionOf(column));
            const QModelIndex idx = model_->index(int(row) - 1, section);
            table_->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
            if (row != lastRow_)
                table_->scrollTo(idx);
        }
        // placeTableEditor loads only for a different row. Coming back to a column in the same row
        // needs this load, as changes made meanwhile were not shown in its editor.
        if (cellChanged)
            if (FieldEditor* e = cellEditors_.value(column))
                e->load(row);
        placeTableEditor();
    } else if (form_ && (cellChanged || row != lastRow_)) {
        loadEditors();
    }
    // Widgets and session agree from here on, so focus events and handlers that call back into the
    // control find a consistent state.
    syncing_ = false;
    if (cellChanged && hadFocus)
        focusEditor();

    QPointer<DataWindow> self(this);
    if (row != lastRow_) {
        // Recorded before the signal, so a handler that causes another sync does not have the same
        // row reported twice.
        lastRow_ = row;
        emit rowfocuschanged(row);
        if (!self)
            return;
    }
    if (cellChanged)
        emit itemfocuschanged(row, store_->getcolumnname());
}

void DataWindow::onRowInserted(long row)
{
    session_.rowInserted(row);
    // The last reported row moves with its record: if it was 5 and a row goes in at 3, it is now
    // 6, and no row change is announced for the same record. Values 0 and -1 stand for no row and
    // do not shift.
    if (lastRow_ >= row && lastRow_ > 0)
        ++lastRow_;
    syncFromStore();
    // The first row may bring no change of cell, yet the hidden form has to appear.
    if (form_ && store_->rowcount() == 1)
        loadEditors();
}

void DataWindow::onRowRemoved(long row)
{
    session_.rowRemoved(row);
    // With 5 reported and row 3 removed, the record is now row 4. If row 5 itself goes, the number
    // stays, and the store's new current row decides whether a change is announced.
    if (lastRow_ > row)
        --lastRow_;
    syncFromStore();
}

bool DataWindow::moveTo(long row, int column, bool focus)
{
    // Returns false, with nothing moved, when the pending text is refused; the focus then goes
    // back to the field. A row out of range is skipped without failing, so the column can still
    // change and the result is true.
    QPointer<DataWindow> self(this);
    if (!acceptFirst()) {
        if (self)
            focusEditor();
        return false;
    }
    if (!self)
        return false;
    // Row and column move together: one focus change, not two.
    const bool wasSyncing = syncing_;
    syncing_ = true;
    if (row >= 1 && row <= store_->rowcount() && row != store_->getrow())
        store_->setrow(row);
    if (column > 0 && column != store_->getcolumn())
        store_->setcolumn(column);
    // Restored rather than set to false, because the caller may itself be within a sync; the call
    // below then does nothing.
    syncing_ = wasSyncing;
    syncFromStore();
    if (self && focus)
        focusEditor();
    return true;
}

// ---- the accept model --------------------------------------------------------------

int DataWindow::acceptPending(bool* keepFocus)
{
    // The result is 1 when text was accepted or none was pending, otherwise -1. keepFocus
    // separates the failures: true means the text stays and the user must return to it, false that
    // it was rejected and the work can go on.
    if (keepFocus)
        *keepFocus = false;
    // A handler called by the accept may use methods that accept first; answering 1 here stops the
    // accept from running inside itself.
    if (session_.accepting() || !session_.pending())
        return 1;
    // Text without a visible field cannot be corrected by the user, so it is dropped and does not
    // block the caller.
    if (!currentEditor()) {
        session_.drop();
        return 1;
    }
    QPointer<DataWindow> self(this);
    switch (session_.accept()) {
    case EditSession::Outcome::Accepted:
        return 1;
    case EditSession::Outcome::WrongType:
    case EditSession::Outcome::Refused:
        if (keepFocus)
            *keepFocus = true;
        return -1;
    case EditSession::Outcome::Rejected:
        // The field shows the stored value again.
        if (FieldEditor* current = self ? currentEditor() : nullptr; current && !session_.pending())
            current->load(session_.row());
        return -1;
    }
    return 1;
}

// Stops the caller only for text that must be corrected. A rejected value gives -1 with keep
// false, which still counts as true here.
bool DataWindow::acceptFirst()
{
    bool keep = false;
    return acceptPending(&keep) >= 0 || !keep;
}

void DataWindow::onEdited(FieldEditor* e, const QString& text)
{
    // An editor can report a change while another cell is current; that text must not be stored
    // under the session's cell.
    if (e->column() != session_.column() || e->row() != session_.row())
        return;
    session_.setText(e->text());
    emit editchanged(session_.row(), e->def().name, text);
}

void DataWindow::onChosen(FieldEditor* e, const QString& text)
{
    if (e->readOnly())
        return;
    // An editor without a row of its own uses the store's current one. If the old field's text is
    // refused, the choice is abandoned.
    if (e->column() != session_.column() || e->row() != session_.row()) {
        // a click on a button or box of another field first makes it current
        if (!moveTo(e->row() > 0 ? e->row() : store_->getrow(), e->column(), false))
            return;
    }
    session_.setText(text); // making the field current may have shown its stored value again
    emit editchanged(session_.row(), e->def().name, text);
    // A choice is complete in itself, so it is accepted at once, while typed text waits for Enter
    // or for leaving the field.
    acceptPending();
}

// ---- events --------------------------------------------------------------------

bool DataWindow::handleEditorKey(FieldEditor* e, QKeyEvent* event)
{
    // Returning true consumes the key; false lets the field's own widget have it.
    const int key = event->key();
    // An editor without a line edit, such as one for several lines, keeps the arrow and page keys
    // for its own cursor.
    const bool lineLike = e->lineEdit() != nullptr && e->def().edit.style == EditStyle::Edit;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        acceptPending();
        return true;
    case Qt::Key_Escape:
        return true; // the field keeps its text; the window does not close
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const int step = (key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier)) ? -1 : 1;
        QPointer<DataWindow> self(this);
        // Accepting may run handlers that change rows, so the row and tab order are read only
        // afterwards.
        if (!acceptFirst()) {
            if (self)
                focusEditor();
            return true;
        }
        if (!self)
            return true;
        const QList<int> tabs = tabColumns();
        if (tabs.isEmpty())
            return true;
        long row = store_->getrow();
        const int i = tabs.indexOf(store_->getcolumn());
        int column = 0;
        // With tab columns 2, 4, 7 and five rows, Tab on 7 in row 3 goes to column 2 of row 4; in
        // row 5 it stays on 7. A current column outside the tab order gives i = -1 and also leads
        // to the next row's first column.
        if (step > 0) {
            if (i >= 0 && i + 1 < tabs.size())
                column = tabs[i + 1];
            else if (row < store_->rowcount())
                ++row, column = tabs.first();
            else
                column = i >= 0 ? tabs[i] : tabs.first();
        } else {
            // The mirror image: from column 2 of row 3 back to column 7 of row 2, while the first
            // field of row 1 stays put.
            if (i > 0)
                column = tabs[i - 1];
            else if (row > 1)
                --row, column = tabs.last();
            else
                column = i >= 0 ? tabs[i] : tabs.first();
        }
        moveTo(row, column, true);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (!lineLike && e->def().edit.style != EditStyle::CheckBox && e->def().edit.style != EditStyle::RadioButtons)
            return false; // lists move through their own items
        // A page is 10 rows in a form. In a table it is what fits the viewport: 300 pixels with
        // rows of 24 give 12, and at least 1.
        long step = (key == Qt::Key_Up || key == Qt::Key_Down) ? 1 : 10;
        if (table_) {
            const int rowHeight = qMax(1, table_->verticalHeader()->defaultSectionSize());
            if (step > 1)
                step = qMax(1, table_->viewport()->height() / rowHeight);
        }
        // Page Up from row 3 by 10 gives -7 and is held at 1. With no rows the upper bound is
        // still 1, keeping the bounds in order, and moveTo then ignores that row.
        const long target = qBound(1L, store_->getrow() + ((key == Qt::Key_Up || key == Qt::Key_PageUp) ? -step : step),
            qMax(1L, store_->rowcount()));
        moveTo(target, store_->getcolumn(), true);
        return true;
    }
    default:
        return false;
    }
}

QString DataWindow::dwoAt(const QPoint& viewportPos, long* row) const
{
    const QModelIndex idx = table_->indexAt(viewportPos);
    *row = idx.isValid() ? idx.row() + 1 : 0;
    // The space between two items belongs to no object.
    const bool onItem = idx.isValid() && model_->itemArea(idx.column(), table_->visualRect(idx)).contains(viewportPos);
    // A click between two items of row 4 thus reports row 4 with "datawindow"; below the last row
    // it reports row 0.
    return onItem ? model_->shown()[idx.column()].name : QStringLiteral("datawindow");
}

void DataWindow::handleViewportMouse(QMouseEvent* event, bool dbl)
{
    const QPoint pos = event->position().toPoint();
    long row = 0;
    const QString dwo = dwoAt(pos, &row);
    const QPoint local = table_->viewport()->mapTo(this, pos);
    const int x = units::fromPixelsX(local.x());
    const int y = units::fromPixelsY(local.y());
    QPointer<DataWindow> self(this);
    if (dbl) {
        emit doubleclicked(x, y, row, dwo);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Sent before the current cell moves, so the handler still sees the old row as current. It may
    // also delete the control, hence the check that follows.
    emit clicked(x, y, row, dwo);
    if (!self)
        return;
    if (row > 0) {
        const QModelIndex idx = table_->indexAt(pos);
        int column = model_->storeColumnAt(idx.column());
        if (column <= 0 || !columnEditable(column))
            column = store_->getcolumn();
        moveTo(row, column, true);
    } else if (!isInside(this, QApplication::focusWidget())) {
        // A click on empty space changes no row but still brings the focus into the control.
        focusEditor();
    }
}

bool DataWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Viewport and heading are checked first, then the form, and whatever is left must belong to
    // an editor. Returning true keeps the event from its widget.
    const QEvent::Type type = event->type();
    if (table_ && watched == table_->viewport()) {
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            handleViewportMouse(static_cast<QMouseEvent*>(event), type == QEvent::MouseButtonDblClick);
            // The table must not handle the press as well, or it would set its own current index
            // beside the move made here.
            return true;
        }
        // The filter sees the event before the table has laid itself out, so placing waits until
        // cell positions are current.
        if (type == QEvent::Resize)
            QTimer::singleShot(0, this, [this] { placeTableEditor(); });
        return false;
    }
    if (table_ && watched == table_->horizontalHeader()->viewport()) {
        if (type == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            const QPoint pos = me->position().toPoint();
            const int section = table_->horizontalHeader()->logicalIndexAt(pos);
            // A heading goes by its item's name plus "_t": qty is reported as qty_t, with row 0.
            const QString dwo
                = section >= 0 ? model_->shown()[section].name + QStringLiteral("_t") : QStringLiteral("datawindow");
            const QPoint local = table_->horizontalHeader()->viewport()->mapTo(this, pos);
            emit clicked(units::fromPixelsX(local.x()), units::fromPixelsY(local.y()), 0, dwo);
            return true;
        }
        return false;
    }
    if (form_ && watched == form_ && type == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint local = form_->mapTo(this, me->position().toPoint());
        emit clicked(units::fromPixelsX(local.x()), units::fromPixelsY(local.y()), store_->getrow(),
            QStringLiteral("datawindow"));
        return false;
    }
    FieldEditor* e = editorOf(watched);
    // This also catches events from objects that sit in no editor; they take the default path.
    if (!e || !isInside(this, e))
        return QFrame::eventFilter(watched, event);
    // The open list of a drop-down handles its own keys.
    if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() != e->window())
        return QFrame::eventFilter(watched, event);
    switch (type) {
    case QEvent::KeyPress:
        if (handleEditorKey(e, static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::ShortcutOverride: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Accepting the override makes Qt deliver Enter as an ordinary key press, which
            // handleEditorKey then uses to accept the text.
            event->accept(); // Enter belongs to the field, not to a default button
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        // All fields of a form are visible, so one can gain the focus without being current; it is
        // made current here. A refusal sends the focus back once this event is finished. In a
        // table only the current column's editor is on screen.
        if (!syncing_ && !session_.accepting() && form_ && e->column() != session_.column()) {
            if (!moveTo(store_->getrow(), e->column(), false))
                QTimer::singleShot(0, this, [this] { focusEditor(); });
        }
        // Tested again after the move: if that was refused, the field is still not the current one
        // and does not enter its editing state.
        if (form_ && e->column() == session_.column())
            e->setEditing(true);
        break;
    case QEvent::MouseButtonPress: {
        // A press travels up through the editor's widgets: report it once.
        auto* me = static_cast<QMouseEvent*>(event);
        // Each widget on the way up has this filter, and the passed-on press keeps its timestamp,
        // which identifies it as already reported.
        if (me->timestamp() == lastPress_ || me->button() != Qt::LeftButton)
            break;
        lastPress_ = me->timestamp();
        const QPoint local = static_cast<QWidget*>(watched)->mapTo(this, me->position().toPoint());
        emit clicked(units::fromPixelsX(local.x()), units::fromPixelsY(local.y()), e->row(), e->def().name);
        break;
    }
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void DataWindow::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    // Deferred until Qt has finished the focus change, and checked again because the focus may
    // have moved on by then.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            focusEditor();
    });
}

void DataWindow::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The cell under the editor may have moved or changed size with the control.
    placeTableEditor();
}

} // namespace kelo
