/*
 * Checks the set-up that creates kelo.db with its tables and first user, the settings and the
 * background picture. The Setup cases call the library in-process, mostly with options from
 * quick(), while the SetupTool cases start the built program and judge it by exit code, output and
 * the files it leaves. Each test works in a temporary home folder of its own, and many then open
 * the new database through a fresh Transaction to see what was really stored. Cases that need a
 * rival connection or a terminal make one with SQLite or a pseudo-terminal. Connections have to be
 * closed before a forced replacement, because an open database is refused.
 */
#include "setup.h"

#include "db/transaction.h"
#include "sys/settings.h"

#include "support/testutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using kelo::Transaction;
using kelo::Value;
using kelo::setup::SetupOptions;

// The smallest useful options: a given password, so none is generated, and the lowest hash
// strength. User, demo and force keep their defaults, and tests change what they need on the copy
// they get.
SetupOptions quick(const QString& folder)
{
    SetupOptions o;
    o.folder = folder;
    o.password = QStringLiteral("Geheim 1");
    o.strength = kelo::password::Strength::Minimum;
    return o;
}

// Uses EXPECT because ASSERT cannot leave a function that returns a value. A failed query is
// recorded with its SQL error, and the caller still gets a number.
std::int32_t count(Transaction& db, const QString& sql)
{
    Value n;
    EXPECT_EQ(db.selectValue(sql, {}, &n), 0) << qPrintable(db.sqlerrtext);
    return n.toLong();
}

// The pattern needs a dot after kelo.db, so it finds kelo.db.tmp-Ab12Cd but neither kelo.db itself
// nor SQLite's kelo.db-wal. Hidden files are included.
QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral("kelo.db.*") }, QDir::Files | QDir::Hidden);
}

TEST(Setup, CreatesDatabaseUserSettingsAndPicture)
{
    // Declared first and so destroyed last, after the Transaction that works on a file inside it.
    kelo::test::TempHome home;
    SetupOptions o = quick(home.file("inst"));
    o.user = QStringLiteral("张三");
    const auto r = kelo::setup::createDatabase(o);
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    // A generated password is reported only when none was given.
    EXPECT_TRUE(r.generatedPassword.isEmpty());
    EXPECT_EQ(r.databasePath, home.file("inst/kelo.db"));
    EXPECT_TRUE(leftovers(home.file("inst")).isEmpty());
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(r.databasePath).constData(), &st), 0);
    // The mask drops the file type bits. The remaining 0600 means that the owner alone may read
    // and write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    Transaction db;
    ASSERT_EQ(db.connectFile(r.databasePath), 0) << qPrintable(db.sqlerrtext);
    QList<QList<Value>> users;
    ASSERT_EQ(db.execute(QStringLiteral("SELECT \"用户名\", \"密码\", \"权限\" FROM \"用户\""), {}, &users), 0);
    // An ASSERT, because the lines below index the first row.
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0][0], Value::string("张三"));
    EXPECT_EQ(users[0][2], Value::string("管理员"));
    const QString stored = users[0][1].toString();
    EXPECT_NE(stored, "Geheim 1");
    EXPECT_TRUE(kelo::password::matches(QString("Geheim 1"), stored));
    EXPECT_FALSE(kelo::password::matches(QString("geheim 1"), stored));
    for (const char* table : { "部门信息", "职务信息", "员工信息", "考勤信息" })
        EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString::fromUtf8(table))), 0);

    const kelo::Settings s = kelo::Settings::load();
    EXPECT_TRUE(QFileInfo::exists(kelo::Settings::defaultPath()));
    EXPECT_EQ(s.databasePassword, "sql");
    // Decoding it as a BMP shows more than that a file of this name exists.
    const QImage picture(home.file("inst/bj.bmp"), "BMP");
    EXPECT_EQ(picture.size(), QSize(800, 600));
}

