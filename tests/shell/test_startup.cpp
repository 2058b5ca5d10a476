#include "shell_fixture.h"

#include "db/transaction.h"
#include "shell/schema.h"
#include "shell/w_login.h"
#include "sys/registry.h"
#include "sys/settings.h"

#include "shell/m_main.h"
#include "shell/w_main.h"
#include "ui/controls.h"
#include "ui/datawindow.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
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
    EXPECT_FALSE(call.text.contains(home.path())) << call.text.toStdString();
    EXPECT_FALSE(call.text.contains(QStringLiteral("kelo.db"))) << call.text.toStdString();
    EXPECT_TRUE(Application::instance().windows().isEmpty());
    EXPECT_EQ(w_login, nullptr);
    EXPECT_EQ(QFile::exists(path), existed); // never created by a failed start
}

INSTANTIATE_TEST_SUITE_P(Broken, FailedConnectTest,
    ::testing::Values(BrokenDatabase { "missing", noFile }, BrokenDatabase { "notADatabase", notADatabase },
        BrokenDatabase { "withoutTables", withoutTables }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, ProblemsOfTheStoreReachTheNoticeWithoutAPath)
{
    makeDatabase();
    // The store's folder is a plain file: nothing can be written or read there.
    ASSERT_TRUE(QDir(home.configDir() + QStringLiteral("/kelo")).removeRecursively());
    QFile blocker(home.configDir() + QStringLiteral("/kelo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_NE(app.run(), 0);
    ASSERT_EQ(scripted->messages.size(), 1);
    const QString text = scripted->messages.first().text;
    EXPECT_EQ(text,
        QStringLiteral("数据库不存在或连接失败")
            + QStringLiteral("The data source store cannot be written (Not a directory)"));
    EXPECT_FALSE(text.contains(home.path()));
}

TEST_F(StartupTest, WhenTheWritesFailTheConnectUsesWhatTheStoreHolds)
{
    makeDatabase();
    const QString elsewhere = home.file(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::copy(home.file(QStringLiteral("kelo.db")), elsewhere + QStringLiteral("/kelo.db")));
    ASSERT_EQ(
        RegistryStore().registrySet(kKelo, QStringLiteral("DatabaseFile"), elsewhere + QStringLiteral("/kelo.db")), 1);
    // The store's lock cannot be taken, so no write can be made.
    const QString lock = RegistryStore().filePath() + QStringLiteral(".lock");
    ASSERT_TRUE(QFile::remove(lock));
    ASSERT_TRUE(QDir().mkpath(lock));

    startWithoutLoop();
    EXPECT_TRUE(scripted->messages.isEmpty());
    ASSERT_TRUE(sqlca->connected());
    EXPECT_NE(w_login, nullptr);
    EXPECT_EQ(RegistryStore().valueNames(kKelo), QStringList { QStringLiteral("DatabaseFile") });
}

TEST_F(StartupTest, TheStoreIsFreeWhileTheFailedConnectsNoticeWaits)
{
    // No kelo.db: the notice shows. Meanwhile another copy must be able to write the store.
    struct Probe : ScriptedDialogs {
        int storeWrite = 0;
        int messagebox(const QString& title, const QString& text, Icon icon, Buttons buttons, int def) override
        {
            storeWrite = RegistryStore().registrySet(kKelo, QStringLiteral("Other"), QStringLiteral("copy"));
            return ScriptedDialogs::messagebox(title, text, icon, buttons, def);
        }
    };
    const auto probe = std::make_shared<Probe>();
    setDialogs(probe);
    EXPECT_NE(app.run(), 0);
    ASSERT_EQ(probe->messages.size(), 1);
    EXPECT_EQ(probe->storeWrite, 1);
}

TEST_F(StartupTest, RestartClosesEveryWindowBeforeTheConnection)
{
    makeDatabase();
    // Records whether the connection was still open when each window went.
    struct Watcher : QObject {
        QList<bool> connectedAtClose;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide)
                connectedAtClose << (sqlca && sqlca->connected());
            return false;
        }
    } watcher;
    bool loginBack = false;
    QTimer::singleShot(0, [&] {
        Value id;
        ASSERT_EQ(sqlca->selectValue(QStringLiteral("SELECT \"id\" FROM \"用户\""), {}, &id), 0);
        need(w_login)->dw_1->setitem(1, QStringLiteral("name"), id);
        w_login->dw_1->setitem(1, QStringLiteral("pwd"), Value::string(QStringLiteral("secret")));
        w_login->cb_1->triggerevent(QStringLiteral("clicked"));
        ASSERT_NE(w_main, nullptr);
        w_main->installEventFilter(&watcher);
        need(w_main->menuid)->item(QStringLiteral("m_重新登陆"))->trigger();
        loginBack = w_login != nullptr && sqlca->connected();
        Application::instance().halt(0);
    });
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(loginBack);
    EXPECT_EQ(watcher.connectedAtClose, QList<bool> { true });
}

// The real program, started as a user starts it.
class ProgramTest : public ::testing::Test {
protected:
    static QString program()
    {
        QString build = qEnvironmentVariable("KELO_BINARY_DIR");
        if (build.isEmpty())
            build = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
        return build + QStringLiteral("/shell/kelo");
    }

    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(program()).isExecutable()) << program().toStdString() << " is not built";
    }

    // Starts kelo in `folder` with the test's $HOME and $XDG_CONFIG_HOME, off screen.
    static void start(QProcess& p, const QString& folder, const QStringList& args = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder);
        p.start(program(), args);
    }

    // Waits until `done` holds or the process ends; true when `done` held. The bound
    // only keeps a broken program from hanging the suite.
    static bool waitFor(QProcess& p, const std::function<bool()>& done)
    {
        for (int i = 0; i < 3000; ++i) {
            if (done())
                return true;
            if (p.state() == QProcess::NotRunning || p.waitForFinished(10))
                return done();
        }
        return false;
    }

    // The database file the process holds open, empty when none.
    static QString openDatabase(const QProcess& p)
    {
        const QString fds = QStringLiteral("/proc/%1/fd").arg(p.processId());
        for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            const QString target = fd.symLinkTarget();
            if (target.endsWith(QStringLiteral("/kelo.db")))
                return target;
        }
        return {};
    }

    static void stop(QProcess& p)
    {
        p.kill();
        p.waitForFinished();
    }

    TempHome home;
};

