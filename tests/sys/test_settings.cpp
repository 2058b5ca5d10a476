/*
 * Checks the JSON settings through their path, load and save functions: defaults when the file is
 * absent, a round trip through disk, and a fallback key by key when the content is wrong. The
 * tests that rely on the default path create a TempHome first, because the expected location is
 * built from that object's config directory. The last test enters a directory and compares it with
 * what the program reports as the current one.
 */
#include "sys/settings.h"

#include "support/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

int modeOf(const QString& path)
{
    // The mask keeps only the permission bits, so the result compares directly with 0600; a failed
    // stat gives -1, which no masked mode can equal.
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

TEST(Settings, MissingFileGivesTheDefaults)
{
    kelo::test::TempHome home;
    EXPECT_EQ(kelo::Settings::defaultPath(), home.configDir() + "/kelo/settings.json");
    const kelo::Settings s = kelo::Settings::load();
    EXPECT_EQ(s.databasePassword, "sql");
    EXPECT_EQ(s.makerAddress, "http://www.marvane.com");
}

TEST(Settings, SaveAndLoadRoundTripWithOwnerOnlyMode)
{
    kelo::test::TempHome home;
    kelo::Settings s { "abc", "http://example.org/中文" };
    ASSERT_TRUE(s.save());
    EXPECT_EQ(modeOf(kelo::Settings::defaultPath()), 0600);
    const kelo::Settings back = kelo::Settings::load();
    EXPECT_EQ(back.databasePassword, "abc");
    EXPECT_EQ(back.makerAddress, "http://example.org/中文");
}

TEST(Settings, MissingOrMistypedKeysFallBackOneByOne)
{
    kelo::test::TempHome home;
    // A number or null counts as mistyped and gives the default, while an empty string is a valid
    // value and is kept.
    const struct {
        const char* json;
        const char* password;
        const char* maker;
    } cases[] = {
        { R"({"databasePassword": "xyz"})", "xyz", "http://www.marvane.com" },
        { R"({"makerAddress": "http://m"})", "sql", "http://m" },
        { R"({"databasePassword": 5, "makerAddress": null})", "sql", "http://www.marvane.com" },
        { R"(not json at all)", "sql", "http://www.marvane.com" },
        { R"({"databasePassword": ""})", "", "http://www.marvane.com" },
    };
    const QString path = home.file("s.json");
    for (const auto& c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.json);
        f.close();
        const kelo::Settings s = kelo::Settings::load(path);
        EXPECT_EQ(s.databasePassword, QString::fromUtf8(c.password)) << c.json;
        EXPECT_EQ(s.makerAddress, QString::fromUtf8(c.maker)) << c.json;
    }
}

TEST(Settings, CurrentDirectoryIsTheWorkingDirectory)
{
    kelo::test::TempHome home;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home.path()));
    // Both sides are made canonical, so a symbolic link in the temporary path cannot make the same
    // directory compare unequal.
    EXPECT_EQ(QFileInfo(kelo::currentDirectory()).canonicalFilePath(), QFileInfo(home.path()).canonicalFilePath());
    QDir::setCurrent(before);
}

} // namespace
