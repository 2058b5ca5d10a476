#include "sys/password.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using kelo::password::matches;
using kelo::password::Strength;

TEST(Password, HashIsSaltedAndNotThePassword)
{
    const QString a = kelo::password::hash("secret 密码", Strength::Minimum);
    const QString b = kelo::password::hash("secret 密码", Strength::Minimum);
    ASSERT_FALSE(a.isEmpty());
    EXPECT_FALSE(a.contains("secret"));
    EXPECT_NE(a, b);
    EXPECT_LE(a.size(), 128); // fits the 密码 column
    EXPECT_TRUE(matches(QString("secret 密码"), a));
    EXPECT_TRUE(matches(QString("secret 密码"), b));
}

TEST(Password, OnlyTheExactTextMatches)
{
    const QString stored = kelo::password::hash("Abc1", Strength::Minimum);
    const std::optional<QString> refused[] = {
        QString("abc1"),
        QString("ABC1"),
        QString("Abc1 "),
        QString(" Abc1"),
        QString("Abc"),
        QString(""),
        std::nullopt,
    };
    for (const auto& typed : refused)
        EXPECT_FALSE(matches(typed, stored)) << qPrintable(typed.value_or("<null>"));
    EXPECT_TRUE(matches(QString("Abc1"), stored));
}

TEST(Password, EmptyPasswordHashStillNeedsATypedValue)
{
    const QString stored = kelo::password::hash("", Strength::Minimum);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_TRUE(matches(QString(""), stored));
    EXPECT_FALSE(matches(std::nullopt, stored));
}

TEST(Password, StoredTextThatIsNotAHashNeverMatches)
{
    const std::optional<QString> stored[] = {
        std::nullopt,
        QString(""),
        QString("secret"),
        QString("$argon2id$v=19$broken"),
        QString(200, 'x'),
    };
    for (const auto& s : stored) {
        EXPECT_FALSE(matches(QString("secret"), s)) << qPrintable(s.value_or("<null>"));
        EXPECT_FALSE(matches(s, s));
    }
}

TEST(Password, GeneratedPasswordsAreLettersAndDigitsAndDiffer)
{
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString p = kelo::password::generate();
        ASSERT_EQ(p.size(), 12);
        for (QChar c : p)
            ASSERT_TRUE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << qPrintable(p);
        seen.insert(p);
    }
    EXPECT_EQ(seen.size(), 50);
    EXPECT_EQ(kelo::password::generate(5).size(), 5);
    EXPECT_TRUE(kelo::password::generate(0).isEmpty());
}

} // namespace
