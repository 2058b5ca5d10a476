#include "shell_fixture.h"

#include "db/transaction.h"
#include "shell/schema.h"
#include "shell/w_login.h"
#include "sys/registry.h"
#include "sys/settings.h"

#include <QFile>
#include <QTimer>
#include <sqlite3.h>

namespace kelo::test {
namespace {

const QString kSources = kelo::dataSourceKey(QStringLiteral("ODBC Data Sources"));
const QString kKelo = kelo::dataSourceKey(QStringLiteral("kelo"));

class StartupTest : public ShellTest {
protected:
    void writeDatabasePassword(const QString& pwd)
    {
        Settings s = Settings::load();
        s.databasePassword = pwd;
        ASSERT_TRUE(s.save());
    }
};

TEST_F(StartupTest, WritesTheSevenDataSourceValuesInOrder)
{
    makeDatabase();
    writeDatabasePassword(QStringLiteral("xyz"));
    startWithoutLoop();

    const QString home = QDir::currentPath();
    const RegistryStore registry;
    EXPECT_EQ(registry.valueNames(kSources), QStringList { QStringLiteral("kelo") });
    EXPECT_EQ(registry.registryGet(kSources, QStringLiteral("kelo")), QStringLiteral("Adaptive Server Anywhere 8.0"));
    const QStringList names { "Driver", "Uid", "PWD", "start", "DatabaseFile", "Debug" };
    EXPECT_EQ(registry.valueNames(kKelo), names);
    const QStringList values { home + "/dbodbc8.dll", "dba", "xyz", home + "/dbeng8.exe -Q", home + "/kelo.db", "no" };
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(registry.registryGet(kKelo, names[i]), values[i]) << names[i].toStdString();
    EXPECT_EQ(sqlca->dbms, QStringLiteral("ODBC"));
    EXPECT_FALSE(sqlca->autocommit);
    EXPECT_EQ(sqlca->dbparm, QStringLiteral("ConnectString='DSN=kelo'"));
    EXPECT_TRUE(sqlca->connected());
    EXPECT_NE(w_login, nullptr);
    EXPECT_TRUE(scripted->messages.isEmpty());
}

TEST_F(StartupTest, EveryStartOverwritesTheValuesAndKeepsOthers)
{
    makeDatabase();
    {
        RegistryStore registry;
        registry.registrySet(kKelo, QStringLiteral("PWD"), QStringLiteral("stale"));
        registry.registrySet(kKelo, QStringLiteral("DatabaseFile"), QStringLiteral("/nowhere/kelo.db"));
        registry.registrySet(kKelo, QStringLiteral("CommLinks"), QStringLiteral("kept"));
    }
    writeDatabasePassword(QStringLiteral("one"));
    startWithoutLoop();
    closeAllWindows();
    EXPECT_EQ(RegistryStore().registryGet(kKelo, QStringLiteral("PWD")), QStringLiteral("one"));

    // A changed setting reaches the data source at the next start.
    writeDatabasePassword(QStringLiteral("two"));
    app.open();
    const RegistryStore registry;
    EXPECT_EQ(registry.registryGet(kKelo, QStringLiteral("PWD")), QStringLiteral("two"));
    EXPECT_EQ(registry.registryGet(kKelo, QStringLiteral("DatabaseFile")), QDir::currentPath() + "/kelo.db");
    EXPECT_EQ(registry.registryGet(kKelo, QStringLiteral("CommLinks")), QStringLiteral("kept"));
    EXPECT_TRUE(sqlca->connected());
}

TEST_F(StartupTest, ClosingTheLoginEndsTheProgram)
{
    makeDatabase();
    QTimer::singleShot(0, [] { need(w_login)->QWidget::close(); }); // the title bar's close box
    QTimer::singleShot(5000, [] { Application::instance().halt(99); });
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(w_login, nullptr);
    EXPECT_TRUE(Application::instance().windows().isEmpty());
}

struct BrokenDatabase {
    const char* name;
    void (*make)(const QString& path);
};

void PrintTo(const BrokenDatabase& b, std::ostream* os) { *os << b.name; }

void noFile(const QString&) { }
void notADatabase(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
}
void withoutTables(const QString& path)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE other(id INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

class FailedConnectTest : public StartupTest, public ::testing::WithParamInterface<BrokenDatabase> { };

TEST_P(FailedConnectTest, ShowsTheNoticeAndEndsWithFailure)
{
    const QString path = home.file(QStringLiteral("kelo.db"));
    GetParam().make(path);
    const bool existed = QFile::exists(path);

    const int code = app.run();

    EXPECT_NE(code, 0);
    ASSERT_EQ(scripted->messages.size(), 1);
    const ScriptedDialogs::MessageCall& call = scripted->messages.first();
    EXPECT_EQ(call.title, QStringLiteral("提示"));
    Transaction probe;
    probe.connectFile(path, requiredTables());
    ASSERT_FALSE(probe.sqlerrtext.isEmpty());
    EXPECT_EQ(call.text, QStringLiteral("数据库不存在或连接失败") + probe.sqlerrtext);
    EXPECT_TRUE(Application::instance().windows().isEmpty());
    EXPECT_EQ(w_login, nullptr);
    EXPECT_EQ(QFile::exists(path), existed); // never created by a failed start
}

INSTANTIATE_TEST_SUITE_P(Broken, FailedConnectTest,
    ::testing::Values(BrokenDatabase { "missing", noFile }, BrokenDatabase { "notADatabase", notADatabase },
        BrokenDatabase { "withoutTables", withoutTables }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelo::test
