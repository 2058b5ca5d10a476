#include "sys/registry.h"

#include "support/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST(Registry, CorruptFileReadsEmptyAndIsReplacedOnWrite)
{
    kelo::test::TempHome home;
    kelo::RegistryStore store;
    QDir().mkpath(QFileInfo(store.filePath()).absolutePath());
    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"keys\": [ not json");
    file.close();
    EXPECT_FALSE(store.registryGet(kDsnKey, "Driver").has_value());
    EXPECT_TRUE(store.valueNames(kDsnKey).isEmpty());
    ASSERT_EQ(store.registrySet(kDsnKey, "Driver", "d"), 1);
    EXPECT_EQ(store.registryGet(kDsnKey, "Driver"), QString("d"));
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
}

} // namespace