// Inserts a row of nothing but NULLs into each table, leaving out id. The insert must succeed and
// SQLite must assign the key.
TEST(Setup, EveryColumnButTheKeyAcceptsEmptyAndKeysAreAssigned)
{
    kelo::test::TempHome home;
    const auto r = kelo::setup::createDatabase(quick(home.path()));
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    Transaction db;
    ASSERT_EQ(db.connectFile(r.databasePath), 0);
    const char* inserts[] = {
        "INSERT INTO \"部门信息\" (\"部门\") VALUES (NULL)",
        "INSERT INTO \"职务信息\" (\"职务\", \"职务工资\") VALUES (NULL, NULL)",
        "INSERT INTO \"员工信息\" (\"员工编号\", \"员工姓名\", \"性别\", \"工龄\", \"所属职务\", \"部门\", "
        "\"工资卡号\") "
        "VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
        "INSERT INTO \"考勤信息\" (\"员工号\", \"上班天数\", \"迟到\", \"请假\", \"备注\", \"年\", \"月\", \"工资\") "
        "VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
        "INSERT INTO \"用户\" (\"用户名\", \"密码\", \"权限\") VALUES (NULL, NULL, NULL)",
    };
    for (const char* sql : inserts) {
        ASSERT_EQ(db.execute(QString::fromUtf8(sql), {}), 0) << sql << qPrintable(db.sqlerrtext);
        EXPECT_GT(db.lastInsertRowId(), 0);
    }
    // A deleted row's key is not handed to the next row.
    const std::int64_t last = db.lastInsertRowId();
    ASSERT_EQ(
        db.execute(QStringLiteral("DELETE FROM \"用户\" WHERE \"id\" = ?1"), { Value::fromLong(std::int32_t(last)) }),
        0);
    ASSERT_EQ(db.execute(QString::fromUtf8(inserts[4]), {}), 0);
    // If the deleted row had id 2, the next must get 3. A plain SQLite integer key would hand out
    // 2 again, since the deleted row held the largest one.
    EXPECT_EQ(db.lastInsertRowId(), last + 1);
}

TEST(Setup, RefusesAnExistingDatabaseUnlessForced)
{
    kelo::test::TempHome home;
    SetupOptions o = quick(home.path());
    ASSERT_TRUE(kelo::setup::createDatabase(o).ok);
    {
        // The block ends the connection before createDatabase runs again, so the refusal is about
        // the existing file and not about an open one.
        Transaction db;
        ASSERT_EQ(db.connectFile(home.file("kelo.db")), 0);
        // This row marks the old database: it must still be counted after the refusal and be gone
        // after the forced run.
        ASSERT_EQ(db.execute(QStringLiteral("INSERT INTO \"部门信息\" (\"部门\") VALUES ('旧')"), {}), 0);
        ASSERT_EQ(db.commit(), 0);
    }
    const auto refused = kelo::setup::createDatabase(o);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains("--force")) << qPrintable(refused.error);
    EXPECT_TRUE(refused.generatedPassword.isEmpty());
    {
        Transaction db;
        ASSERT_EQ(db.connectFile(home.file("kelo.db")), 0);
        EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM \"部门信息\"")), 1);
    }

    o.force = true;
    // Without a password createDatabase makes one up and returns it, here of 12 characters.
    o.password.reset();
    const auto replaced = kelo::setup::createDatabase(o);
    ASSERT_TRUE(replaced.ok) << qPrintable(replaced.error);
    EXPECT_EQ(replaced.generatedPassword.size(), 12);
    Transaction db;
    ASSERT_EQ(db.connectFile(home.file("kelo.db")), 0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM \"部门信息\"")), 0);
    Value stored;
    ASSERT_EQ(db.selectValue(QStringLiteral("SELECT \"密码\" FROM \"用户\""), {}, &stored), 0);
    // The password handed back must be the one whose hash was stored, or nobody could log in.
    EXPECT_TRUE(kelo::password::matches(replaced.generatedPassword, stored.toString()));
    EXPECT_TRUE(leftovers(home.path()).isEmpty());
}

TEST(Setup, FailureLeavesNoTemporaryFileAndKeepsWhatWasThere)
{
    kelo::test::TempHome home;
    // kelo.db is a folder: nothing can be moved onto it.
    ASSERT_TRUE(QDir().mkpath(home.file("kelo.db/inside")));
    SetupOptions o = quick(home.path());
    // Without force the run would be refused because kelo.db exists; with it the run gets further
    // and has to tidy up after failing.
    o.force = true;
    o.demo = true;
    const auto r = kelo::setup::createDatabase(o);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(leftovers(home.path()).isEmpty()) << qPrintable(leftovers(home.path()).join(' '));
    EXPECT_TRUE(QFileInfo(home.file("kelo.db/inside")).isDir());
}

