#include "sys/private_file.h"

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
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList namesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

TEST(AtomicWrite, NoReplaceRefusesAFileThatExistsAndLeavesNothingBehind)
{
    kelo::test::TempHome home;
    const QString target = home.file("bj.bmp");
    ASSERT_TRUE(kelo::writeFileAtomically(target, "first", 0644, kelo::Placing::NoReplace));
    EXPECT_EQ(modeOf(target), 0644);
    QString why;
    EXPECT_FALSE(kelo::writeFileAtomically(target, "second", 0644, kelo::Placing::NoReplace, &why));
    EXPECT_EQ(why, "File exists");
    EXPECT_EQ(contentOf(target), "first");
    ASSERT_TRUE(kelo::writeFileAtomically(target, "third", 0600, kelo::Placing::Replace));
    EXPECT_EQ(contentOf(target), "third");
    EXPECT_EQ(modeOf(target), 0600);
    EXPECT_EQ(namesIn(home.path()), QStringList { "bj.bmp" });
}

TEST(AtomicWrite, PrivateFileReplacesAnOpenModeAndALinkWithoutTouchingTheTarget)
{
    kelo::test::TempHome home;
    const QString path = home.file("conf/settings.json");
    ASSERT_TRUE(QDir().mkpath(home.file("conf")));
    QFile open(path);
    ASSERT_TRUE(open.open(QIODevice::WriteOnly));
    open.write("old");
    open.close();
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(kelo::writePrivateFile(path, "new"));
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(contentOf(path), "new");

    const QString target = home.file("target");
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("theirs");
    t.close();
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(target, path));
    ASSERT_TRUE(kelo::writePrivateFile(path, "mine"));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(contentOf(path), "mine");
    EXPECT_EQ(contentOf(target), "theirs");
    EXPECT_EQ(modeOf(target), 0604);
}

TEST(AtomicWrite, PrivateFolderIsCreatedUserOnlyAndAFileInItsWayIsNamed)
{
    kelo::test::TempHome home;
    ASSERT_TRUE(kelo::writePrivateFile(home.file("new/deeper/s.json"), "x"));
    EXPECT_EQ(modeOf(home.file("new/deeper")), 0700);
    QString why;
    EXPECT_FALSE(kelo::writePrivateFile(home.file("new/deeper/s.json/below"), "x", &why));
    EXPECT_EQ(why, "Not a directory");
}

TEST(AtomicWrite, OnlyTemporaryFilesOfTheTargetAreRemoved)
{
    kelo::test::TempHome home;
    const QStringList leftovers { "kelo.db.tmp-a1B2c3", "kelo.db.tmp-a1B2c3-journal", "kelo.db.tmp-ZZZZZZ-wal",
        "kelo.db.tmp-ZZZZZZ-shm" };
    const QStringList kept { "kelo.db", "kelo.db-wal", "kelo.db.backup", "kelo.db.tmp-short", "kelo.db.tmp-a1B2c3.x",
        "kelo.db.tmp-a1B2c3-other", "bj.bmp.tmp-a1B2c3" };
    for (const QString& name : leftovers + kept) {
        QFile f(home.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    kelo::removeTemporaryFiles(home.file("kelo.db"));
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(namesIn(home.path()), expected);
}

} // namespace
