// The table model over the store, the table and freeform layouts, clicks and row focus.
#include "test_datawindow_views.h"

#include "db/transaction.h"
#include "setup.h"
#include "support/testutil.h"
#include "ui/datawindow_model.h"
#include "ui/units.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace kelo::test {
namespace {

// Counts the model tester's complaints instead of printing them.
class WarningCounter {
public:
    // The constructor installs the handler for the whole process and the destructor puts the
    // former one back, so counting ends with the object's scope.
    WarningCounter() { previous_ = qInstallMessageHandler(&WarningCounter::handle); }
    ~WarningCounter() { qInstallMessageHandler(previous_); }
    // Qt's message handler is a plain function pointer and carries no object, so the list must be
    // static. It outlives each counter, and a user has to clear it first.
    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }

private:
    // Warnings and worse are collected. Debug and info messages are dropped, and nothing is passed
    // on to the previous handler while this one is installed.
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            messages() << text;
    }
    QtMessageHandler previous_;
};

// Runs the model directly on a store, without a window. The store is changed step by step, and the
// spies check that each change reaches the model as the narrow signal it deserves, not as a reset.
TEST_F(DataWindowTest, ModelOverAHundredThousandRowsPassesTheModelTester)
{
    DataStore store;
    // A definition of its own: the heading is modified below.
    const ViewLoadResult view = parseView(QByteArray(kListView), QStringLiteral("t_list.json"));
    ASSERT_TRUE(view.view) << view.error.toStdString();
    store.setDefinition(view.view);
    constexpr int kRows = 100000;
    // insertrow(0) appends, so the new row is always row i. Store rows and columns count from 1:
    // row 7 gets id 7, name 员工7 and age 20 + 7 = 27.
    for (int i = 1; i <= kRows; ++i) {
        store.insertrow(0);
        store.setitem(i, 1, Value::fromLong(i));
        store.setitem(i, 2, Value::string(QStringLiteral("员工%1").arg(i)));
        store.setitem(i, 3, Value::fromLong(20 + i % 40));
    }
    // Column 4 is the sex, filled for this one row. The stored code F must come back under
    // EditRole, while the display role gives the text 女.
    store.setitem(7, 4, Value::string(QStringLiteral("F")));

    // Installed after the store is filled, so only messages from the model and its tester count.
    // Declared before both, it also outlives them, as locals are destroyed in reverse order.
    WarningCounter counter;
    WarningCounter::messages().clear();
    DataWindowModel model(store);
    // The tester listens to the model's signals and checks its consistency on every change below.
    // In Warning mode a failure becomes a warning, which the counter collects, instead of ending
    // the run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(model.rowCount(), kRows);
    ASSERT_EQ(model.columnCount(), 3); // id is hidden
    // Model rows and sections count from 0 and the hidden id takes no section: index (6, 0) is
    // store row 7, column 2.
    EXPECT_EQ(model.index(6, 0).data().toString(), QStringLiteral("员工7"));
    EXPECT_EQ(model.index(6, 2).data().toString(), QStringLiteral("女"));
    EXPECT_EQ(model.index(6, 2).data(Qt::EditRole).toString(), QStringLiteral("F"));

    // The spies are attached after the filling, so their counts start at zero and cover only the
    // changes from here on.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    store.setitem(50000, 2, Value::string(QStringLiteral("改")));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 49999);
    EXPECT_EQ(model.index(49999, 0).data().toString(), QStringLiteral("改"));

    // The order matters for the numbers: the insert makes 100001 rows and the first delete brings
    // that back to 100000, so kRows again names the last row. After the second delete 99999
    // remain.
    store.insertrow(3);
    store.setitem(3, 2, Value::string(QStringLiteral("插入")));
    store.deleterow(10);
    store.deleterow(kRows); // the last row
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(model.rowCount(), kRows - 1);
    EXPECT_EQ(model.index(2, 0).data().toString(), QStringLiteral("插入"));

    // A selected row shows itself only through its background. Store row 5 is model row 4, and its
    // neighbour at model row 5 must stay without one.
    store.selectrow(5, true);
    EXPECT_TRUE(model.index(4, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model.index(5, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(reset.count(), 0); // none of the above resets the model

    // setfilter only takes the expression; filter() applies it and may change all rows at once,
    // hence one reset. Ages run from 20 to 59, so 51 to 59 remain, nine of every forty rows.
    ASSERT_EQ(store.setfilter(QStringLiteral("age > 50")), 1);
    store.filter();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), store.rowcount());
    store.modify(QStringLiteral("name_t.text='名字'"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("名字"));
    store.reset();
    EXPECT_EQ(model.rowCount(), 0);
    // Checked last, so that it covers the edits, the filter, the changed heading and the emptied
    // store alike.
    EXPECT_TRUE(WarningCounter::messages().isEmpty()) << WarningCounter::messages().join('\n').toStdString();
}

// Compares pixel rectangles with the designed units, once for a plain list and once for a grid,
// whose lines take a pixel from each cell.
TEST_F(DataWindowTest, TableLayoutFollowsTheViewInLayoutUnits)
{
    struct Case {
        const char* view;
        bool grid;
    };
    for (const Case c : { Case { "t_list", false }, Case { "t_grid", true } }) {
        DataWindow* dw = show(QString::fromLatin1(c.view));
        addPeople(dw, { { QStringLiteral("张三"), 30 } });
        QTableView* table = dw->tableView();
        ASSERT_TRUE(table);
        EXPECT_EQ(table->showGrid(), c.grid);
        QAbstractItemModel* model = table->model();
        ASSERT_EQ(model->columnCount(), 3);
        const QStringList headings = { QStringLiteral("姓名"), QStringLiteral("年龄"), QStringLiteral("性别") };
        // Each item at its designed x and width, the designed space between them kept,
        // at its designed y and height in the row.
        const QList<QPair<int, int>> places = { { 9, 457 }, { 480, 229 }, { 720, 160 } };
        auto* dwModel = qobject_cast<DataWindowModel*>(model);
        ASSERT_TRUE(dwModel);
        // The items do not touch: the first ends at 9 + 457 = 466 and the next starts at 480, so
        // 14 units between them must survive the split into sections.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(model->headerData(i, Qt::Horizontal).toString(), headings[i]);
            const QRect item = dwModel->itemArea(i, table->visualRect(model->index(0, i)));
            // Both edges are converted from their own position in units, the right one from x plus
            // width, so rounding cannot add up across the row. QRect::right() is the last pixel
            // inside, hence the 1 added to it.
            EXPECT_EQ(item.left(), units::toPixelsX(places[i].first)) << i;
            // In a grid the line between the cells takes the item's last pixel.
            EXPECT_EQ(item.right() + 1 + (c.grid ? 1 : 0), units::toPixelsX(places[i].first + places[i].second)) << i;
            EXPECT_EQ(item.top(), units::toPixelsY(8)) << i;
            EXPECT_EQ(item.height(), units::toPixelsY(72)) << i;
            // The heading over it, at y 8 and 60 high in the header band.
            QHeaderView* head = table->horizontalHeader();
            // The whole section of the header in its viewport's coordinates; headingArea cuts the
            // designed place of the heading out of it.
            const QRect band(head->sectionViewportPosition(i), 0, head->sectionSize(i), head->height());
            const QRect heading = dwModel->headingArea(i, band);
            EXPECT_EQ(heading.left(), item.left()) << i;
            // The heading keeps its full width in a grid, where the item below gives one pixel to
            // the line.
            EXPECT_EQ(heading.width(), item.width() + (c.grid ? 1 : 0)) << i;
            EXPECT_EQ(heading.top(), units::toPixelsY(8)) << i;
            EXPECT_EQ(heading.height(), units::toPixelsY(60)) << i;
        }
        // The bands are higher than what they hold: the heading ends at 8 + 60 = 68 of 76 units,
        // the item at 8 + 72 = 80 of 88.
        EXPECT_EQ(table->horizontalHeader()->height(), units::toPixelsY(76));
        EXPECT_EQ(table->rowHeight(0), units::toPixelsY(88));
        EXPECT_EQ(dw->geometry(), units::toPixels(QRect(0, 0, 1600, 1200)));
    }
}

TEST_F(DataWindowTest, FreeformPlacesLabelsAndEditorsAtTheirDesignedPositions)
{
    DataWindow* dw = show(QStringLiteral("t_login"), 1143, 272);
    dw->setBorder(false);
    EXPECT_EQ(dw->frameShape(), QFrame::NoFrame);
    dw->insertrow(0);
    QWidget* form = dw->freeformArea();
    ASSERT_TRUE(form);
    auto* label = form->findChild<QLabel*>(QStringLiteral("pwd_t"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("登陆密码"));
    EXPECT_EQ(label->geometry(), units::toPixels(QRect(119, 140, 283, 60)));
    // Only the bit for right alignment is tested; the vertical alignment is left open.
    EXPECT_TRUE(label->alignment() & Qt::AlignRight);
    QWidget* pwd = dw->editorWidget(QStringLiteral("pwd"));
    ASSERT_TRUE(pwd);
    // The designed rectangle belongs to the editor's parent widget, so the geometry is asked of
    // that and not of the editor itself.
    EXPECT_EQ(pwd->parentWidget()->geometry(), units::toPixels(QRect(421, 132, 672, 72)));
    // Objects below the bottom of the band are never shown.
    EXPECT_FALSE(form->findChild<QLabel*>(QStringLiteral("id_t")));
    // A column outside the band gets no editor either, so callers must expect null from
    // editorWidget.
    EXPECT_FALSE(dw->editorWidget(QStringLiteral("id")));
    EXPECT_EQ(form->height(), units::toPixelsY(272));
    // The first tab stop holds the cursor once there is a row.
    EXPECT_EQ(dw->getcolumnname(), QStringLiteral("name"));
}

// The handler clears the selection and selects the clicked row, so a click reported twice, missed
// or given the wrong row shows up in the list of clicks or in the selection.
TEST_F(DataWindowTest, ClickedHandlerThatSelectsHighlightsExactlyTheClickedRow)
{
    DataWindow* dw = show(QStringLiteral("t_list"));
    addPeople(dw,
        { { QStringLiteral("甲"), 1 }, { QStringLiteral("乙"), 2 }, { QStringLiteral("丙"), 3 },
            { QStringLiteral("丁"), 4 }, { QStringLiteral("戊"), 5 } });
    // With all columns protected the first clicks are aimed at the table itself. The name is
    // opened again further down to try a click inside an editor.
    for (const char* column : { "id", "name", "age", "sex" })
        dw->modify(QString::fromLatin1(column) + QStringLiteral(".protect=1"));
    QList<long> clicks;
    QObject::connect(dw, &DataWindow::clicked, dw, [&](int, int, long row, const QString&) {
        clicks << row;
        // as a list window does it
        if (row < 1)
            return;
        // Row 0 stands for all rows here, so the old selection goes before the new row is
        // selected.
        dw->selectrow(0, false);
        dw->selectrow(row, true);
    });
    QTableView* table = dw->tableView();
    // Takes a row counted from 1, as the window does, and clicks the middle of its second section,
    // the age.
    auto clickRow = [&](int row) {
        QTest::mouseClick(
            table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(row - 1, 1)).center());
    };
    clickRow(3);
    clickRow(5);
    // Below the last row: row 0, nothing changes.
    QTest::mouseClick(
        table->viewport(), Qt::LeftButton, {}, QPoint(5, table->visualRect(table->model()->index(4, 0)).bottom() + 20));
    // The click below the rows is reported as row 0, and the handler returns before it touches the
    // selection. Row 5 therefore stays selected.
    EXPECT_EQ(clicks, (QList<long> { 3, 5, 0 }));
    // The cursor's own field reports its clicks too, once each.
    dw->modify(QStringLiteral("name.protect=0"));
    // The current row is still 5, so the editor of the name stands there and its click must report
    // row 5. A second report for the same click would lengthen the list.
    dw->setcolumn(QStringLiteral("name"));
    QWidget* editor = dw->editorWidget(QStringLiteral("name"));
    ASSERT_TRUE(editor);
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks, (QList<long> { 3, 5, 0, 5 }));
    // Row 3 was selected first and must have been cleared again by the click on row 5.
    for (long r = 1; r <= 5; ++r)
        EXPECT_EQ(dw->isselected(r), r == 5) << r;
    EXPECT_EQ(dw->getrow(), 5);
    EXPECT_TRUE(table->model()->index(4, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(table->model()->index(2, 0).data(Qt::BackgroundRole).isValid());

    // Arguments 2 and 3 of the signal are the row and the column name: model index (1, 0) is row
    // 2, column name.
    QSignalSpy doubles(dw, &DataWindow::doubleclicked);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 0)).center());
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles[0][2].value<long>(), 2);
    EXPECT_EQ(doubles[0][3].toString(), QStringLiteral("name"));
}