TEST(Setup, KeepsExistingPictureAndSettings)
{
    kelo::test::TempHome home;
    QFile picture(home.file("bj.bmp"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    // These four bytes are no BMP at all and still must stay. The next test's file differs in that
    // it begins like a picture the set-up has drawn.
    picture.write("mine");
    picture.close();
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    ASSERT_TRUE((kelo::Settings { "abc", "http://m" }).save());
    ASSERT_TRUE(kelo::setup::createDatabase(quick(home.path())).ok);
    EXPECT_EQ(QFileInfo(home.file("bj.bmp")).size(), 4);
    EXPECT_EQ(kelo::Settings::load().databasePassword, "abc");
}

TEST(Setup, ACutOffPictureOfAnEarlierRunIsDrawnAgain)
{
    kelo::test::TempHome home;
    // A complete picture drawn by the same function gives the size to compare with at the end.
    ASSERT_TRUE(kelo::setup::writeBackgroundPicture(home.file("whole.bmp")));
    QFile whole(home.file("whole.bmp"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile cut(home.file("bj.bmp"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The first third keeps the BMP header, so the file looks like a picture until its length or
    // pixels are checked.
    cut.write(whole.read(whole.size() / 3)); // as a full disk left it
    // Closing writes out buffered bytes, so that createDatabase meets the cut-off file as
    // intended.
    cut.close();
    ASSERT_TRUE(kelo::setup::createDatabase(quick(home.path())).ok);
    EXPECT_EQ(QFileInfo(home.file("bj.bmp")).size(), whole.size());
}

TEST(Setup, DemoDataIsPlausible)
{
    kelo::test::TempHome home;
    SetupOptions o = quick(home.path());
    o.demo = true;
    ASSERT_TRUE(kelo::setup::createDatabase(o).ok);
    Transaction db;
    ASSERT_EQ(db.connectFile(home.file("kelo.db")), 0);
    const std::int32_t departments = count(db, QStringLiteral("SELECT count(*) FROM \"部门信息\""));
    const std::int32_t positions = count(db, QStringLiteral("SELECT count(*) FROM \"职务信息\""));
    const std::int32_t employees = count(db, QStringLiteral("SELECT count(*) FROM \"员工信息\""));
    // Lower bounds only, so the demo may grow; the table below holds the exact figures.
    EXPECT_GE(departments, 3);
    EXPECT_GE(positions, 4);
    EXPECT_GE(employees, 15);
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM \"用户\"")), 1);

    // Each entry is a counting query with its exact result. Year * 100 + month turns January 2011
    // into 201101, so the months up to 201206 are 12 of 2011 and 6 of 2012, 18 in all. One
    // employee has no attendance and one has between 1 and 17 months. NOT IN is not true for NULL,
    // so a missing department would not be counted as an invalid one.
    const struct {
        const char* what;
        const char* sql;
        std::int32_t expected;
    } checks[] = {
        { "employees whose position was removed",
            "SELECT count(*) FROM \"员工信息\" e WHERE e.\"所属职务\" NOT IN (SELECT \"id\" FROM \"职务信息\")", 2 },
        { "employees without a valid department",
            "SELECT count(*) FROM \"员工信息\" e WHERE e.\"部门\" NOT IN (SELECT \"id\" FROM \"部门信息\")", 0 },
        { "employees with an odd sex", "SELECT count(*) FROM \"员工信息\" WHERE \"性别\" NOT IN ('男', '女')", 0 },
        { "attendance of unknown employees",
            "SELECT count(*) FROM \"考勤信息\" WHERE \"员工号\" NOT IN (SELECT \"id\" FROM \"员工信息\")", 0 },
        { "implausible attendance",
            "SELECT count(*) FROM \"考勤信息\" WHERE \"上班天数\" NOT BETWEEN 20 AND 30 OR \"迟到\" NOT BETWEEN 0 AND "
            "3 "
            "OR \"请假\" NOT BETWEEN 0 AND 3 OR \"月\" NOT BETWEEN 1 AND 12 OR \"年\" NOT IN (2011, 2012)",
            0 },
        { "wages already filled", "SELECT count(*) FROM \"考勤信息\" WHERE \"工资\" IS NOT NULL", 0 },
        { "employees without attendance",
            "SELECT count(*) FROM \"员工信息\" WHERE \"id\" NOT IN (SELECT \"员工号\" FROM \"考勤信息\")", 1 },
        { "months covered, January 2011 to June 2012",
            "SELECT count(DISTINCT \"年\" * 100 + \"月\") FROM \"考勤信息\" WHERE \"年\" * 100 + \"月\" BETWEEN 201101 "
            "AND "
            "201206",
            18 },
        { "months the wage windows see",
            "SELECT count(DISTINCT a.\"年\" * 100 + a.\"月\") FROM \"考勤信息\" a JOIN \"员工信息\" b ON a.\"员工号\" "
            "= "
            "b.\"id\" JOIN \"职务信息\" c ON b.\"所属职务\" = c.\"id\"",
            18 },
        { "employees with part of the months",
            "SELECT count(*) FROM (SELECT \"员工号\" FROM \"考勤信息\" GROUP BY "
            "\"员工号\" HAVING count(*) BETWEEN 1 AND 17)",
            1 },
        { "years covered", "SELECT count(DISTINCT \"年\") FROM \"考勤信息\"", 2 },
        { "manager wage", "SELECT count(*) FROM \"职务信息\" WHERE \"职务\" = '经理' AND \"职务工资\" = 5000", 1 },
    };
    // EXPECT lets the remaining checks run after a failure, and the text in what tells which rule
    // was broken.
    for (const auto& c : checks)
        EXPECT_EQ(count(db, QString::fromUtf8(c.sql)), c.expected) << c.what;
    EXPECT_GT(count(db, QStringLiteral("SELECT count(*) FROM \"考勤信息\" WHERE \"备注\" IS NOT NULL")), 0);
}

// The real tool, its password on standard input.
class SetupTool : public ::testing::Test {
protected:
    // From KELO_BINARY_DIR, else beside this test binary's folder in the same build.
    QString tool() const
    {
        QString build = qEnvironmentVariable("KELO_BINARY_DIR");
        if (build.isEmpty())
            build = QCoreApplication::applicationDirPath() + "/..";
        return build + "/tools/setup/kelo-setup";
    }

    int run(const QStringList& args, const QByteArray& input, QByteArray* out = nullptr, QByteArray* err = nullptr)
    {
        return runProgram(tool(), args, input, out, err);
    }

    // Runs a program in the temporary home and gives back its exit code. Negative results stand
    // apart from real codes: -100 if it did not start, -101 if it was not done after 60 seconds,
    // -102 if it crashed. In these cases out and err may be left untouched or hold partial output.
    int runProgram(
        const QString& program, const QStringList& args, const QByteArray& input, QByteArray* out, QByteArray* err)
    {
        QProcess p;
        // Runs without --folder create their files in the working directory, so it has to be the
        // temporary home.
        p.setWorkingDirectory(home.path());
        p.start(program, args);
        if (!p.waitForStarted())
            return -100;
        p.write(input);
        // Ends the child's standard input; a program that reads to the end would otherwise wait
        // until the timeout.
        p.closeWriteChannel();
        if (!p.waitForFinished(60000))
            return -101;
        if (out)
            *out = p.readAllStandardOutput();
        if (err)
            *err = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -102;
    }

    // Reports a tool that was not built by its path, where each run would otherwise just give
    // -100.
    void SetUp() override { ASSERT_TRUE(QFileInfo(tool()).isExecutable()) << qPrintable(tool()) << " is not built"; }

    kelo::test::TempHome home; // the child inherits $HOME and $XDG_CONFIG_HOME
};

TEST_F(SetupTool, PasswordFromStandardInputAndRefusalWithoutForce)
{
    QByteArray out, err;
    // Only the first input line is the password. The stored hash must match "s3cret pw", with its
    // space and without the second line.
    ASSERT_EQ(run({ "--demo", "--user", "admin" }, "s3cret pw\nignored\n", &out, &err), 0) << err.constData();
    EXPECT_FALSE(out.contains("s3cret")) << out.constData();
    EXPECT_FALSE(out.contains("Password for"));
    Transaction db;
    ASSERT_EQ(db.connectFile(home.file("kelo.db")), 0) << qPrintable(db.sqlerrtext);
    Value stored;
    ASSERT_EQ(db.selectValue(QStringLiteral("SELECT \"密码\" FROM \"用户\" WHERE \"用户名\" = ?1"),
                  { Value::string("admin") }, &stored),
        0);
    EXPECT_TRUE(kelo::password::matches(QString("s3cret pw"), stored.toString()));
    EXPECT_GT(count(db, QStringLiteral("SELECT count(*) FROM \"考勤信息\"")), 0);
    // Closed before the second run, so that the refusal comes from the existing file and not from
    // an open connection.
    db.disconnect();
    EXPECT_TRUE(QFileInfo::exists(home.file("bj.bmp")));
    EXPECT_TRUE(QFileInfo::exists(kelo::Settings::defaultPath()));

    EXPECT_NE(run({}, "other\n", nullptr, &err), 0);
    EXPECT_TRUE(err.contains("--force")) << err.constData();
}

TEST_F(SetupTool, GeneratedPasswordIsPrintedOnce)
{
    QByteArray out;
    ASSERT_EQ(run({ "--generate-password", "--user", "boss", "--folder", home.file("f") }, "", &out), 0);
    // Last, set apart by blank lines, then how to change it.
    const QList<QByteArray> lines = out.trimmed().split('\n');
    // Five lines once the outer white space is trimmed: the created path, a blank, the password, a
    // blank and the hint.
    ASSERT_EQ(lines.size(), 5) << out.constData();
    EXPECT_EQ(lines[0], "Created " + home.file("f/kelo.db").toUtf8());
    EXPECT_TRUE(lines[1].isEmpty() && lines[3].isEmpty());
    ASSERT_TRUE(lines[2].startsWith("    Password for boss: ")) << out.constData();
    EXPECT_TRUE(lines[4].contains("用户管理")) << out.constData();
    // The prefix checked above is 23 characters long: four spaces and the 19 of "Password for
    // boss: ".
    const QString generated = QString::fromUtf8(lines[2].mid(23));
    EXPECT_EQ(generated.size(), 12);
    EXPECT_EQ(out.count(generated.toUtf8()), 1);
    Transaction db;
    ASSERT_EQ(db.connectFile(home.file("f/kelo.db")), 0);
    Value stored;
    ASSERT_EQ(db.selectValue(QStringLiteral("SELECT \"密码\" FROM \"用户\""), {}, &stored), 0);
    EXPECT_TRUE(kelo::password::matches(generated, stored.toString()));

    // An empty first line also asks for a generated one.
    ASSERT_EQ(run({ "--folder", home.file("g") }, "\n", &out), 0);
    // The leading line break shows that the password stands on a line of its own; admin is the
    // name used when --user is not given.
    EXPECT_TRUE(out.contains("\n    Password for admin: ")) << out.constData();
}

TEST_F(SetupTool, HelpListsTheOptionsAndUnknownOptionsFail)
{
    QByteArray out;
    ASSERT_EQ(run({ "--help" }, "", &out), 0);
    for (const char* option : { "--folder", "--user", "--demo", "--force", "--generate-password" })
        EXPECT_TRUE(out.contains(option)) << option;
    // Not met by --generate-password, which has a single hyphen before its last word.
    EXPECT_FALSE(out.contains("--password"));
    // Exit code 2 stands for wrong usage, while a run that fails for another reason gives 1, as
    // the test with the open database shows.
    EXPECT_EQ(run({ "--password", "x" }, ""), 2);
    EXPECT_FALSE(QFileInfo::exists(home.file("kelo.db")));
}

// Each refused with exit code 2 and one line naming the problem, before anything is made.
TEST_F(SetupTool, BadOptionValuesAreRefused)
{
    QFile plain(home.file("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Arguments and the text that the error must contain. The length limit is 50 bytes in GBK: 26
    // Chinese characters take two each and make 52, while 51 letters make 51. U+2028, the Unicode
    // line separator, counts as a line break like \n and \r.
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        { { "--help-all" }, "help-all" },
        { { "-platform", "offscreen" }, "platform" },
        { { "--user", "--generate-password" }, "--generate-password" },
        { { "--user" }, "--user" },
        { { "--user", "" }, "blank" },
        { { "--user", "   " }, "blank" },
        { { "--user", QString(26, QChar(0x5F20)) }, "52 bytes" },
        { { "--user", QString(51, 'a') }, "51 bytes" },
        { { "--user", "two\nlines" }, "line break" },
        { { "--user", "cr\rhere" }, "line break" },
        { { "--user", "tab\there" }, "control character" },
        { { "--user", QString("sep") + QChar(0x2028) + "x" }, "line break" },
        { { "--folder", home.file("missing/inst") }, "does not exist" },
        { { "--folder", home.file("plain") }, "not a folder" },
        { { "--folder", "--demo" }, "--demo" },
        { { "--folder", "" }, "empty" },
        { { "extra" }, "extra" },
    };
    for (const auto& c : cases) {
        QByteArray out, err;
        // A valid password is supplied each time, so the refusal can only come from the arguments.
        EXPECT_EQ(run(c.args, "pw\n", &out, &err), 2) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(out.isEmpty()) << out.constData();
        EXPECT_TRUE(err.startsWith("kelo-setup: ")) << err.constData();
        // Exactly one line break means one line of error, without a usage text after it.
        EXPECT_EQ(err.count('\n'), 1) << err.constData();
        EXPECT_TRUE(err.contains(c.says)) << err.constData();
    }
    // A user name that is not valid UTF-8, through a shell that passes the raw byte.
    QByteArray err;
    // QProcess takes its arguments as QString and encodes them itself, so the shell's printf makes
    // the byte instead. Octal 377 is 0xFF, which never occurs in UTF-8. The tool's path arrives as
    // $0, and exec lets the tool replace the shell, so the exit code is its own.
    EXPECT_EQ(
        runProgram("/bin/sh", { "-c", "exec \"$0\" --user \"$(printf 'a\\377b')\"", tool() }, "pw\n", nullptr, &err),
        2);
    EXPECT_TRUE(err.contains("not valid UTF-8")) << err.constData();
    // Looked at once after all the cases, since none of them may create anything. "missing" is
    // listed because a parent folder must not be made on the way to missing/inst.
    const QStringList made = QDir(home.path()).entryList({ "kelo.db*", "bj.bmp*", "missing" }, QDir::AllEntries);
    EXPECT_TRUE(made.isEmpty()) << qPrintable(made.join(' '));
}

TEST_F(SetupTool, TheLastFolderIsCreatedAndNamesUpTo50BytesAreTaken)
{
    QByteArray err;
    // In UTF-8 the same name would take 75 bytes, so accepting it also shows that the limit is not
    // counted that way.
    const QString name = QString(25, QChar(0x5F20)); // 50 bytes in GBK
    ASSERT_EQ(run({ "--folder", home.file("new"), "--user", name }, "pw\n", nullptr, &err), 0) << err.constData();
    Transaction db;
    ASSERT_EQ(db.connectFile(home.file("new/kelo.db")), 0);
    Value stored;
    ASSERT_EQ(db.selectValue(QStringLiteral("SELECT \"用户名\" FROM \"用户\""), {}, &stored), 0);
    EXPECT_EQ(stored.toString(), name);
}

// An open connection whose one commit (a department) is still only in the write-ahead log.
sqlite3* openWithCommitInTheLog(const QString& path)
{
    // Automatic checkpoints are switched off because they could move the commit into the main
    // file. The caller owns the connection and must keep it open as long as the log is needed:
    // closing the last connection normally folds the log in and deletes it.
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
               "INSERT INTO \"部门信息\" (\"部门\") VALUES ('留下')",
               nullptr, nullptr, nullptr)
            == SQLITE_OK)
        return db;
    // sqlite3_open usually hands out a handle even when it fails, and that has to be closed too;
    // closing a null one does nothing.
    sqlite3_close(db);
    return nullptr;
}

TEST_F(SetupTool, ForceIsRefusedWhileTheDatabaseIsOpenAndKeepsWhatWasCommitted)
{
    ASSERT_EQ(run({ "--user", "admin" }, "pw\n"), 0);
    const QString path = home.file("kelo.db");
    // A running program's connection, whose last commit is still in the write-ahead log.
    sqlite3* running = openWithCommitInTheLog(path);
    ASSERT_NE(running, nullptr);
    // Makes sure the commit really sits in the log; otherwise the checks below would pass without
    // testing anything.
    ASSERT_GT(QFileInfo(path + "-wal").size(), 0);

    QByteArray out, err;
    EXPECT_EQ(run({ "--force", "--generate-password" }, "", &out, &err), 1);
    EXPECT_TRUE(err.contains("in use")) << err.constData();
    // No password may be announced for a database that was not replaced.
    EXPECT_FALSE(out.contains("Password for")) << out.constData();
    EXPECT_GT(QFileInfo(path + "-wal").size(), 0);
    EXPECT_TRUE(leftovers(home.path()).isEmpty()) << qPrintable(leftovers(home.path()).join(' '));
    {
        // A second connection reads the main file together with the log, so the commit counts as
        // 1. The block closes it again before the next forced run.
        Transaction db;
        ASSERT_EQ(db.connectFile(path), 0);
        EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM \"部门信息\"")), 1);
    }
    // With the last connection gone the same command must succeed, which shows that the open
    // database alone was in its way.
    sqlite3_close(running);

    ASSERT_EQ(run({ "--force", "--generate-password" }, "", &out, &err), 0) << err.constData();
    Transaction db;
    ASSERT_EQ(db.connectFile(path), 0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM \"部门信息\"")), 0);
}

