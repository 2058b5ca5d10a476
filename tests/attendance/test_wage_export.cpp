// "导出" of the wage table: the month shown, with the net pay, as an Excel sheet.
#include "attendance_fixture.h"

#include "attendance/w_gzb.h"
#include "dw/export.h"
#include "ui/datawindow.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace kelo::test {
namespace {

// Clicks the real export button and lets the scripted dialogs answer, so a test sees both the
// prompts and the file written.
class WageExport : public AttendanceTest {
protected:
    void SetUp() override
    {
        AttendanceTest::SetUp();
        registerExportWriters();
        choose(QStringLiteral("m_工资表"));
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use w_gzb
        // without checking it again.
        ASSERT_NE(w_gzb, nullptr);
    }
    void exportTo(const QString& path)
    {
        // The path must be queued before the click, because mouseClick runs the button's handler
        // before it returns.
        scripted->savePaths = { path };
        QTest::mouseClick(w_gzb->cb_3, Qt::LeftButton);
    }
};

TEST_F(WageExport, BeforeGeneratingThereIsNothingToExport)
{
    exportTo(home.file(QStringLiteral("gz.xls")));
    ASSERT_EQ(scripted->messages.size(), 1);
    EXPECT_EQ(scripted->messages[0].text, QStringLiteral("当前没有可以导出的数据"));
    // The refusal comes before the save dialog is opened, so the queued path stays unused.
    EXPECT_TRUE(scripted->saves.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("gz.xls"))));
}

TEST_F(WageExport, TheMonthShownIsWrittenWithItsNetPayAsNumbers)
{
    pick(w_gzb->ddlb_1, w_gzb->ddlb_2, 2011, 1);
    QTest::mouseClick(w_gzb->cb_1, Qt::LeftButton);
    DataWindow& dw = *w_gzb->dw_1;
    // An empty month would be refused like an ungenerated one, and the checks below would have no
    // rows to compare.
    ASSERT_GT(dw.rowcount(), 0);
    exportTo(home.file(QStringLiteral("gz.xls")));
    EXPECT_TRUE(scripted->messages.isEmpty());

    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import json, sys, xlrd\n"
                           "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                           "json.dump([[[c.ctype, c.value] for c in s.row(r)] for r in range(s.nrows)], sys.stdout)\n"),
            home.file(QStringLiteral("gz.xls")) });
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    // One heading row plus one line for each row of the table.
    ASSERT_EQ(rows.size(), dw.rowcount() + 1);
    QStringList headings;
    for (const QJsonValue& cell : rows[0].toArray())
        headings << cell[1].toString();
    // The hidden key stays out; the line breaks before the headings are gone.
    EXPECT_EQ(headings,
        QStringList({ "年", "月", "员工编号", "员工姓名", "工资卡号", "上班天数", "职务工资", " 工龄", "实发工资" }));
    // The heading sits at index 0, so table row 1, counted from one, is rows[1] and needs no
    // shift.
    for (long row = 1; row <= dw.rowcount(); ++row) {
        // Each cell is a pair of xlrd type and value: line[1][1] is the value in the month column,
        // line[8][0] the type of the net pay.
        const QJsonArray line = rows[static_cast<int>(row)].toArray();
        ASSERT_EQ(line.size(), 9);
        EXPECT_EQ(line[1][1].toDouble(), 1);
        EXPECT_EQ(line[3][1].toString(), dw.getitemstring(row, QStringLiteral("员工信息_员工姓名")).toString());
        // The net pay as the table shows it, a number cell.
        EXPECT_EQ(line[8][0].toInt(), 2);
        // Both sides are compared as text with two places, since the cell may hold more digits
        // than the table shows.
        EXPECT_EQ(QString::number(line[8][1].toDouble(), 'f', 2),
            dw.describe(QStringLiteral("Evaluate('string(compute_1, \"0.00\")', %1)").arg(row)))
            << row;
    }
}

} // namespace
} // namespace kelo::test
