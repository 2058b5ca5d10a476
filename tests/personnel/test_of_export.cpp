// "导出" of the employee list, driven as a clerk uses it: the save dialog and the
// message boxes answered by the scripted dialogs.
#include "personnel_fixture.h"

#include "dw/export.h"
#include "personnel/w_yggl.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace kelo::test {
namespace {

// Label and pattern alternate, separated by commas, four pairs in all. The dialog's filter is
// compared with this whole string, so the order of the pairs counts as well as their text.
const QString kFilter
    = QStringLiteral("PSR报表文件(*.psr),*.psr,文本文件(*.txt),*.txt,网页文件(*.htm),*.htm,Excel电子表格(*.xls),*.xls");
// Compared character for character with the message box, so the places where words run together
// are part of the expected text.
const QString kSaveReport = QStringLiteral("The type of file saved is identified by the extension.Use'.psr'"
                                           "forPSReport,'.txt'forText,'.htm'for HTML Table,or'.xls'for Excel5");

class Export : public PersonnelTest {
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        registerExportWriters();
        choose(QStringLiteral("m_员工信息管理"));
        ASSERT_NE(w_yggl, nullptr);
        list = w_yggl;
        // Tests below write to rows 1 and 2 by number and need a filter that hides some rows but
        // not all, so a nearly empty list must stop the test here.
        ASSERT_GT(list->dw_1->rowcount(), 3);
    }
    // Presses "导出" with the save dialog giving back `path` ("" = cancelled).
    void exportTo(const QString& path)
    {
        // Assigned, not appended: a path left unused by a click that opened no dialog cannot be
        // given to the next click.
        scripted->savePaths = { path };
        QTest::mouseClick(list->cb_3, Qt::LeftButton);
    }
    // A file that cannot be opened reads as an empty array. Since the callers look for a non-empty
    // beginning or for lines, a missing file fails their checks.
    QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The word "class" is needed because the global variable w_yggl, used in SetUp, hides the
    // class of the same name.
    class w_yggl* list = nullptr;
};

TEST_F(Export, AnEmptyListSaysSoAndOpensNoDialog)
{
    // There are two routes to an empty list: a condition that no row meets, and a reset of the
    // list when the filter is empty. Both must give the same message.
    for (const QString& filter : { QStringLiteral("1 = 2"), QStringLiteral("") }) {
        list->dw_1->setfilter(filter);
        list->dw_1->filter();
        if (filter.isEmpty())
            list->dw_1->reset();
        exportTo(home.file(QStringLiteral("none.txt")));
        ASSERT_EQ(scripted->messages.size(), 1);
        EXPECT_EQ(scripted->messages[0].title, QStringLiteral("错误"));
        EXPECT_EQ(scripted->messages[0].text, QStringLiteral("当前没有可以导出的数据"));
        EXPECT_EQ(scripted->messages[0].icon, Icon::Exclamation);
        EXPECT_EQ(scripted->messages[0].buttons, Buttons::OK);
        // The emptiness check has to come before the dialog, so the scripted path stays unused and
        // no file appears.
        EXPECT_TRUE(scripted->saves.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("none.txt"))));
        scripted->messages.clear();
    }
}

// A save dialog that gives back a path of blanks.
class BlankPathDialogs : public ScriptedDialogs {
public:
    // Returns 1, the value for an accepted dialog, although the path is only blanks, so the caller
    // cannot rely on the return value alone. The call is recorded as in the other scripted
    // dialogs, which lets the test see that the dialog did open.
    int getfilesavename(const QString& title, QString& pathname, QString& filename, const QString& extension,
        const QString& filter) override
    {
        saves.append({ title, extension, filter });
        pathname = filename = QStringLiteral("   ");
        return 1;
    }
};

