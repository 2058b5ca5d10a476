// The views as a user sees them through the DataWindow control over the demo data:
// every view drawn without a warning (a PNG of each in the build folder), drop-down
// fields showing the stored value, and the forms following modify.
#include "db/transaction.h"
#include "dw/fixture.h"
#include "setup.h"
#include "support/testutil.h"
#include "ui/datawindow.h"
#include "ui/datawindow_model.h"
#include "ui/dialogs.h"
#include "ui/units.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace kelo {
namespace {

// At file level because Qt's message handler is a plain function with no object to keep state in.
QStringList warnings;

// While installed, this replaces the usual output, so a kept text is seen only where a test
// reports it.
void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // The offscreen platform says what it cannot do; that is not the view's doing.
    if (type != QtDebugMsg && type != QtInfoMsg && !text.startsWith(QLatin1String("This plugin does not support")))
        warnings << text;
}

class ViewWidgets : public test::DemoDatabase {
protected:
    void SetUp() override
    {
        // The database is prepared before the handler is installed, so nothing logged there counts
        // as a view's warning.
        DemoDatabase::SetUp();
        previous = setDialogs(scripted);
        // The list outlives a test, so texts from the one before are dropped.
        warnings.clear();
        oldHandler = qInstallMessageHandler(collect);
    }
    void TearDown() override
    {
        qInstallMessageHandler(oldHandler);
        setDialogs(previous);
    }

    // A shown control over `view`, retrieved with `args`.
    DataWindow* show(const QString& view, const QList<Value>& args = {}, QSize units = { 3000, 1800 })
    {
        // Replacing the window destroys the control of the previous call, so a pointer from an
        // earlier show must not be used after this. The window owns the new control. View and
        // transaction are set before retrieve, which needs both, and events are processed at the
        // end so that layout and painting are done when the caller looks.
        window = std::make_unique<QWidget>();
        auto* dw = new DataWindow(window.get());
        EXPECT_TRUE(dw->setdataobject(view)) << qPrintable(view);
        dw->settransobject(&trans);
        dw->setUnitGeometry(0, 0, units.width(), units.height());
        window->resize(dw->size());
        window->show();
        dw->retrieve(args);
        QApplication::processEvents();
        return dw;
    }
    // A failed query fails the test with the database's error text, but the helper still returns
    // its value, so the caller carries on.
    Value first(const QString& sql)
    {
        Value v;
        EXPECT_EQ(trans.selectValue(sql, {}, &v), 0) << qPrintable(trans.sqlerrtext);
        return v;
    }
    // Null when the column's editor is not a combo box; callers assert on it before use.
    QComboBox* combo(DataWindow* dw, const QString& column)
    {
        return qobject_cast<QComboBox*>(dw->editorWidget(column));
    }

    std::shared_ptr<ScriptedDialogs> scripted = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<Dialogs> previous;
    QtMessageHandler oldHandler = nullptr;
    // Declared last, so it is destroyed before the other members and before the base class.
    std::unique_ptr<QWidget> window;
};