TEST_F(DataWindowTest, RowFocusChangedFollowsTheCurrentRow)
{
    DataWindow* dw = show(QStringLiteral("t_list"));
    QList<long> rows;
    QObject::connect(dw, &DataWindow::rowfocuschanged, dw, [&](long row) { rows << row; });
    dw->insertrow(0); // the first row becomes current
    dw->insertrow(0); // the current row stays
    dw->scrolltorow(2);
    dw->setrow(2); // no change, no event
    // Row 2 was both current and last, so the focus falls back to row 1, and that is reported.
    dw->deleterow(2);
    dw->deleterow(1); // no row left
    // Six calls give four events: 1 from the first insert, 2 from the scroll, 1 and 0 from the two
    // deletes. The second insert and the repeated setrow add nothing.
    EXPECT_EQ(rows, (QList<long> { 1, 2, 1, 0 }));
}

TEST_F(DataWindowTest, TabMovesThroughTheTabOrderAndOnToTheNextRow)
{
    DataWindow* dw = show(QStringLiteral("t_list"));
    addPeople(dw, { { QStringLiteral("甲"), 1 }, { QStringLiteral("乙"), 2 } });
    QStringList focus;
    QObject::connect(dw, &DataWindow::itemfocuschanged, dw,
        [&](long row, const QString& column) { focus << QStringLiteral("%1:%2").arg(row).arg(column); });
    dw->setrow(1);
    dw->setcolumn(QStringLiteral("name"));
    // Drops the events caused by setting the start position, so the list holds only what the Tab
    // key does.
    focus.clear();
    // The editor is looked up anew on each turn, since every Tab moves the cursor to another
    // column. From sex, the last stop of row 1, the third Tab goes on to the name in row 2.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(dw->editorWidget(dw->getcolumnname()), Qt::Key_Tab);
    EXPECT_EQ(focus, (QStringList { QStringLiteral("1:age"), QStringLiteral("1:sex"), QStringLiteral("2:name") }));
}