TEST(Setup, SettlingFoldsTheWriteAheadLogIntoTheOldFile)
{
    kelo::test::TempHome home;
    ASSERT_TRUE(kelo::setup::createDatabase(quick(home.path())).ok);
    const QString path = home.file("kelo.db");
    // The files as a killed program leaves them: a commit that lives only in the log.
    sqlite3* writer = openWithCommitInTheLog(path);
    ASSERT_NE(writer, nullptr);
    // Copied while the writer is still open, because closing it would fold the log in. The
    // shared-memory file is left out; SQLite rebuilds it from the log.
    for (const char* suffix : { "", "-wal" }) {
        // QFile::copy does not overwrite an existing file.
        QFile::remove(home.file("copy.db") + suffix);
        ASSERT_TRUE(QFile::copy(path + suffix, home.file("copy.db") + suffix));
    }
    sqlite3_close(writer);
    const QString copy = home.file("copy.db");

    EXPECT_EQ(kelo::setup::settleOldDatabase(copy), QString());
    // With the log gone, the count below can only come from the main file.
    EXPECT_FALSE(QFileInfo::exists(copy + "-wal"));
    // The file alone now holds the commit.
    Transaction db;
    ASSERT_EQ(db.connectFile(copy), 0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM \"部门信息\"")), 1);
}

