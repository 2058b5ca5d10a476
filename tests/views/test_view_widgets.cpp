// The views as a user sees them through the DataWindow control over the demo data:
// every view drawn without a warning (a PNG of each in the build folder), drop-down
// fields showing the stored value, and the forms following modify.
#include "db/transaction.h"
#include "dw/fixture.h"
#include "setup.h"
#include "support/testutil.h"
#include "ui/datawindow.h"
#include "ui/dialogs.h"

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

QStringList warnings;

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
        DemoDatabase::SetUp();
        previous = setDialogs(scripted);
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
    Value first(const QString& sql)
    {
        Value v;
        EXPECT_EQ(trans.selectValue(sql, {}, &v), 0) << qPrintable(trans.sqlerrtext);
        return v;
    }
    QComboBox* combo(DataWindow* dw, const QString& column)
    {
        return qobject_cast<QComboBox*>(dw->editorWidget(column));
    }

    std::shared_ptr<ScriptedDialogs> scripted = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<Dialogs> previous;
    QtMessageHandler oldHandler = nullptr;
    std::unique_ptr<QWidget> window;
};

TEST_F(ViewWidgets, EveryViewIsDrawnOverTheDemoDataWithoutAWarning)
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("view-renderings"));
    QDir().mkpath(folder);
    const Value attendance = first(QStringLiteral("SELECT MIN(\"id\") FROM \"考勤信息\""));
    const Value employee = first(QStringLiteral("SELECT MIN(\"id\") FROM \"员工信息\""));
    const Value year = first(QStringLiteral("SELECT MIN(\"年\") FROM \"考勤信息\""));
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
    ASSERT_EQ(views.size(), 21);
    for (const auto& [name, args] : views) {
        const QString view = QString::fromUtf8(name);
        DataWindow* dw = show(view, args);
        if (dw->store().definition()->external() && dw->rowcount() == 0)
            dw->insertrow(0); // a form or a condition row as the windows start them
        QApplication::processEvents();
        const QImage image = dw->grab().toImage();
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_TRUE(image.save(QDir(folder).filePath(view + QStringLiteral(".png")))) << name;
        EXPECT_TRUE(warnings.isEmpty()) << name << ": " << qPrintable(warnings.join(QLatin1Char('\n')));
        warnings.clear();
        if (!dw->store().definition()->external()) {
            EXPECT_GT(dw->rowcount(), 0) << name << ": the demo data fills it";
        }
    }
}