TEST_F(Export, TheDialogOffersTheFourTypesAndACancelEndsSilently)
{
    exportTo(QString());
    ASSERT_EQ(scripted->saves.size(), 1);
    EXPECT_EQ(scripted->saves[0].title, QStringLiteral("数据另存"));
    EXPECT_EQ(scripted->saves[0].extension, QStringLiteral("psr"));
    EXPECT_EQ(scripted->saves[0].filter, kFilter);
    EXPECT_TRUE(scripted->messages.isEmpty());

    // Taken just before the click and including hidden files, so a file with a blank name or a
    // leftover temporary one would show up as a difference.
    const QStringList files = QDir(home.path()).entryList(QDir::Files | QDir::Hidden);
    auto blank = std::make_shared<BlankPathDialogs>();
    // setDialogs hands back the dialogs it replaces. They are put back right after the click,
    // before any check, so the fixture's own dialogs are in place for whatever follows.
    const std::shared_ptr<Dialogs> before = setDialogs(blank);
    QTest::mouseClick(list->cb_3, Qt::LeftButton);
    setDialogs(before);
    EXPECT_EQ(blank->saves.size(), 1);
    EXPECT_TRUE(blank->messages.isEmpty());
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), files);
}

TEST_F(Export, TheLastThreeCharactersOfThePathChooseTheFormatInAnyCase)
{
    struct Case {
        const char* file;
        QByteArray begins; // nothing written when empty
        const char* written = nullptr; // the file written, when not `file`
    };
    // The extension is judged by three characters, not by what follows the dot: "i.html" ends in
    // "tml", "j.xlsx" in "lsx" and "k.doc" in "doc", so all three are refused. "noextension" would
    // end in "ion", but ".psr" is added before the format is chosen, so it is written as a report.
    const Case cases[] = {
        { "a.psr", "{\"kelo-report\":1" },
        { "b.PSR", "{\"kelo-report\":1" },
        { "c.txt", "员工编号\t员工姓名\t性别\t工龄\t所属职务\t部门\t工资卡号\r\n" },
        { "d.TXT", "员工编号\t" },
        { "e.Txt", "员工编号\t" },
        { "f.htm", "<!DOCTYPE html>" },
        { "g.xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" }, // a compound file
        { "h.Xls", "\xD0\xCF\x11\xE0" },
        { "i.html", {} },
        { "j.xlsx", {} },
        { "k.doc", {} },
        // The dialog adds the default extension to a name without one.
        { "noextension", "{\"kelo-report\":1", "noextension.psr" },
    };
    for (const Case& c : cases) {
        const QString path = home.file(QString::fromUtf8(c.file));
        exportTo(path);
        if (c.begins.isEmpty()) {
            // Must be an ASSERT, because the next lines read messages[0].
            ASSERT_EQ(scripted->messages.size(), 1) << c.file;
            EXPECT_EQ(scripted->messages[0].title, QStringLiteral("SaveReport"));
            EXPECT_EQ(scripted->messages[0].text, kSaveReport);
            EXPECT_EQ(scripted->messages[0].icon, Icon::Exclamation);
            EXPECT_FALSE(QFileInfo::exists(path)) << c.file;
        } else {
            // A successful export shows nothing.
            EXPECT_TRUE(scripted->messages.isEmpty()) << c.file;
            EXPECT_TRUE(read(c.written ? home.file(QString::fromUtf8(c.written)) : path).startsWith(c.begins))
                << c.file;
        }
        // Each case counts messages from zero, so a refusal must not carry over to the next file.
        scripted->messages.clear();
    }
}