void makeInstallation(const QString& folder)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    setup::SetupOptions options;
    options.folder = folder;
    options.password = QStringLiteral("secret");
    options.strength = password::Strength::Minimum;
    const setup::SetupResult made = setup::createDatabase(options);
    ASSERT_TRUE(made.ok) << made.error.toStdString();
}

TEST_F(ProgramTest, TwoCopiesStartedTogetherEachOpenTheirOwnDatabase)
{
    makeInstallation(home.file(QStringLiteral("a")));
    makeInstallation(home.file(QStringLiteral("b")));
    const QString dbA = QFileInfo(home.file(QStringLiteral("a/kelo.db"))).canonicalFilePath();
    const QString dbB = QFileInfo(home.file(QStringLiteral("b/kelo.db"))).canonicalFilePath();
    const QString storeFolder = home.configDir() + QStringLiteral("/kelo");

    for (int round = 0; round < 10; ++round) {
        // Every other round starts without any store, the rest with a value of someone else's.
        QDir(storeFolder).removeRecursively();
        if (round % 2 == 1) {
            ASSERT_EQ(RegistryStore().registrySet(kKelo, QStringLiteral("CommLinks"), QStringLiteral("kept")), 1);
        }
        QProcess one, two;
        start(one, home.file(QStringLiteral("a")));
        start(two, home.file(QStringLiteral("b")));
        const bool oneOpened = waitFor(one, [&] { return !openDatabase(one).isEmpty(); });
        const bool twoOpened = waitFor(two, [&] { return !openDatabase(two).isEmpty(); });
        const QString openedByOne = openDatabase(one), openedByTwo = openDatabase(two);
        stop(one);
        stop(two);
        ASSERT_TRUE(oneOpened && twoOpened) << "round " << round;
        EXPECT_EQ(openedByOne, dbA) << "round " << round;
        EXPECT_EQ(openedByTwo, dbB) << "round " << round;
        const RegistryStore store;
        EXPECT_EQ(store.valueNames(kKelo).size(), round % 2 == 1 ? 7 : 6) << "round " << round;
        if (round % 2 == 1) {
            EXPECT_EQ(store.registryGet(kKelo, QStringLiteral("CommLinks")), QStringLiteral("kept"));
        }
        EXPECT_EQ(store.registryGet(kSources, QStringLiteral("kelo")), QStringLiteral("Adaptive Server Anywhere 8.0"));
    }
}

TEST_F(ProgramTest, ADamagedStoreIsKeptAsideWithOneLineOnStandardError)
{
    makeInstallation(home.file(QStringLiteral("a")));
    const QString store = home.configDir() + QStringLiteral("/kelo/registry.json");
    QFile damaged(store);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"keys\": [ cut off");
    damaged.close();

    QProcess p;
    start(p, home.file(QStringLiteral("a")));
    const bool opened = waitFor(p, [&] { return !openDatabase(p).isEmpty(); });
    stop(p);
    EXPECT_TRUE(opened);
    const QStringList kept = QDir(home.configDir() + QStringLiteral("/kelo"))
                                 .entryList({ QStringLiteral("registry.json.damaged-*") }, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile copy(home.configDir() + QStringLiteral("/kelo/") + kept.first());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("{\"keys\": [ cut off"));
    const QList<QByteArray> lines = p.readAllStandardError().split('\n');
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const QByteArray& l) { return l.contains("damaged"); }), 1);
}

TEST_F(ProgramTest, QtOptionsOnTheCommandLineAreNotRead)
{
    const QString folder = home.file(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess p;
    // Read by Qt, "-platform nosuch" would end the program before its start-up ran.
    start(p, folder, { QStringLiteral("-platform"), QStringLiteral("nosuch"), QStringLiteral("-reverse") });
    const bool startedUp
        = waitFor(p, [] { return RegistryStore().registryGet(kKelo, QStringLiteral("DatabaseFile")).has_value(); });
    const bool running = p.state() == QProcess::Running;
    stop(p);
    EXPECT_TRUE(startedUp) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(running); // showing the failed connect's notice
}

} // namespace
} // namespace kelo::test
