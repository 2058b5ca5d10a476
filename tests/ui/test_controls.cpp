/*
 * Checks the conversion between units and pixels, the controls that take their geometry in units,
 * and the substitution of Chinese fonts. The control tests set sizes in units and compare them
 * with the Qt base-class geometry, which stays in pixels, so calls qualified with QPushButton or
 * QLabel are deliberate.
 */
#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/units.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelo;

TEST(Units, RoundTripWithinOnePixel)
{
    for (int u : { 0, 5, 9, 100, 1454, 2519 }) {
        // A pixel spans several units, so a trip through pixels may be off by up to 5 units across
        // or 4 down. Starting from whole pixels, as below, the trip must be exact.
        EXPECT_NEAR(units::fromPixelsX(units::toPixelsX(u)), u, 5) << u;
        EXPECT_NEAR(units::fromPixelsY(units::toPixelsY(u)), u, 4) << u;
    }
    for (int px : { 0, 1, 7, 318, 1024 })
        EXPECT_EQ(units::toPixelsX(units::fromPixelsX(px)), px) << px;
}

TEST(Controls, GeometryIsInUnits)
{
    QWidget parent;
    CommandButton b(&parent);
    b.place(338, 584, 229, 92);
    EXPECT_EQ(b.QPushButton::geometry(), units::toPixels(QRect(338, 584, 229, 92)));
    EXPECT_NEAR(b.x(), 338, 5);
    EXPECT_NEAR(b.height(), 92, 4);
    int clicks = 0;
    b.onClicked = [&] { ++clicks; };
    // An event with a handler returns 1 and an unknown one -1. The direct trigger and the real
    // click both reach onClicked, hence two clicks.
    EXPECT_EQ(b.triggerevent("clicked"), 1);
    b.click();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(b.triggerevent("ue_none"), -1);
}

TEST(DropDownListBox, AddAndSelectItems)
{
    DropDownListBox d(nullptr);
    EXPECT_EQ(d.text(), "");
    // The items run from 2010 to 2031, which makes 22. Positions count from 1, so item 2 is 2011.
    for (int y = 2009; y <= 2030; ++y)
        d.additem(QString::number(y + 1));
    EXPECT_EQ(d.totalitems(), 22);
    EXPECT_EQ(d.selectitem(2), 2);
    EXPECT_EQ(d.text(), "2011");
    struct Case {
        QString text;
        int result;
        // A text that matches no item returns 0 and leaves the selection alone: 1999 is asked for
        // after 2031, and 2031 stays.
        QString after;
    } cases[] = { { "2031", 22, "2031" }, { "1999", 0, "2031" }, { "2010", 1, "2010" } };
    for (const Case& c : cases) {
        EXPECT_EQ(d.selectitem(c.text), c.result) << c.text.toStdString();
        EXPECT_EQ(d.text(), c.after);
    }
    EXPECT_EQ(d.selectitem(0), 0);
    EXPECT_EQ(d.selectitem(23), 0);
    EXPECT_FALSE(d.isEditable());
    d.setText("2020");
    EXPECT_EQ(d.text(), "2020");
}

TEST(Picture, OriginalSizeTakesTheNaturalSizeOtherwiseKeepsItsOwn)
{
    QTemporaryDir dir;
    QImage img(120, 80, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(dir.filePath("bj.bmp"), "BMP"));
    const QString oldCwd = QDir::currentPath();
    // The picture is named by a relative path, so the working directory must be the one holding
    // it; it is put back at the end.
    QDir::setCurrent(dir.path());

    Picture p(nullptr);
    p.place(0, 0, 1458, 988);
    p.setOriginalsize(true);
    p.setPicturename("bj.bmp");
    EXPECT_TRUE(p.hasPicture());
    EXPECT_EQ(p.QLabel::size(), QSize(120, 80));
    EXPECT_EQ(p.width(), units::fromPixelsX(120));
    EXPECT_EQ(p.height(), units::fromPixelsY(80));

    p.setOriginalsize(false);
    p.resize(2000, 1000);
    EXPECT_EQ(p.QLabel::size(), units::toPixels(QSize(2000, 1000)));

    Picture missing(nullptr);
    missing.place(0, 0, 1458, 988);
    missing.setOriginalsize(true);
    // The call returns 1 even though the file does not exist; hasPicture tells the difference, and
    // the placed size stays because there is no natural size to take.
    EXPECT_EQ(missing.setPicturename("none.bmp"), 1);
    EXPECT_FALSE(missing.hasPicture());
    EXPECT_EQ(missing.QLabel::size(), units::toPixels(QSize(1458, 988)));
    QDir::setCurrent(oldCwd);
}

TEST(Fonts, ChineseFacesResolveToAFamilyWithChineseGlyphs)
{
    // Must run before the fonts below are built, since they are resolved through the substitutions
    // it installs.
    installFontSubstitutions();
    const QString family = chineseFamily();
    ASSERT_FALSE(family.isEmpty()) << "no Chinese font installed";
    EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese));
    for (const char* face : { "宋体", "黑体", "SimSun", "新宋体" }) {
        QFont f(QString::fromUtf8(face), 10);
        EXPECT_EQ(QFontInfo(f).family(), family) << face;
    }
}