TEST_F(DataWindowTest, EditorStandsOnTheCurrentCellAfterEveryChangeOfRows)
{
    DataWindow* dw = show(QStringLiteral("t_list"));
    QTableView* table = dw->tableView();
    // True when the name has an editor and the widget around it covers exactly the item's area in
    // the given model row. The editor test comes first, as there may be none.
    auto editorOnCell = [&](int row, int section) {
        QWidget* editor = dw->editorWidget(QStringLiteral("name"));
        const auto* model = static_cast<const DataWindowModel*>(table->model());
        return editor
            && editor->parentWidget()->geometry()
            == model->itemArea(section, table->visualRect(model->index(row, section)));
    };
    dw->insertrow(0); // the first row: current, cursor in its first tab stop
    EXPECT_TRUE(editorOnCell(0, 0));
    addPeople(dw, { { QStringLiteral("甲"), 1 }, { QStringLiteral("乙"), 2 } });
    // The current row keeps its data, not its number: an insert before it makes it row 2, and
    // deleting that new row makes it row 1 again. The editor has to follow both times.
    dw->insertrow(1); // before the current row, which moves down
    EXPECT_EQ(dw->getrow(), 2);
    EXPECT_TRUE(editorOnCell(1, 0));
    dw->deleterow(1);
    EXPECT_EQ(dw->getrow(), 1);
    EXPECT_TRUE(editorOnCell(0, 0));
    dw->setsort(QStringLiteral("age D"));
    dw->sort();
    // The sort may move the current row, so the expected place is read from getrow() and turned
    // into a model row by taking off 1.
    EXPECT_TRUE(editorOnCell(int(dw->getrow()) - 1, 0));
}

