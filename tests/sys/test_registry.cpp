#include "sys/registry.h"

#include "support/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

int modeOf(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

const QString kDsnKey = QStringLiteral("hkey_current_user\\software\\odbc\\odbc.ini\\kelo");
const QString kSources = QStringLiteral("hkey_current_user\\software\\odbc\\odbc.ini\\ODBC Data Sources");

TEST(Registry, FileLivesInTheUserConfigFolderWithOwnerOnlyModes)
{
    kelo::test::TempHome home;
    kelo::RegistryStore store;
    EXPECT_EQ(store.filePath(), home.configDir() + "/kelo/registry.json");
    ASSERT_EQ(store.registrySet(kDsnKey, "Driver", "/x/dbodbc8.dll"), 1);
    EXPECT_EQ(modeOf(store.filePath()), 0600);
    EXPECT_EQ(modeOf(home.configDir() + "/kelo"), 0700);
}

TEST(Registry, WithoutXdgConfigHomeFallsBackToDotConfig)
{
    kelo::test::TempHome home;
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(kelo::RegistryStore::userConfigDir(), home.path() + "/.config/kelo");
}

TEST(Registry, ValuesKeepTheirKeyNamesAndFirstWrittenOrder)
{
    kelo::test::TempHome home;
    kelo::RegistryStore store;
    struct Entry {
        QString key, name, value;
    };
    const Entry entries[] = {
        { kSources, "kelo", "Adaptive Server Anywhere 8.0" },
        { kDsnKey, "Driver", "/home/dbodbc8.dll" },
        { kDsnKey, "Uid", "dba" },
        { kDsnKey, "PWD", "sql" },
        { kDsnKey, "start", "/home/dbeng8.exe -Q" },
        { kDsnKey, "DatabaseFile", "/home/kelo.db" },
        { kDsnKey, "Debug", "no" },
    };
    for (const Entry& e : entries)
        ASSERT_EQ(store.registrySet(e.key, e.name, e.value), 1);
    // Writing again replaces in place: the order stays that of the first writes.
    ASSERT_EQ(store.registrySet(kDsnKey, "Uid", "dba2"), 1);

    kelo::RegistryStore reread(store.filePath());
    EXPECT_EQ(reread.valueNames(kDsnKey), QStringList({ "Driver", "Uid", "PWD", "start", "DatabaseFile", "Debug" }));
    EXPECT_EQ(reread.valueNames(kSources), QStringList({ "kelo" }));
    for (const Entry& e : entries) {
        const QString expected = e.name == "Uid" ? QStringLiteral("dba2") : e.value;
        EXPECT_EQ(reread.registryGet(e.key, e.name), expected) << qPrintable(e.name);
    }
}

TEST(Registry, OtherValuesOfAKeyStayUntouched)
{
    kelo::test::TempHome home;
    kelo::RegistryStore store;
    ASSERT_EQ(store.registrySet(kDsnKey, "ServerName", "mine"), 1);
    ASSERT_EQ(store.registrySet(kDsnKey, "DatabaseFile", "/a/kelo.db"), 1);
    ASSERT_EQ(store.registrySet(kDsnKey, "DatabaseFile", "/b/kelo.db"), 1);
    EXPECT_EQ(store.registryGet(kDsnKey, "ServerName"), QString("mine"));
    EXPECT_EQ(store.registryGet(kDsnKey, "DatabaseFile"), QString("/b/kelo.db"));
}

TEST(Registry, LookupIgnoresLetterCaseAndKeepsTheFirstSpelling)
{
    kelo::test::TempHome home;
    kelo::RegistryStore store;
    ASSERT_EQ(store.registrySet(kDsnKey, "DatabaseFile", "/a/kelo.db"), 1);
    EXPECT_EQ(
        store.registryGet("HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\KELO", "databasefile"), QString("/a/kelo.db"));
    ASSERT_EQ(store.registrySet(kDsnKey.toUpper(), "DATABASEFILE", "/b/kelo.db"), 1);
    EXPECT_EQ(store.valueNames(kDsnKey), QStringList({ "DatabaseFile" }));
    EXPECT_EQ(store.registryGet(kDsnKey, "DatabaseFile"), QString("/b/kelo.db"));
    EXPECT_FALSE(store.registryGet(kDsnKey, "Missing").has_value());
    EXPECT_FALSE(store.registryGet(kDsnKey + "x", "DatabaseFile").has_value());
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

TEST(Registry, DamagedStoreIsKeptAsideBeforeANewOneStarts)
{
    const char* damaged[] = {
        "{\"keys\": [ not json",
        "[]",
        "{\"keys\": {}}",
        "{\"keys\": [{\"key\": 5, \"values\": []}]}",
        "{\"keys\": [{\"key\": \"k\", \"values\": [{\"name\": \"n\", \"value\": 1}]}]}",
        "",
    };
    for (const char* content : damaged) {
        kelo::test::TempHome home;
        kelo::RegistryStore store;
        writeFile(store.filePath(), content);
        EXPECT_FALSE(store.registryGet(kDsnKey, "Driver").has_value());
        EXPECT_EQ(store.problem(), "The data source store is damaged") << content;
        EXPECT_TRUE(store.valueNames(kDsnKey).isEmpty());

        ASSERT_EQ(store.registrySet(kDsnKey, "Driver", "d"), 1) << content;
        EXPECT_TRUE(store.problem().isEmpty());
        EXPECT_EQ(store.registryGet(kDsnKey, "Driver"), QString("d"));
        const QStringList kept
            = QDir(QFileInfo(store.filePath()).absolutePath()).entryList({ "registry.json.damaged-*" }, QDir::Files);
        ASSERT_EQ(kept.size(), 1) << content;
        EXPECT_EQ(contentOf(QFileInfo(store.filePath()).absolutePath() + "/" + kept.first()), QByteArray(content));
    }
}

TEST(Registry, StoreThatCannotBeReadIsLeftAloneAndSaysWhy)
{
    kelo::test::TempHome home;
    kelo::RegistryStore store;
    // A folder in the store's place cannot be read (a mode would not stop the superuser).
    ASSERT_TRUE(QDir().mkpath(store.filePath()));
    EXPECT_EQ(store.registrySet(kDsnKey, "Driver", "d"), -1);
    EXPECT_TRUE(store.problem().startsWith("The data source store cannot be read")) << qPrintable(store.problem());
    EXPECT_FALSE(store.problem().contains(home.path()));
    EXPECT_TRUE(QFileInfo(store.filePath()).isDir());
}

TEST(Registry, ASymbolicLinkIsReplacedNeverWrittenThrough)
{
    kelo::test::TempHome home;
    kelo::RegistryStore store;
    const QString target = home.file("elsewhere.json");
    writeFile(target, "{\"keys\": []}");
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    QDir().mkpath(QFileInfo(store.filePath()).absolutePath());
    ASSERT_TRUE(QFile::link(target, store.filePath()));

    ASSERT_EQ(store.registrySet(kDsnKey, "Driver", "d"), 1) << qPrintable(store.problem());
    EXPECT_EQ(contentOf(target), QByteArray("{\"keys\": []}"));
    EXPECT_EQ(modeOf(target), 0604);
    EXPECT_FALSE(QFileInfo(store.filePath()).isSymLink());
    EXPECT_EQ(modeOf(store.filePath()), 0600);
    EXPECT_EQ(store.registryGet(kDsnKey, "Driver"), QString("d"));
}

TEST(Registry, WritersAtOnceLoseNoValue)
{
    kelo::test::TempHome home;
    constexpr int kWriters = 6, kValues = 15;
    std::vector<std::thread> writers;
    std::atomic<int> failures = 0;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([w, &failures] {
            kelo::RegistryStore own; // each writer its own store object, as separate programs have
            for (int v = 0; v < kValues; ++v)
                if (own.registrySet(kDsnKey, QString("w%1v%2").arg(w).arg(v), "x") != 1)
                    ++failures;
        });
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(kelo::RegistryStore().valueNames(kDsnKey).size(), kWriters * kValues);
    EXPECT_TRUE(QDir(home.configDir() + "/kelo").entryList({ "registry.json.tmp-*" }, QDir::Files).isEmpty());
}

TEST(Registry, AHoldKeepsOtherWritersOutUntilReleased)
{
    kelo::test::TempHome home;
    kelo::RegistryStore mine;
    std::atomic<bool> otherDone = false;
    std::thread other;
    {
        const kelo::RegistryStore::Hold hold(mine);
        ASSERT_TRUE(hold.held());
        ASSERT_EQ(mine.registrySet(kDsnKey, "DatabaseFile", "/a/kelo.db"), 1);
        other = std::thread([&] {
            kelo::RegistryStore theirs;
            theirs.registrySet(kDsnKey, "DatabaseFile", "/b/kelo.db");
            otherDone = true;
        });
        // Whatever the other writer does meanwhile, this holder reads its own value.
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(mine.registryGet(kDsnKey, "DatabaseFile"), QString("/a/kelo.db"));
            QThread::msleep(5);
        }
        EXPECT_FALSE(otherDone);
    }
    other.join();
    EXPECT_EQ(mine.registryGet(kDsnKey, "DatabaseFile"), QString("/b/kelo.db"));
}

TEST(Registry, LeftoverTemporaryFilesGoAtTheNextWrite)
{
    kelo::test::TempHome home;
    kelo::RegistryStore store;
    const QString folder = QFileInfo(store.filePath()).absolutePath();
    writeFile(folder + "/registry.json.tmp-AbC123", "half");
    writeFile(folder + "/registry.json.mine", "kept");
    ASSERT_EQ(store.registrySet(kDsnKey, "Driver", "d"), 1);
    EXPECT_FALSE(QFileInfo::exists(folder + "/registry.json.tmp-AbC123"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/registry.json.mine"));
}

TEST(Registry, UnwritableLocationReportsFailure)
{
    kelo::test::TempHome home;
    QFile blocker(home.file("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder cannot be made below a plain file.
    kelo::RegistryStore store(home.file("file") + "/kelo/registry.json");
    EXPECT_EQ(store.registrySet(kDsnKey, "Driver", "d"), -1);
    EXPECT_TRUE(store.problem().startsWith("The data source store cannot be written")) << qPrintable(store.problem());
    EXPECT_TRUE(store.problem().contains("Not a directory")) << qPrintable(store.problem());
    EXPECT_FALSE(store.problem().contains(home.path()));
}

} // namespace