TEST_F(SetupTool, TwoRunsAtOnceNeverReplaceEachOther)
{
    // Which process gets ahead depends on timing, so the race is run several times, each in a
    // fresh folder.
    for (int round = 0; round < 4; ++round) {
        const QString folder = home.file(QStringLiteral("r%1").arg(round));
        QProcess one, two;
        for (QProcess* p : { &one, &two }) {
            p->setWorkingDirectory(home.path());
            p->start(tool(), { "--folder", folder, "--generate-password" });
        }
        // Waits only after both have been started, or the runs would follow each other without
        // overlapping.
        for (QProcess* p : { &one, &two })
            ASSERT_TRUE(p->waitForFinished(60000));
        const QByteArray outOne = one.readAllStandardOutput(), outTwo = two.readAllStandardOutput();
        const QByteArray errOne = one.readAllStandardError(), errTwo = two.readAllStandardError();
        // Exit codes adding up to 1 mean one success with 0 and one failure with 1; two successes
        // would give 0.
        EXPECT_EQ(one.exitCode() + two.exitCode(), 1) << errOne.constData() << errTwo.constData();
        const QByteArray& winner = one.exitCode() == 0 ? outOne : outTwo;
        const QByteArray& loser = one.exitCode() == 0 ? errTwo : errOne;
        // The loser may find the database at its start or see it turn up later, so either message
        // is accepted.
        EXPECT_TRUE(loser.contains("already exists") || loser.contains("appeared")) << loser.constData();
        EXPECT_EQ(QByteArray(outOne + outTwo).count("Created"), 1);
        // The file standing is the winner's: its password opens it.
        const qsizetype at = winner.indexOf("Password for admin: ");
        ASSERT_GE(at, 0) << winner.constData();
        // "Password for admin: " is 20 characters long and the generated password 12.
        const QString password = QString::fromUtf8(winner.mid(at + 20, 12));
        Transaction db;
        ASSERT_EQ(db.connectFile(folder + "/kelo.db"), 0);
        Value stored;
        ASSERT_EQ(db.selectValue(QStringLiteral("SELECT \"密码\" FROM \"用户\""), {}, &stored), 0);
        EXPECT_TRUE(kelo::password::matches(password, stored.toString()));
        EXPECT_TRUE(leftovers(folder).isEmpty()) << qPrintable(leftovers(folder).join(' '));
    }
}