TEST_F(DataWindowTest, RedrawOffSuspendsPainting)
{
    DataWindow* dw = show(QStringLiteral("t_list"));
    dw->setredraw(false);
    EXPECT_FALSE(dw->updatesEnabled());
    // Rows added while painting is off must still reach the model, which is checked once it is on
    // again.
    addPeople(dw, { { QStringLiteral("甲"), 1 } });
    dw->setredraw(true);
    EXPECT_TRUE(dw->updatesEnabled());
    EXPECT_EQ(dw->tableView()->model()->rowCount(), 1);
}

// A hundred thousand employees read from the database.
TEST_F(DataWindowTest, HundredThousandRowsOpenAndScrollToTheLast)
{
    TempHome home;
    setup::SetupOptions o;
    o.folder = home.path();
    o.password = QStringLiteral("secret");
    o.strength = password::Strength::Minimum;
    const setup::SetupResult made = setup::createDatabase(o);
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    Transaction trans;
    ASSERT_EQ(trans.connectFile(made.databasePath), 0) << trans.sqlerrtext.toStdString();
    // One statement counts from 1 to 100000 and inserts a row for each number. Row 7 gets the
    // number 000007, the name 员工7 and 7 years; the years start again at 0 with row 40.
    ASSERT_EQ(trans.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                           "100000) INSERT INTO \"员工信息\" (\"员工编号\", \"员工姓名\", \"工龄\") "
                                           "SELECT printf('%06d', i), '员工' || i, i % 40 FROM n"),
                  {}),
        0)
        << trans.sqlerrtext.toStdString();
    trans.commit();

    const QByteArray json = R"json({
      "name": "t_emp", "style": "grid", "bands": { "header": 76, "detail": 76 },
      "select": "SELECT \"id\", \"员工编号\", \"员工姓名\", \"工龄\" FROM \"员工信息\"",
      "columns": [
        { "name": "id", "dbname": "员工信息.id", "type": "long", "visible": false },
        { "name": "员工编号", "dbname": "员工信息.员工编号", "type": "char(20)", "x": 9, "width": 300 },
        { "name": "员工姓名", "dbname": "员工信息.员工姓名", "type": "char(20)", "x": 320, "width": 300 },
        { "name": "工龄", "dbname": "员工信息.工龄", "type": "long", "x": 630, "width": 200 }
      ]
    })json";
    const ViewLoadResult view = parseView(json, QStringLiteral("t_emp.json"));
    ASSERT_TRUE(view.view) << view.error.toStdString();

    DataWindow* dw = show(QStringLiteral("t_list"));
    // Replaces the definition of t_list. The new view and the transaction must both be set before
    // retrieve(), which returns the number of rows read.
    dw->setDefinition(view.view);
    dw->settransobject(&trans);
    ASSERT_EQ(dw->retrieve(), 100000);

    QTableView* table = dw->tableView();
    QCoreApplication::processEvents();
    (void)dw->grab();
    // The window is painted before and after the jump, so that drawing at both ends of the rows is
    // exercised.
    dw->scrolltorow(100000);
    (void)dw->grab();
    EXPECT_TRUE(table->visualRect(table->model()->index(99999, 1)).isValid());
    QScrollBar* bar = table->verticalScrollBar();
    for (int step = 0; step < 50; ++step) {
        // Multiplying before dividing keeps the integer steps even: for a maximum of 1000 the bar
        // goes 0, 20, 40 and so on to 980. Each stop is painted.
        bar->setValue(bar->maximum() * step / 50);
        (void)table->viewport()->grab();
    }
    // The id is hidden, so section 1 is the name and not the number.
    EXPECT_EQ(table->model()->index(99999, 1).data().toString(), QStringLiteral("员工100000"));
}