TEST_F(Export, AFilteredListWritesItsShownRowsWithPositionsAndDepartmentsByName)
{
    list->dw_1->setfilter(QStringLiteral("性别 = '女'"));
    list->dw_1->filter();
    const long shown = list->dw_1->rowcount();
    ASSERT_GT(shown, 0);
    // Unless the filter hides at least one row, the test could not tell an export of the shown
    // rows from one of all rows.
    ASSERT_LT(shown, count(QStringLiteral("SELECT count(*) FROM \"员工信息\"")));
    exportTo(home.file(QStringLiteral("women.txt")));
    EXPECT_TRUE(scripted->messages.isEmpty());
    QStringList lines = QString::fromUtf8(read(home.file(QStringLiteral("women.txt")))).split(QStringLiteral("\r\n"));
    // Every line ends in CR LF, the last one too, so splitting leaves one empty piece at the end.
    // Taking it off leaves the heading and one line for each shown row.
    ASSERT_EQ(lines.takeLast(), QString());
    ASSERT_EQ(lines.size(), shown + 1);
    long named = 0;
    for (long row = 1; row <= shown; ++row) {
        // The heading is lines[0], so the 1-based row number is also the index of its line.
        const QStringList f = lines[static_cast<int>(row)].split(QLatin1Char('\t'));
        ASSERT_EQ(f.size(), 7);
        EXPECT_EQ(f[1], list->dw_1->getitemstring(row, QStringLiteral("员工姓名")).toString());
        EXPECT_EQ(f[2], QStringLiteral("女"));
        // A position or department is written by name; one whose row is gone as the
        // list shows it.
        const struct {
            // Counted from 0 within the seven fields of a line: 4 is the fifth heading, 所属职务, and
            // 5 the sixth, 部门.
            int field;
            const char* column;
            const char* sql;
        } lookups[] = { { 4, "所属职务", "SELECT \"职务\" FROM \"职务信息\" WHERE id = ?1" },
            { 5, "部门", "SELECT \"部门\" FROM \"部门信息\" WHERE id = ?1" } };
        for (const auto& l : lookups) {
            const QString column = QString::fromUtf8(l.column);
            Value name;
            if (sqlca->selectValue(QString::fromUtf8(l.sql), { list->dw_1->getitemnumber(row, column) }, &name) == 0) {
                EXPECT_EQ(f[l.field], name.toString());
                ++named;
            } else {
                EXPECT_EQ(f[l.field], list->dw_1->store().lookupdisplay(row, list->dw_1->store().columnIndex(column)));
            }
            sqlca->commit();
        }
    }
    // One column alone can add at most one per row, so with 5 rows a count of 6 needs both.
    // Exceeding the row count therefore proves that positions and departments were each found by
    // name at least once.
    EXPECT_GT(named, shown);
}

TEST_F(Export, AFailedSaveShowsTheFileAndTheReasonAndLeavesNoFile)
{
    // A plain file stands where the paths below need a directory, so "plain/list.psr" and the
    // others cannot be created, whichever writer is used.
    QFile plain(home.file(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const char* kind : { "psr", "txt", "htm", "xls" }) {
        const QString path = home.file(QStringLiteral("plain/list.") + QLatin1String(kind));
        exportTo(path);
        ASSERT_EQ(scripted->messages.size(), 1) << kind;
        EXPECT_EQ(scripted->messages[0].title, QStringLiteral("错误"));
        EXPECT_TRUE(
            scripted->messages[0].text.startsWith(QStringLiteral("文件“") + path + QStringLiteral("”没有保存:")))
            << scripted->messages[0].text.toStdString();
        // The fixed text around the path is 9 characters long, so a length above path + 10 means
        // at least 2 characters of reason.
        EXPECT_GT(scripted->messages[0].text.size(), path.size() + 10) << "a reason follows";
        EXPECT_FALSE(QFileInfo::exists(path));
        scripted->messages.clear();
    }
}

TEST_F(Export, AnExcelFileThatCannotHoldANameSaysHowManyCellsChanged)
{
    // Two cells are spoiled, one with three Hangul letters and one with a single emoji. The notice
    // must say 2, since it counts cells and not characters.
    list->dw_1->store().setitem(1, QStringLiteral("员工姓名"), Value::string(QStringLiteral("김철수")));
    list->dw_1->store().setitem(2, QStringLiteral("工资卡号"), Value::string(QStringLiteral("😀")));
    exportTo(home.file(QStringLiteral("odd.xls")));
    ASSERT_EQ(scripted->messages.size(), 1);
    EXPECT_EQ(scripted->messages[0].title, QStringLiteral("提示"));
    EXPECT_TRUE(scripted->messages[0].text.contains(QStringLiteral("2个单元格")))
        << scripted->messages[0].text.toStdString();
    // The notice is a warning and not a refusal: the file is written all the same.
    EXPECT_TRUE(QFileInfo(home.file(QStringLiteral("odd.xls"))).isFile());
    // The same list as text keeps every character and warns of nothing.
    scripted->messages.clear();
    exportTo(home.file(QStringLiteral("odd.txt")));
    EXPECT_TRUE(scripted->messages.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(read(home.file(QStringLiteral("odd.txt")))).contains(QStringLiteral("김철수")));
}

} // namespace
} // namespace kelo::test