TEST_F(ViewWidgets, EveryViewIsDrawnOverTheDemoDataWithoutAWarning)
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("view-renderings"));
    QDir().mkpath(folder);
    // Keys are looked up rather than written down, so the test does not depend on the ids the demo
    // data was given.
    const Value attendance = first(QStringLiteral("SELECT MIN(\"id\") FROM \"考勤信息\""));
    const Value employee = first(QStringLiteral("SELECT MIN(\"id\") FROM \"员工信息\""));
    const Value year = first(QStringLiteral("SELECT MIN(\"年\") FROM \"考勤信息\""));
    // Limited to the chosen year so that year and month occur together. With rows for November
    // 2023 and January 2024, the smallest month overall would be 1, which 2023 does not have, and
    // the view would come back empty.
    const Value month = first(QStringLiteral("SELECT MIN(\"月\") FROM \"考勤信息\" WHERE \"年\" = ") + year.toString());
    const QList<std::pair<const char*, QList<Value>>> views = {
        { "dw_login", {} },
        { "d_user", {} },
        { "dw_bmwh", {} },
        { "dw_zwwh", {} },
        { "dw_yhwh", {} },
        { "dw_yglb", {} },
        { "d_bm", {} },
        { "d_zw", {} },
        { "dw_yg_xg", { employee } },
        { "dw_yg_add", {} },
        { "dw_kqgl", {} },
        { "d_yg", {} },
        { "dw_qkgl_xg", { attendance } },
        { "d_kqdj", {} },
        { "dw_kqtjt", { year, month } },
        { "dw_gz_js", {} },
        { "dw_gz_pm", {} },
        { "dw_gzb", {} },
        { "d_filter", {} },
        { "dddw_filterlabelcol", {} },
        { "dddw_filtercoldata", {} },
    };
    // Has to be changed together with the list, so that a view cannot drop out unnoticed.
    ASSERT_EQ(views.size(), 21);
    for (const auto& [name, args] : views) {
        const QString view = QString::fromUtf8(name);
        DataWindow* dw = show(view, args);
        // External views take no rows from the database, so without an inserted row there would be
        // no fields to draw.
        if (dw->store().definition()->external() && dw->rowcount() == 0)
            dw->insertrow(0); // a form or a condition row as the windows start them
        QApplication::processEvents();
        const QImage image = dw->grab().toImage();
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_TRUE(image.save(QDir(folder).filePath(view + QStringLiteral(".png")))) << name;
        // Checked and cleared for each view, so a warning is reported under the view that caused
        // it and not again under the next.
        EXPECT_TRUE(warnings.isEmpty()) << name << ": " << qPrintable(warnings.join(QLatin1Char('\n')));
        warnings.clear();
        // External views are left out, since their row came from the test itself.
        if (!dw->store().definition()->external()) {
            EXPECT_GT(dw->rowcount(), 0) << name << ": the demo data fills it";
        }
    }
}