// Headings are matched by place. The text id_t reaches from 560 to 760 and so overlaps the
// computed field at 300 to 600 by 40 units, yet t_1, which lies exactly above the field, must win.
TEST_F(DataWindowTest, ComputedFieldTakesTheHeadingAboveIt)
{
    // The net pay is headed by a text object named t_1, not by "sfgz_t".
    const ViewLoadResult r = parseView(R"json({ "name": "t_net", "style": "grid",
      "bands": { "header": 76, "detail": 88 },
      "columns": [ { "name": "days", "type": "long", "x": 9, "width": 238 },
                   { "name": "id", "type": "long", "x": 700, "width": 100, "visible": false } ],
      "computes": [ { "name": "sfgz", "expression": "days * 2", "format": "0.00", "x": 300, "width": 300 } ],
      "texts": [ { "name": "days_t", "text": "上班天数", "x": 9, "width": 238 },
                 { "name": "t_1", "text": "实发工资", "x": 300, "width": 300 },
                 { "name": "id_t", "text": "Id", "x": 560, "width": 200 } ] })json",
        QStringLiteral("t_net.json"));
    ASSERT_TRUE(r.view) << r.error.toStdString();
    window = std::make_unique<QWidget>();
    auto* dw = new DataWindow(window.get());
    dw->setDefinition(r.view);
    QAbstractItemModel* model = dw->tableView()->model();
    // One section for days and one for the computed field; the hidden id gets none, and its
    // heading must not turn up elsewhere.
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("上班天数"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("实发工资"));
}

