/*
 * Exercises the helpers that turn colours, font definitions and alignments into Qt values. The
 * tests call them directly and compare the results with literal values, so they need no window and
 * no database.
 */
#include "ui/style.h"

#include <QPalette>
#include <gtest/gtest.h>

using namespace kelo;

// One colour decoder: a view's codes and names and the design's codes give the same
// colours.
TEST(Style, ViewColoursResolveOnThePalette)
{
    // Two unusual colours, so that a match can come from this palette and not from the
    // application's own.
    QPalette pal;
    pal.setColor(QPalette::Button, QColor(1, 2, 3));
    pal.setColor(QPalette::Base, QColor(4, 5, 6));
    EXPECT_EQ(colourOf(ViewColour { ViewColour::ButtonFace }, pal), QColor(1, 2, 3));
    EXPECT_EQ(colourOf(ViewColour { ViewColour::WindowBackground }, pal), QColor(4, 5, 6));
    EXPECT_EQ(colourOf(ViewColour { ViewColour::White }, pal), QColor(Qt::white));
    EXPECT_EQ(colourOf(ViewColour { ViewColour::Transparent }, pal), QColor(Qt::white));
    EXPECT_EQ(colourOf(ViewColour { ViewColour::Black }, pal), QColor(Qt::black));
    // The number holds blue in its high byte: 0x302010 is red 0x10, green 0x20, blue 0x30. The #
    // text puts red first instead.
    EXPECT_EQ(colourOf(ViewColour { ViewColour::Code, 0x302010 }, pal), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(colourOf(*ViewColour::parse(QStringLiteral("#102030")), pal), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(Colour::fromCode(0x302010).resolve(), QColor(0x10, 0x20, 0x30));
}

// One bold threshold for controls and views.
TEST(Style, BoldFromOneWeight)
{
    // The limit itself counts as bold: kBoldFrom - 1 stays plain.
    for (const auto& [weight, bold] :
        { std::pair { 400, false }, { kBoldFrom - 1, false }, { kBoldFrom, true }, { 700, true } }) {
        EXPECT_EQ(fontOf(FontDef { QStringLiteral("宋体"), 9, weight }).bold(), bold) << weight;
        FontSpec font;
        font.weight = weight;
        EXPECT_EQ(font.toQFont().bold(), bold) << weight;
    }
    // A size of 0 falls back to 10 points; 12 is kept.
    EXPECT_EQ(fontOf(QStringLiteral("Arial"), 0, 400).pointSize(), 10);
    EXPECT_EQ(fontOf(FontDef { QStringLiteral("Arial"), 12, 400 }).pointSize(), 12);
}

TEST(Style, AlignmentsAreVerticallyCentred)
{
    EXPECT_EQ(alignmentOf(Align::Left), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(alignmentOf(Align::Right), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(alignmentOf(Align::Center), Qt::AlignHCenter | Qt::AlignVCenter);
}

TEST(Style, SongtiTenIsTheWindowsPlainFont)
{
    const FontSpec f = songti10();
    EXPECT_EQ(f.face, QStringLiteral("宋体"));
    EXPECT_EQ(f.points, 10);
    EXPECT_EQ(f.weight, 400);
    EXPECT_FALSE(f.italic || f.underline);
}