TEST_F(ViewWidgets, AMonthListShowsTheStoredNumberAsItsItem)
{
    const Value id = first(QStringLiteral("SELECT MIN(\"id\") FROM \"考勤信息\""));
    ASSERT_EQ(trans.execute(QStringLiteral("UPDATE \"考勤信息\" SET \"月\" = 4 WHERE \"id\" = ?1"), { id }), 0);
    DataWindow* dw = show(QStringLiteral("dw_qkgl_xg"), { id });
    ASSERT_EQ(dw->rowcount(), 1);
    QComboBox* box = combo(dw, QStringLiteral("月"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->currentText(), QStringLiteral("04"));
    // The employee's name, not the stored id.
    QComboBox* who = combo(dw, QStringLiteral("员工号"));
    ASSERT_TRUE(who);
    const Value name
        = first(QStringLiteral("SELECT b.\"员工姓名\" FROM \"考勤信息\" a JOIN \"员工信息\" b ON a.\"员工号\" = "
                               "b.\"id\" WHERE a.\"id\" = ")
            + id.toString());
    EXPECT_EQ(who->currentText(), name.toString());

    // Opened, the list marks 04; closed without a choice, the item is as it was.
    box->showPopup();
    EXPECT_EQ(box->count(), 12);
    EXPECT_EQ(box->currentText(), QStringLiteral("04"));
    box->hidePopup();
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
        dw->reset();
        ASSERT_EQ(dw->insertrow(0), 1);
        dw->setitem(1, column, Value());
        dw->setcolumn(column);
        QComboBox* box = combo(dw, column);
        ASSERT_TRUE(box) << c.view << " " << c.column;
        EXPECT_EQ(box->currentText(), QString()) << c.view << " " << c.column;
        box->showPopup();
        EXPECT_GT(box->count(), 0) << c.view << " " << c.column << ": the list offers its items";
        EXPECT_EQ(box->currentIndex(), -1) << c.view << " " << c.column;
        box->hidePopup();
        EXPECT_EQ(box->currentText(), QString()) << c.view << " " << c.column;
        EXPECT_EQ(dw->accepttext(), 1);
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
    box->view()->setCurrentIndex(box->view()->model()->index(0, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_EQ(box->currentText(), user);
    EXPECT_FALSE(dw->getitemnumber(1, QStringLiteral("name")).isNull());
    // Another row and back: shown through the lookup, not from the list.
    dw->insertrow(0);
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

    EXPECT_EQ(dw->modify(QStringLiteral("员工姓名_t.text='姓名:'")), QString());
    EXPECT_EQ(label->text(), QStringLiteral("姓名:"));

    QWidget* name = dw->editorWidget(QStringLiteral("员工姓名"));
    ASSERT_TRUE(name);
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
    dw->modify(QStringLiteral("性别.values='男性~t男/女性~t女'"));
    QStringList texts;
    for (QRadioButton* b : sex->findChildren<QRadioButton*>())
        texts << b->text();
    EXPECT_EQ(texts, (QStringList { QStringLiteral("男性"), QStringLiteral("女性") }));
    const QString stored = dw->getitemstring(1, QStringLiteral("性别")).toString();
    for (QRadioButton* b : sex->findChildren<QRadioButton*>())
        EXPECT_EQ(b->isChecked(), b->text() == stored + QStringLiteral("性"));

    // A format shows at once where the field is not being edited.
    dw->setcolumn(QStringLiteral("员工姓名"));
    auto* wage = qobject_cast<QLineEdit*>(dw->editorWidget(QStringLiteral("工龄")));
    ASSERT_TRUE(wage);
    dw->modify(QStringLiteral("工龄.format='0.00'"));
    EXPECT_TRUE(wage->text().endsWith(QStringLiteral(".00"))) << qPrintable(wage->text());
}

TEST_F(ViewWidgets, HeadingsAreDrawnAsTheirTextObjects)
{
    struct Case {
        const char* view;
        const char* heading;
        Qt::Alignment horizontal;
        bool buttonFace; // else the view's white background
    };
    const Case cases[] = {
        { "dw_gz_pm", "员工信息 所属职务", Qt::AlignLeft, false }, { "dw_gz_pm", "上班天数", Qt::AlignHCenter, true },
        { "dw_gz_pm", "实发工资", Qt::AlignHCenter, true }, // t_1 heads the net pay
        { "dw_yhwh", "用户名", Qt::AlignHCenter, true },
        { "dw_gzb", "员工编号", Qt::AlignHCenter, true }, // begins with a line break
    };
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (const Case& c : cases) {
        DataWindow* dw = show(QString::fromUtf8(c.view));
        QTableView* table = dw->tableView();
        ASSERT_TRUE(table) << c.view;
        QAbstractItemModel* model = table->model();
        int section = -1;
        for (int i = 0; i < model->columnCount(); ++i)
            if (model->headerData(i, Qt::Horizontal).toString() == QString::fromUtf8(c.heading))
                section = i;
        ASSERT_GE(section, 0) << c.view << " " << c.heading << ": the word whole";
        const auto align = model->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
        EXPECT_EQ(align & Qt::AlignHorizontal_Mask, c.horizontal) << c.view << " " << c.heading;

        // The colour a user sees at the heading's rectangle.
        QHeaderView* head = table->horizontalHeader();
        const QImage image = head->grab().toImage();
        // The colour most pixels of the heading have: its background, not its text or edge.
        QMap<QRgb, int> counts;
        const int left = head->sectionViewportPosition(section);
        for (int x = left; x < left + head->sectionSize(section); ++x)
            for (int y = 0; y < image.height(); ++y)
                ++counts[image.pixel(x, y)];
        QRgb most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(most))
                most = it.key();
        const QColor seen(most);
        const QColor expected = c.buttonFace ? face : QColor(Qt::white);
        EXPECT_LE(std::abs(seen.red() - expected.red()) + std::abs(seen.green() - expected.green())
                + std::abs(seen.blue() - expected.blue()),
            40)
            << c.view << " " << c.heading << ": " << qPrintable(seen.name()) << " for " << qPrintable(expected.name());
    }
}

TEST_F(ViewWidgets, UserCellsHaveABoxAround)
{
    DataWindow* dw = show(QStringLiteral("dw_yhwh"));
    ASSERT_GT(dw->rowcount(), 0);
    dw->setcolumn(QStringLiteral("用户名")); // the editor stands over that cell, not over 权限
    QTableView* table = dw->tableView();
    ASSERT_TRUE(table);
    QApplication::processEvents();
    const QImage image = table->viewport()->grab().toImage();
    int section = -1;
    for (int i = 0; i < table->model()->columnCount(); ++i)
        if (table->model()->headerData(i, Qt::Horizontal).toString() == QStringLiteral("权限"))
            section = i;
    ASSERT_GE(section, 0);
    const QRect cell = table->visualRect(table->model()->index(0, section));
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    // Its four sides, just inside the cell: the box the view gives the column.
    const QPoint sides[] = { { cell.left() + 1, cell.center().y() }, { cell.right() - 2, cell.center().y() },
        { cell.center().x(), cell.top() + 1 }, { cell.center().x(), cell.bottom() - 2 } };
    for (const QPoint& p : sides)
        EXPECT_EQ(image.pixelColor(p), ink) << p.x() << "," << p.y();
    // Inside, away from the text, the cell's own background.
    EXPECT_NE(image.pixelColor(cell.right() - 6, cell.top() + 4), ink);
}

} // namespace
} // namespace kelo
