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
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using kelo::Transaction;
using kelo::Value;
using kelo::setup::SetupOptions;

SetupOptions quick(const QString& folder)
{
    SetupOptions o;
    o.folder = folder;
    o.password = QStringLiteral("Geheim 1");
    o.strength = kelo::password::Strength::Minimum;
    return o;
}

std::int32_t count(Transaction& db, const QString& sql)
{
    Value n;
    EXPECT_EQ(db.selectValue(sql, {}, &n), 0) << qPrintable(db.sqlerrtext);
    return n.toLong();
}

QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral("kelo.db.*") }, QDir::Files | QDir::Hidden);
}

TEST(Setup, CreatesDatabaseUserSettingsAndPicture)
{
    kelo::test::TempHome home;
    SetupOptions o = quick(home.file("inst"));
    o.user = QStringLiteral("张三");
    const auto r = kelo::setup::createDatabase(o);
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_TRUE(r.generatedPassword.isEmpty());
    EXPECT_EQ(r.databasePath, home.file("inst/kelo.db"));
    EXPECT_TRUE(leftovers(home.file("inst")).isEmpty());
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(r.databasePath).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    Transaction db;
    ASSERT_EQ(db.connectFile(r.databasePath), 0) << qPrintable(db.sqlerrtext);
    QList<QList<Value>> users;
    ASSERT_EQ(db.execute(QStringLiteral("SELECT \"用户名\", \"密码\", \"权限\" FROM \"用户\""), {}, &users), 0);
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
    const QImage picture(home.file("inst/bj.bmp"), "BMP");
    EXPECT_EQ(picture.size(), QSize(800, 600));
}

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
    EXPECT_EQ(db.lastInsertRowId(), last + 1);
}

TEST(Setup, RefusesAnExistingDatabaseUnlessForced)
{
    kelo::test::TempHome home;
    SetupOptions o = quick(home.path());
    ASSERT_TRUE(kelo::setup::createDatabase(o).ok);
    {
        Transaction db;
        ASSERT_EQ(db.connectFile(home.file("kelo.db")), 0);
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
    o.password.reset();
    const auto replaced = kelo::setup::createDatabase(o);
    ASSERT_TRUE(replaced.ok) << qPrintable(replaced.error);
    EXPECT_EQ(replaced.generatedPassword.size(), 12);
    Transaction db;
    ASSERT_EQ(db.connectFile(home.file("kelo.db")), 0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM \"部门信息\"")), 0);
    Value stored;
    ASSERT_EQ(db.selectValue(QStringLiteral("SELECT \"密码\" FROM \"用户\""), {}, &stored), 0);
    EXPECT_TRUE(kelo::password::matches(replaced.generatedPassword, stored.toString()));
    EXPECT_TRUE(leftovers(home.path()).isEmpty());
}

TEST(Setup, FailureLeavesNoTemporaryFileAndKeepsWhatWasThere)
{
    kelo::test::TempHome home;
    // kelo.db is a folder: nothing can be moved onto it.
    ASSERT_TRUE(QDir().mkpath(home.file("kelo.db/inside")));
    SetupOptions o = quick(home.path());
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
    picture.write("mine");
    picture.close();
    ASSERT_TRUE((kelo::Settings { "abc", "http://m" }).save());
    ASSERT_TRUE(kelo::setup::createDatabase(quick(home.path())).ok);
    EXPECT_EQ(QFileInfo(home.file("bj.bmp")).size(), 4);
    EXPECT_EQ(kelo::Settings::load().databasePassword, "abc");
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
    EXPECT_GE(departments, 3);
    EXPECT_GE(positions, 4);
    EXPECT_GE(employees, 15);
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM \"用户\"")), 1);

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
        QProcess p;
        p.setWorkingDirectory(home.path());
        p.start(tool(), args);
        if (!p.waitForStarted())
            return -100;
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000))
            return -101;
        if (out)
            *out = p.readAllStandardOutput();
        if (err)
            *err = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -102;
    }

    void SetUp() override { ASSERT_TRUE(QFileInfo(tool()).isExecutable()) << qPrintable(tool()) << " is not built"; }

    kelo::test::TempHome home; // the child inherits $HOME and $XDG_CONFIG_HOME
};

TEST_F(SetupTool, PasswordFromStandardInputAndRefusalWithoutForce)
{
    QByteArray out, err;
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
    const QList<QByteArray> lines = out.split('\n');
    ASSERT_FALSE(lines.isEmpty());
    ASSERT_TRUE(lines[0].startsWith("Password for boss: ")) << out.constData();
    const QString generated = QString::fromUtf8(lines[0].mid(19));
    EXPECT_EQ(generated.size(), 12);
    EXPECT_EQ(out.count(generated.toUtf8()), 1);
    Transaction db;
    ASSERT_EQ(db.connectFile(home.file("f/kelo.db")), 0);
    Value stored;
    ASSERT_EQ(db.selectValue(QStringLiteral("SELECT \"密码\" FROM \"用户\""), {}, &stored), 0);
    EXPECT_TRUE(kelo::password::matches(generated, stored.toString()));

    // An empty first line also asks for a generated one.
    ASSERT_EQ(run({ "--folder", home.file("g") }, "\n", &out), 0);
    EXPECT_TRUE(out.startsWith("Password for admin: ")) << out.constData();
}

TEST_F(SetupTool, HelpListsTheOptionsAndUnknownOptionsFail)
{
    QByteArray out;
    ASSERT_EQ(run({ "--help" }, "", &out), 0);
    for (const char* option : { "--folder", "--user", "--demo", "--force", "--generate-password" })
        EXPECT_TRUE(out.contains(option)) << option;
    EXPECT_FALSE(out.contains("--password"));
    EXPECT_NE(run({ "--password", "x" }, ""), 0);
    EXPECT_FALSE(QFileInfo::exists(home.file("kelo.db")));
}

} // namespace