TEST_F(ViewWidgets, AMonthListShowsTheStoredNumberAsItsItem)
{
    const Value id = first(QStringLiteral("SELECT MIN(\"id\") FROM \"考勤信息\""));
    // A single digit makes the stored 4 differ from the shown 04. It is written before show, whose
    // retrieve then reads it.
    ASSERT_EQ(trans.execute(QStringLiteral("UPDATE \"考勤信息\" SET \"月\" = 4 WHERE \"id\" = ?1"), { id }), 0);
    DataWindow* dw = show(QStringLiteral("dw_qkgl_xg"), { id });
    ASSERT_EQ(dw->rowcount(), 1);
    QComboBox* box = combo(dw, QStringLiteral("月"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->objectName(), QStringLiteral("ddlb_yf")); // the list's own name
    EXPECT_EQ(box->currentText(), QStringLiteral("04"));
    // The employee's name, not the stored id.
    QComboBox* who = combo(dw, QStringLiteral("员工号"));
    ASSERT_TRUE(who);
    // The expected name comes from a join on the same record, so no name from the demo data is
    // written into the test.
    const Value name
        = first(QStringLiteral("SELECT b.\"员工姓名\" FROM \"考勤信息\" a JOIN \"员工信息\" b ON a.\"员工号\" = "
                               "b.\"id\" WHERE a.\"id\" = ")
            + id.toString());
    EXPECT_EQ(who->currentText(), name.toString());

    // Opened, the list marks 04; closed without a choice, the item is as it was.
    box->showPopup();
    // One item for each month.
    EXPECT_EQ(box->count(), 12);
    EXPECT_EQ(box->currentText(), QStringLiteral("04"));
    box->hidePopup();
    // accepttext would store whatever the editor now holds, so a selection changed by merely
    // opening the list would show up in the item. It must still be the number 4.
    EXPECT_EQ(dw->accepttext(), 1);
    EXPECT_EQ(dw->getitemnumber(1, QStringLiteral("月")).toLong(), 4);
    EXPECT_EQ(box->currentText(), QStringLiteral("04"));
}

TEST_F(ViewWidgets, ANullDropDownItemShowsEmptyAndStaysNullWhenTheListOpensAndCloses)
{
    struct Case {
        const char* view;
        const char* column;
    };
    const Case cases[] = {
        { "d_kqdj", "员工号" },
        { "d_kqdj", "月" },
        { "dw_login", "name" },
        { "dw_yg_add", "所属职务" },
    };
    for (const Case& c : cases) {
        const QString column = QString::fromUtf8(c.column);
        DataWindow* dw = show(QString::fromUtf8(c.view));
        // Emptied first, so the inserted row is row 1 whether or not retrieve brought any rows.
        dw->reset();
        ASSERT_EQ(dw->insertrow(0), 1);
        // Set explicitly, so the case does not rest on what a new row starts with.
        dw->setitem(1, column, Value());
        dw->setcolumn(column);
        QComboBox* box = combo(dw, column);
        ASSERT_TRUE(box) << c.view << " " << c.column;
        EXPECT_EQ(box->currentText(), QString()) << c.view << " " << c.column;
        box->showPopup();
        EXPECT_GT(box->count(), 0) << c.view << " " << c.column << ": the list offers its items";
        // QComboBox selects the first item when an empty list is filled. That has to be undone for
        // a null item, or accepttext would store a value nobody chose.
        EXPECT_EQ(box->currentIndex(), -1) << c.view << " " << c.column;
        box->hidePopup();
        EXPECT_EQ(box->currentText(), QString()) << c.view << " " << c.column;
        EXPECT_EQ(dw->accepttext(), 1);
        // Null, not an empty string: the two must not be mixed up on the way through the editor.
        EXPECT_TRUE(dw->getitemstring(1, column).isNull()) << c.view << " " << c.column;
    }
}

TEST_F(ViewWidgets, TheLoginsUserListShowsTheChosenUser)
{
    DataWindow* dw = show(QStringLiteral("dw_login"));
    ASSERT_EQ(dw->insertrow(0), 1);
    dw->setcolumn(QStringLiteral("name"));
    QComboBox* box = combo(dw, QStringLiteral("name"));
    ASSERT_TRUE(box);
    box->showPopup();
    ASSERT_GT(box->count(), 0);
    const QString user = box->itemText(0);
    // This only highlights the entry, as the arrow keys do; Return in the popup is what makes the
    // choice.
    box->view()->setCurrentIndex(box->view()->model()->index(0, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_EQ(box->currentText(), user);
    // The column stores a number although the box shows a name, so the choice has to be translated
    // back before it is stored.
    EXPECT_FALSE(dw->getitemnumber(1, QStringLiteral("name")).isNull());
    // Another row and back: shown through the lookup, not from the list.
    dw->insertrow(0);
    // The new second row has no user yet, so an empty box shows that the editor follows the row.
    dw->setrow(2);
    EXPECT_EQ(box->currentText(), QString());
    dw->setrow(1);
    EXPECT_EQ(box->currentText(), user);
}

TEST_F(ViewWidgets, AFormShowsWhatModifyChanges)
{
    const Value id = first(QStringLiteral("SELECT MIN(\"id\") FROM \"员工信息\""));
    DataWindow* dw = show(QStringLiteral("dw_yg_xg"), { id });
    ASSERT_EQ(dw->rowcount(), 1);
    QWidget* form = dw->freeformArea();
    ASSERT_TRUE(form);
    auto* label = form->findChild<QLabel*>(QStringLiteral("员工姓名_t"));
    ASSERT_TRUE(label);

    // An empty result means that modify succeeded; an error would come back as text.
    EXPECT_EQ(dw->modify(QStringLiteral("员工姓名_t.text='姓名:'")), QString());
    EXPECT_EQ(label->text(), QStringLiteral("姓名:"));

    QWidget* name = dw->editorWidget(QStringLiteral("员工姓名"));
    ASSERT_TRUE(name);
    // Asks for the field's own visibility within the form, whether or not the form itself is on
    // screen.
    EXPECT_TRUE(name->isVisibleTo(form));
    dw->modify(QStringLiteral("员工姓名.visible=0"));
    EXPECT_FALSE(name->isVisibleTo(form));
    dw->modify(QStringLiteral("员工姓名.visible=1"));
    EXPECT_TRUE(name->isVisibleTo(form));

    auto* edit = qobject_cast<QLineEdit*>(name);
    ASSERT_TRUE(edit);
    dw->modify(QStringLiteral("员工姓名.protect=1"));
    EXPECT_TRUE(edit->isReadOnly());
    dw->modify(QStringLiteral("员工姓名.protect=0"));
    EXPECT_FALSE(edit->isReadOnly());

    // The sex's radio buttons take new values.
    QWidget* sex = dw->editorWidget(QStringLiteral("性别"));
    ASSERT_TRUE(sex);
    // Each entry is the shown text, ~t and the stored value, with a slash between entries: 男性 is
    // shown for a stored 男.
    dw->modify(QStringLiteral("性别.values='男性~t男/女性~t女'"));
    QStringList texts;
    for (QRadioButton* b : sex->findChildren<QRadioButton*>())
        texts << b->text();
    EXPECT_EQ(texts, (QStringList { QStringLiteral("男性"), QStringLiteral("女性") }));
    // The row still holds its old value, and exactly the button for it must be checked after the
    // change. A stored 男 expects the button 男性.
    const QString stored = dw->getitemstring(1, QStringLiteral("性别")).toString();
    for (QRadioButton* b : sex->findChildren<QRadioButton*>())
        EXPECT_EQ(b->isChecked(), b->text() == stored + QStringLiteral("性"));

    // A format shows at once where the field is not being edited.
    dw->setcolumn(QStringLiteral("员工姓名"));
    auto* wage = qobject_cast<QLineEdit*>(dw->editorWidget(QStringLiteral("工龄")));
    ASSERT_TRUE(wage);
    dw->modify(QStringLiteral("工龄.format='0.00'"));
    // Only the ending is compared, because the number itself comes from the demo data.
    EXPECT_TRUE(wage->text().endsWith(QStringLiteral(".00"))) << qPrintable(wage->text());
}

// Colours close enough to count as the same on screen (text edges are smoothed).
bool near(const QColor& a, const QColor& b, int tolerance = 24)
{
    // The three channel differences are added up, not judged one by one: 10 + 10 + 4 passes the
    // default of 24, 10 + 10 + 5 does not.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= tolerance;
}

// Whether some pixel of `area` in `image` has the colour `ink` (the test's window
// text and black lie far apart, whatever the smoothing).
bool inked(const QImage& image, const QRect& area, const QColor& ink)
{
    // right() and bottom() are the last pixels inside a QRect, hence the inclusive loops. Window
    // text and black are 192 apart in near's sum, so with a tolerance of 60 no pixel can pass for
    // both.
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (near(image.pixelColor(x, y), ink, 60))
                return true;
    return false;
}

// The colour most pixels of `area` have: its background, not its text.
QColor mostly(const QImage& image, const QRect& area)
{
    // Counts exact colours, so smoothed text edges split into many small groups while the even
    // background stays one large group.
    QMap<QRgb, int> counts;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            ++counts[image.pixel(x, y)];
    QRgb most = 0;
    // Starts from a colour that normally has no count, so the first entry replaces it. The
    // comparison is strict and the map is sorted, so on a tie the lower colour value stays. An
    // empty area gives black.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    return QColor(most);
}

// The section of a list whose heading reads `heading`; -1 when none does.
int sectionHeaded(QTableView* table, const QString& heading)
{
    // The whole heading must match; when several sections share a heading, the leftmost index is
    // returned.
    for (int i = 0; i < table->model()->columnCount(); ++i)
        if (table->model()->headerData(i, Qt::Horizontal).toString() == heading)
            return i;
    return -1;
}

// The system colours the views name, set apart from one another and from white and
// black, so that each object shows which one it was drawn with.
class ViewLooks : public ViewWidgets {
protected:
    void SetUp() override
    {
        ViewWidgets::SetUp();
        // The palette belongs to the application, not to a window, so it is kept here and put back
        // for the tests that follow.
        saved = QApplication::palette();
        QPalette p = saved;
        p.setColor(QPalette::WindowText, windowText);
        p.setColor(QPalette::Base, windowBackground);
        QApplication::setPalette(p);
    }
    void TearDown() override
    {
        // The window goes first, so the control does not have to react to the palette being
        // restored.
        window.reset();
        QApplication::setPalette(saved);
        ViewWidgets::TearDown();
    }
    // This and the next three read the palette when called, so they match what the control was
    // drawn with.
    QColor face() const { return QApplication::palette().color(QPalette::Button); }
    QColor light() const { return QApplication::palette().color(QPalette::Light); }
    QColor shadow() const { return QApplication::palette().color(QPalette::Shadow); }
    QColor dark() const { return QApplication::palette().color(QPalette::Dark); }

    // 192 away from black in near's sum, so the two text colours cannot be taken for each other.
    const QColor windowText { 0, 0, 192 };
    // 55 away from white in near's sum, which is more than its default tolerance of 24, so the two
    // backgrounds stay distinct.
    const QColor windowBackground { 255, 255, 200 };
    QPalette saved;
};

TEST_F(ViewLooks, HeadingsStandAtTheirRectanglesWithTheirBackgroundAndBorder)
{
    struct Case {
        const char* view;
        const char* heading;
        Qt::Alignment horizontal;
        enum { White, Face, WindowBackground } back;
        // A raised heading is light on its left edge and in shadow on its right.
        bool raised; // else no border
    };
    const Case cases[] = {
        { "dw_yhwh", "用户名", Qt::AlignHCenter, Case::Face, true },
        { "dw_kqgl", "上班天数", Qt::AlignHCenter, Case::Face, true },
        { "dw_gz_pm", "员工信息 所属职务", Qt::AlignLeft, Case::WindowBackground, false },
        { "dw_gz_pm", "实发工资", Qt::AlignHCenter, Case::Face, true }, // t_1 heads the net pay
        { "dw_gzb", "员工编号", Qt::AlignHCenter, Case::Face, true }, // begins with a line break
        { "d_yg", "员工姓名", Qt::AlignHCenter, Case::White, false },
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.view) + " " + c.heading;
        DataWindow* dw = show(QString::fromUtf8(c.view));
        QTableView* table = dw->tableView();
        ASSERT_TRUE(table) << what;
        auto* model = qobject_cast<DataWindowModel*>(table->model());
        ASSERT_TRUE(model) << what;
        const int section = sectionHeaded(table, QString::fromUtf8(c.heading));
        ASSERT_GE(section, 0) << what << ": the word whole";
        const auto align = model->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
        // The role also carries the vertical alignment, which the mask removes before comparing.
        EXPECT_EQ(align & Qt::AlignHorizontal_Mask, c.horizontal) << what;

        QHeaderView* head = table->horizontalHeader();
        const QImage image = head->grab().toImage();
        // The full height of the header over this section, in the coordinates of the grabbed
        // image. The heading's own rectangle may be smaller and is asked from the model next.
        const QRect band(head->sectionViewportPosition(section), 0, head->sectionSize(section), head->height());
        const QRect area = model->headingArea(section, band);
        ASSERT_TRUE(band.contains(area)) << what << ": inside the header band";
        const QColor back = c.back == Case::Face ? face()
            : c.back == Case::White              ? QColor(Qt::white)
                                                 : windowBackground;
        // Edges are sampled at half height, away from the corners where two border sides meet.
        const int mid = area.center().y();
        if (c.raised) {
            EXPECT_TRUE(near(image.pixelColor(area.left(), mid), light())) << what << ": lit left edge";
            EXPECT_TRUE(near(image.pixelColor(area.right(), mid), shadow())) << what << ": shaded right edge";
            // Three pixels in is past the border but still left of the centred text.
            EXPECT_TRUE(near(image.pixelColor(area.left() + 3, mid), back)) << what << ": its background";
        } else {
            EXPECT_TRUE(near(image.pixelColor(area.left(), mid), back)) << what << ": no edge, its background";
        }
        // When the heading starts at the very top there is no band above it to sample.
        if (area.top() > 0) { // above it, the band in the view's white
            EXPECT_TRUE(near(image.pixelColor(area.center().x(), 0), Qt::white)) << what;
        }
    }
}

TEST_F(ViewLooks, ListItemsStandAtTheirPlacesInTheirColoursAndBorders)
{
    // 员工号 ends at 393 and 上班天数 starts at 402: the space between them stays.
    {
        DataWindow* dw = show(QStringLiteral("dw_gz_js"));
        QTableView* table = dw->tableView();
        ASSERT_TRUE(table);
        const auto* model = static_cast<const DataWindowModel*>(table->model());
        ASSERT_GT(dw->rowcount(), 1);
        const int who = sectionHeaded(table, QStringLiteral("员工号"));
        const int days = sectionHeaded(table, QStringLiteral("上班天数"));
        // The gap is measured between direct neighbours, so no other column may stand between
        // these two.
        ASSERT_EQ(days, who + 1);
        const QRect a = model->itemArea(who, table->visualRect(model->index(1, who)));
        const QRect b = model->itemArea(days, table->visualRect(model->index(1, days)));
        // right() is the item's last pixel, so right() + 1 would be its end. The grid line takes
        // one pixel more, which gives right() + 2 for the designed end at 393.
        EXPECT_EQ(a.right() + 2, units::toPixelsX(9 + 384)); // the grid line takes its last pixel
        EXPECT_EQ(b.left(), units::toPixelsX(402));
        EXPECT_GT(b.left(), a.right() + 1);
        EXPECT_EQ(table->rowHeight(0), units::toPixelsY(88));
        EXPECT_EQ(table->horizontalHeader()->height(), units::toPixelsY(76));
        const QImage image = table->viewport()->grab().toImage();
        // One pixel left of the second item lies in the gap, where neither item may paint.
        EXPECT_TRUE(near(image.pixelColor(b.left() - 1, b.center().y()), Qt::white)) << "the gap shows the view";
    }
    struct Case {
        const char* view;
        // Left empty when the column has no heading to search for; the section is then found
        // through the column filter_eq.
        const char* heading; // the column's
        enum { None, Box } border;
        QColor back; // at the item's left inside its border, away from its text
        QColor ink; // its text
        // The other of the two text colours, which must not appear; finding the right ink alone
        // would not rule out a mixture.
        QColor notInk;
    };
    const Case cases[] = {
        { "dw_yhwh", "权限", Case::Box, Qt::white, windowText, Qt::black },
        { "dw_bmwh", "部门", Case::None, Qt::white, windowText, Qt::black },
        { "dw_gzb", "实发工资", Case::None, windowBackground, windowText, Qt::black }, // the net-pay cell
        { "dw_gzb", "年", Case::None, Qt::white, windowText, Qt::black },
        { "d_filter", "", Case::None, Qt::white, Qt::black, windowText }, // black text
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.view) + " " + c.heading;
        DataWindow* dw = show(QString::fromUtf8(c.view));
        // Two rows are inserted, so that the second can be examined while the editor stands on the
        // first.
        if (dw->rowcount() == 0) { // the condition rows start with one row, its operator set
            dw->insertrow(0);
            dw->insertrow(0);
        }
        ASSERT_GT(dw->rowcount(), 0) << what;
        // A row the editor does not stand on: the second, else a column left of 权限.
        const int row = dw->rowcount() > 1 ? 1 : 0;
        QTableView* table = dw->tableView();
        ASSERT_TRUE(table) << what;
        QApplication::processEvents();
        const auto* model = static_cast<const DataWindowModel*>(table->model());
        // d_filter: the operator column, which holds text in every row.
        const int section = *c.heading ? sectionHeaded(table, QString::fromUtf8(c.heading))
                                       : model->sectionOf(dw->store().columnIndex(QStringLiteral("filter_eq")));
        ASSERT_GE(section, 0) << what;
        const QRect item = model->itemArea(section, table->visualRect(model->index(row, section)));
        const QImage image = table->viewport()->grab().toImage();
        if (c.border == Case::Box) {
            // The middle of each side, so a border missing on one side is noticed.
            const QPoint sides[] = { { item.left(), item.center().y() }, { item.right(), item.center().y() },
                { item.center().x(), item.top() }, { item.center().x(), item.bottom() } };
            for (const QPoint& p : sides)
                EXPECT_TRUE(near(image.pixelColor(p), windowText)) << what << " " << p.x() << "," << p.y();
        }
        // The box is drawn in the window-text colour. Without stepping inside it, inked would find
        // the border and pass even if the text had another colour. One pixel of border and one to
        // spare make 2; without a border 1 is enough.
        const int inset = c.border == Case::Box ? 2 : 1;
        // Taken as the commonest colour, because a single sampled pixel might fall on the text.
        const QColor back = mostly(image, item.adjusted(inset, inset, -inset, -inset));
        EXPECT_TRUE(near(back, c.back)) << what << ": " << qPrintable(back.name());
        EXPECT_TRUE(inked(image, item.adjusted(inset, inset, -inset, -inset), c.ink)) << what << ": its text colour";
        EXPECT_FALSE(inked(image, item.adjusted(inset, inset, -inset, -inset), c.notInk)) << what;
    }
}

TEST_F(ViewLooks, FormLabelsAndFieldsShowTheirBackgroundsAndBorders)
{
    struct Case {
        const char* view;
        const char* column;
        bool lowered; // the field's border, else none
    };
    const Case cases[] = {
        { "dw_yg_xg", "员工编号", true },
        { "dw_yg_xg", "所属职务", true },
        { "dw_qkgl_xg", "月", true },
        { "dw_qkgl_xg", "备注", true },
        { "dw_login", "pwd", true },
    };
    const Value employee = first(QStringLiteral("SELECT MIN(\"id\") FROM \"员工信息\""));
    const Value attendance = first(QStringLiteral("SELECT MIN(\"id\") FROM \"考勤信息\""));
    for (const Case& c : cases) {
        const std::string what = std::string(c.view) + " " + c.column;
        const QString view = QString::fromUtf8(c.view);
        DataWindow* dw = show(view,
            view == QLatin1String("dw_yg_xg")         ? QList<Value> { employee }
                : view == QLatin1String("dw_qkgl_xg") ? QList<Value> { attendance }
                                                      : QList<Value> {});
        // The login view has nothing to retrieve, so it needs a row before its fields can show.
        if (dw->rowcount() == 0)
            dw->insertrow(0);
        QApplication::processEvents();
        QWidget* form = dw->freeformArea();
        ASSERT_TRUE(form) << what;
        const QImage image = form->grab().toImage();
        // The label has no background of its own: the form's button face shows through,
        // and its text is in the window-text colour.
        auto* label = form->findChild<QLabel*>(QString::fromUtf8(c.column) + QStringLiteral("_t"));
        ASSERT_TRUE(label) << what;
        // Used directly as image coordinates, which holds because the label is placed on the form
        // itself.
        const QRect l = label->geometry();
        EXPECT_TRUE(near(mostly(image, l), face())) << what;
        EXPECT_TRUE(inked(image, l, windowText)) << what << ": the label's text colour";
        // The field: white inside a lowered border.
        QWidget* input = dw->editorWidget(QString::fromUtf8(c.column));
        ASSERT_TRUE(input) << what;
        // The border belongs to the widget around the editor, so the parent's rectangle is
        // sampled, not the editor's.
        const QRect f = input->parentWidget()->geometry();
        const int mid = f.center().y();
        // Three pixels are left out on each side so that the border does not count towards the
        // background.
        EXPECT_TRUE(near(mostly(image, f.adjusted(3, 3, -3, -3)), Qt::white)) << what << ": white field";
        if (c.lowered) {
            // The reverse of a raised heading: dark on the left and light on the right make the
            // field look sunken.
            EXPECT_TRUE(near(image.pixelColor(f.left(), mid), dark())) << what << ": shaded left edge";
            EXPECT_TRUE(near(image.pixelColor(f.right(), mid), light())) << what << ": lit right edge";
        }
    }
    // A text wider than its field shows from its start, as long as the field is not edited.
    DataWindow* dw = show(QStringLiteral("dw_yg_xg"), { employee });
    auto* card = qobject_cast<QLineEdit*>(dw->editorWidget(QStringLiteral("工资卡号")));
    ASSERT_TRUE(card);
    // Secures the premise: if the text fitted the field, its start would show anyway and the next
    // check would prove nothing.
    EXPECT_GT(card->fontMetrics().horizontalAdvance(card->text()), card->width());
    // QLineEdit scrolls to keep its cursor in view, so position 0 is what makes the beginning of a
    // long text visible.
    EXPECT_EQ(card->cursorPosition(), 0);
}

} // namespace
} // namespace kelo