TEST(Setup, LeftoversOfAnInterruptedRunAreRemoved)
{
    kelo::test::TempHome home;
    const QStringList leftover { "kelo.db.tmp-Ab12Cd", "kelo.db.tmp-Ab12Cd-journal", "bj.bmp.tmp-Zz9Yy8" };
    // kelo.db.mine has the same beginning but no .tmp- part. It stands for a file of the user's
    // own and must survive the removal.
    for (const QString& name : leftover + QStringList { "kelo.db.mine" }) {
        QFile f(home.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half");
    }
    ASSERT_TRUE(kelo::setup::createDatabase(quick(home.path())).ok);
    for (const QString& name : leftover)
        EXPECT_FALSE(QFileInfo::exists(home.file(name))) << qPrintable(name);
    EXPECT_TRUE(QFileInfo::exists(home.file("kelo.db.mine")));
    // The half-written temporary picture must not keep the real one from being drawn.
    EXPECT_EQ(QImage(home.file("bj.bmp"), "BMP").size(), QSize(800, 600));
}

// The tool at a real terminal: Ctrl-C at the hidden prompt gives the echo back.
TEST_F(SetupTool, InterruptAtTheHiddenPromptRestoresTheEcho)
{
    // master is the test's end, where it reads what is shown and sends keys; terminal is the end
    // the program runs on.
    int master = -1, terminal = -1;
    ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    termios before {};
    ASSERT_EQ(tcgetattr(terminal, &before), 0);
    // The echo has to be on at first, or finding it on at the end would prove nothing.
    ASSERT_TRUE(before.c_lflag & ECHO);
    const QByteArray program = QFile::encodeName(tool());
    const QByteArray folder = QFile::encodeName(home.path());
    // Forked by hand because the child needs this terminal as its controlling one. setsid frees it
    // from the old session and TIOCSCTTY then attaches the new terminal; without that the Ctrl-C
    // byte would raise no signal. The paths are encoded before the fork, so the child does little
    // more than system calls. If execl fails, _exit ends the child without running the test
    // program's own exit handlers.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setsid();
        ::ioctl(terminal, TIOCSCTTY, 0);
        ::dup2(terminal, 0);
        ::dup2(terminal, 1);
        ::dup2(terminal, 2);
        ::close(master);
        ::chdir(folder.constData());
        ::execl(program.constData(), program.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Wait for the prompt, then press Ctrl-C.
    QByteArray seen;
    char buffer[256];
    // The prompt may arrive in several pieces, so the output is gathered until the whole text has
    // been seen.
    while (!seen.contains("Password for the first user")) {
        pollfd ready { master, POLLIN, 0 };
        ASSERT_EQ(::poll(&ready, 1, 60000), 1) << "no prompt: " << seen.constData(); // only against a hang
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        ASSERT_GT(n, 0) << seen.constData();
        seen.append(buffer, n);
    }
    // Byte 3 is what Ctrl-C sends; the terminal driver turns it into SIGINT for the program in the
    // foreground.
    ASSERT_EQ(::write(master, "\x03", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The program must end by the signal itself, so that its parent sees an interrupt and not an
    // ordinary exit code.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    termios after {};
    // The test still holds its own descriptor of the terminal, so the settings can be read after
    // the child has gone.
    ASSERT_EQ(tcgetattr(terminal, &after), 0);
    EXPECT_TRUE(after.c_lflag & ECHO);
    ::close(master);
    ::close(terminal);
    // An interrupt at the prompt comes before anything is created.
    EXPECT_FALSE(QFileInfo::exists(home.file("kelo.db")));
}

} // namespace
