#include "core/gbk.h"

#include <gtest/gtest.h>

namespace gbk = kelo::gbk;

TEST(Gbk, ByteCountsAndRoundTrip)
{
    struct Case {
        const char* text;
        int bytes;
    } cases[] = { { "", 0 }, { "abc", 3 }, { "员工", 4 }, { "员工a编号1", 10 }, { " 且 ", 4 }, { "（）", 4 } };
    for (const Case& c : cases) {
        const QString s = QString::fromUtf8(c.text);
        EXPECT_EQ(gbk::byteLength(s), c.bytes) << c.text;
        EXPECT_EQ(gbk::encode(s).size(), c.bytes) << c.text;
        EXPECT_EQ(gbk::decode(gbk::encode(s)), s) << c.text;
    }
    EXPECT_EQ(gbk::encode(QStringLiteral("中")), QByteArray("\xD6\xD0"));
}

TEST(Gbk, TruncateNeverSplitsACharacter)
{
    const QString s = QStringLiteral("a员工b");
    struct Case {
        int max;
        const char* out;
    } cases[] = { { 0, "" }, { 1, "a" }, { 2, "a" }, { 3, "a员" }, { 4, "a员" }, { 5, "a员工" }, { 6, "a员工b" },
        { 99, "a员工b" }, { -1, "" } };
    for (const Case& c : cases)
        EXPECT_EQ(gbk::truncateToBytes(s, c.max), QString::fromUtf8(c.out)) << c.max;
    EXPECT_EQ(gbk::truncateToBytes(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
}

TEST(Gbk, BytePositions)
{
    // "男" follows a tab in a code table; positions count GBK bytes from 1.
    const QString table = QStringLiteral("男/1\t女/2\t");
    EXPECT_EQ(gbk::bytePos(table, QStringLiteral("1")), 4);
    EXPECT_EQ(gbk::bytePos(table, QStringLiteral("女")), 6);
    EXPECT_EQ(gbk::bytePos(table, QStringLiteral("/"), 4), 8);
    EXPECT_EQ(gbk::bytePos(table, QStringLiteral("/"), 3), 3);
    EXPECT_EQ(gbk::bytePos(table, QStringLiteral("x")), 0);
    EXPECT_EQ(gbk::bytePos(table, QString()), 0);
    EXPECT_EQ(gbk::bytePos(QStringLiteral("abcabc"), QStringLiteral("c"), 4), 6);
    // A match is never reported from the middle of a character.
    EXPECT_EQ(gbk::bytePos(QStringLiteral("员员"), QStringLiteral("员"), 2), 3);

    const QString cond = QStringLiteral("(员工编号 =  'a')");
    struct Case {
        int start, len;
        const char* out;
    } cases[] = { { 1, 1, "(" }, { 2, 4, "员工" }, { 2, 3, "员" }, { 3, 4, "工" }, { 10, -1, " =  'a')" }, { 1, 0, "" },
        { 50, 2, "" } };
    for (const Case& c : cases)
        EXPECT_EQ(gbk::byteMid(cond, c.start, c.len), QString::fromUtf8(c.out)) << c.start << "," << c.len;
    EXPECT_EQ(gbk::byteMid(QStringLiteral("abcdef"), 2, 3), QStringLiteral("bcd"));
}

TEST(Gbk, CharactersOutsideGbkCountOneByte)
{
    // GBK has no emoji; it is written as one '?' and counted so.
    const QString s = QStringLiteral("员") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("工");
    EXPECT_EQ(gbk::byteLength(s), 5);
    EXPECT_EQ(gbk::truncateToBytes(s, 3), QStringLiteral("员") + QString::fromUcs4(U"\U0001F600"));
    EXPECT_EQ(gbk::bytePos(s, QStringLiteral("工")), 4);
    EXPECT_EQ(gbk::byteMid(s, 4, 2), QStringLiteral("工"));
}

TEST(Gbk, TruncateKeepsTheLongestFittingPrefix)
{
    const QString s = QStringLiteral("工资a卡号12编号");
    const int total = gbk::byteLength(s);
    for (int max = 0; max <= total; ++max) {
        const QString t = gbk::truncateToBytes(s, max);
        ASSERT_TRUE(s.startsWith(t));
        ASSERT_LE(gbk::byteLength(t), max);
        if (t.size() < s.size()) { // one more character would not fit
            ASSERT_GT(gbk::byteLength(s.left(t.size() + 1)), max) << max;
        }
        ASSERT_EQ(gbk::byteMid(s, 1, max), t) << max;
    }
}

// The remembering encoder gives what the plain one gives, for every character of the
// basic plane and for texts mixing held and lost ones, surrogates included.
TEST(Gbk, TheRememberingEncoderGivesWhatThePlainOneGives)
{
    gbk::ReplacingEncoder encoder;
    auto check = [&](const QString& text) {
        bool plainChanged = false, changed = true;
        const QByteArray plain = gbk::encodeReplacing(text, &plainChanged);
        QByteArray out("x");
        encoder.append(out, text, &changed);
        ASSERT_EQ(out, QByteArray("x") + plain) << text.toStdString();
        ASSERT_EQ(changed, plainChanged) << text.toStdString();
    };
    for (const char* text : { "", "abc", "张三", "a\t€·é한글ア", "工资😀卡", "中文ÿ", "￥１２" })
        check(QString::fromUtf8(text));
    check(QString(QChar(0xD800)) + QStringLiteral("员工"));
    check(QStringLiteral("员工") + QChar(0xDC00));
    // Every character of the plane, forty at a time, each met once before and once after.
    for (int pass = 0; pass < 2; ++pass) {
        for (int c = 0x80; c < 0x10000; c += 40) {
            QString text;
            for (int k = c; k < std::min(c + 40, 0x10000); ++k)
                if (!QChar::isSurrogate(static_cast<char32_t>(k)))
                    text += QChar(static_cast<char16_t>(k));
            check(text);
        }
    }
}