// A computed field drawn as its view says, in a list and on a form: its box, its
// background and its text colour.
TEST_F(DataWindowTest, ComputedFieldShowsItsBorderBackgroundAndTextColour)
{
    // The same colours as in the view below: #ffffc8 is 255, 255, 200 and #c00000 is 192, 0, 0.
    const QColor background(255, 255, 200), ink(192, 0, 0);
    for (const char* style : { "grid", "freeform" }) {
        const QByteArray json = QByteArray(R"json({ "name": "t_calc", "style": "STYLE",
          "bands": { "header": 76, "detail": 88 },
          "columns": [ { "name": "days", "type": "long", "x": 9, "y": 8, "width": 238, "height": 72 } ],
          "computes": [ { "name": "pay", "expression": "days * 1000", "type": "number", "format": "0.00",
                          "x": 300, "y": 4, "width": 400, "height": 80, "border": "box",
                          "background": "#ffffc8", "textcolor": "#c00000" } ] })json")
                                    .replace("STYLE", style);
        const ViewLoadResult r = parseView(json, QStringLiteral("t_calc.json"));
        ASSERT_TRUE(r.view) << r.error.toStdString();
        // Assigning a new window destroys the one of the previous style together with its
        // DataWindow, which is its child.
        window = std::make_unique<QWidget>();
        auto* dw = new DataWindow(window.get());
        dw->setDefinition(r.view);
        dw->setUnitGeometry(0, 0, 1000, 400);
        window->resize(dw->size());
        window->show();
        dw->insertrow(0);
        // The computed field follows the item: 30 * 1000 in the format 0.00 reads 30000.00.
        dw->setitem(1, QStringLiteral("days"), Value::fromLong(30));
        QApplication::processEvents();
        QImage image;
        QRect item;
        // Only the grid has a table view. Either way item and image must share one coordinate
        // system: the table's viewport here, the form in the other branch.
        if (QTableView* table = dw->tableView()) {
            const auto* model = static_cast<const DataWindowModel*>(table->model());
            item = model->itemArea(1, table->visualRect(model->index(0, 1)));
            image = table->viewport()->grab().toImage();
        } else {
            QWidget* form = dw->freeformArea();
            ASSERT_TRUE(form);
            auto* label = form->findChild<QLabel*>(QStringLiteral("pay"));
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text(), QStringLiteral("30000.00"));
            item = label->geometry();
            image = form->grab().toImage();
        }
        EXPECT_EQ(item.left(), units::toPixelsX(300)) << style;
        const QColor box = QApplication::palette().color(QPalette::WindowText);
        // The middle of each of the four sides. right() and bottom() are the last pixels inside
        // the rectangle, so the box must lie within the item's area.
        for (const QPoint& p : { QPoint(item.left(), item.center().y()), QPoint(item.right(), item.center().y()),
                 QPoint(item.center().x(), item.top()), QPoint(item.center().x(), item.bottom()) })
            EXPECT_EQ(image.pixelColor(p), box) << style << " " << p.x() << "," << p.y();
        // Three pixels in from the corner is past the border and away from the right-aligned
        // number, so the plain background shows.
        EXPECT_EQ(image.pixelColor(item.left() + 3, item.top() + 3), background) << style;
        bool inked = false; // the right-aligned number in its own colour
        for (int x = item.center().x(); x < item.right() && !inked; ++x)
            for (int y = item.top() + 1; y < item.bottom() && !inked; ++y) {
                // Text edges are blended with the background, so a range is tested, not the exact
                // colour. The ink 192, 0, 0 passes; the background fails on its green of 255. The
                // loops leave out the border and stop at the first hit.
                const QColor c = image.pixelColor(x, y);
                inked = c.red() > 150 && c.green() < 80 && c.blue() < 80;
            }
        EXPECT_TRUE(inked) << style;
    }
}

} // namespace
} // namespace kelo::test
