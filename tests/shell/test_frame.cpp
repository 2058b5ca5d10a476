/*
 * Checks how the frame window lays out its background picture, first as plain arithmetic and then
 * on an open frame. The parameterised cases hand sizes to w_back::pictureRect and need no
 * application. The other tests start the application on a fresh database, open w_main and inspect
 * the sheet it holds in mdipicture. Frame and sheet sizes are compared in units, so pixel sizes
 * from Qt are converted first, and a change of window state needs a short wait before sizes are
 * read.
 */
#include "shell_fixture.h"

#include "shell/m_main.h"
#include "shell/w_back.h"
#include "shell/w_main.h"
#include "sys/settings.h"
#include "ui/controls.h"
#include "ui/units.h"

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace kelo::test {
namespace {

// The natural size of a picture, the size of its sheet, and the rectangle wanted as x, y, width
// and height. The name becomes part of the test's name, so it must be unique and use letters,
// digits or underscores.
struct LayoutCase {
    const char* name;
    bool fullscreen;
    int oldwidth, oldheight, newwidth, newheight;
    QRect expected;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// LayoutCase.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class PictureLayoutTest : public ::testing::TestWithParam<LayoutCase> { };

TEST_P(PictureLayoutTest, PlacesThePicture)
{
    const LayoutCase& c = GetParam();
    EXPECT_EQ(
        w_back::pictureRect(c.fullscreen, std::int16_t(c.oldwidth), std::int16_t(c.oldheight), c.newwidth, c.newheight),
        c.expected);
}

// In oddDifferenceFloors the spare width 105 - 100 = 5 gives x = 2 and the spare height 83 - 80 =
// 3 gives y = 1. In largerSitsAtZero the differences are -1 and -300, and both offsets must stop
// at 0.
INSTANTIATE_TEST_SUITE_P(Cases, PictureLayoutTest,
    ::testing::Values(LayoutCase { "stretched", true, 100, 80, 3000, 2000, QRect(0, 0, 3000, 2000) },
        LayoutCase { "oddDifferenceFloors", false, 100, 80, 105, 83, QRect(2, 1, 100, 80) },
        LayoutCase { "evenDifference", false, 100, 80, 300, 280, QRect(100, 100, 100, 80) },
        LayoutCase { "largerSitsAtZero", false, 500, 400, 499, 100, QRect(0, 0, 500, 400) },
        LayoutCase { "oneUnitLargerNotNegative", false, 101, 81, 100, 80, QRect(0, 0, 101, 81) },
        LayoutCase { "emptySheet", false, 100, 80, 0, 0, QRect(0, 0, 100, 80) }),
    [](const auto& info) { return std::string(info.param.name); });

class FrameTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        makeDatabase();
        // Saved before the application starts, because TitleStatusAndState expects this address in
        // the title and the microhelp.
        Settings s = Settings::load();
        s.makerAddress = QStringLiteral("http://maker.example");
        ASSERT_TRUE(s.save());
        startWithoutLoop();
        ASSERT_EQ(open(w_main), 1);
        ASSERT_NE(w_main, nullptr);
        // The platform maximises the frame asynchronously.
        QTest::qWait(30);
    }

    static QSize clientUnits() { return units::fromPixels(w_main->mdiArea()->viewport()->size()); }
    static QSize sheetUnits() { return units::fromPixels(w_main->mdipicture->subWindow()->size()); }
};

TEST_F(FrameTest, TitleStatusAndState)
{
    EXPECT_EQ(w_main->title(), QStringLiteral("Marvane------------------------http://maker.example"));
    EXPECT_EQ(w_main->microhelp(), QStringLiteral("http://maker.example"));
    EXPECT_EQ(w_main->windowstate(), WindowState::Maximized);
    ASSERT_NE(w_main->menuid, nullptr);
    EXPECT_EQ(w_main->menuid->groups().size(), 4);
}

TEST_F(FrameTest, BackgroundWaitsForItsPicture)
{
    // The first resize opened the background sheet with no picture and the flag off.
    w_back* back = w_main->mdipicture;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->frame(), w_main);
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(w_main->mdipicturename.isEmpty());
    EXPECT_FALSE(w_main->mdiisfullscreen);
    EXPECT_FALSE(back->isfullscreen);
    EXPECT_FALSE(back->p_1->hasPicture());
    EXPECT_EQ(sheetUnits(), clientUnits());

    w_main->setpicture(QStringLiteral("bj.bmp"), true);
    // The relative name resolves in the temporary home, which ShellTest made the working
    // directory.
    const QImage picture(QStringLiteral("bj.bmp"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(back->isfullscreen);
    EXPECT_TRUE(back->p_1->hasPicture());
    EXPECT_EQ(QSize(back->oldwidth, back->oldheight), units::fromPixels(picture.size()));
    // Sized to the frame's outer size until the frame is next resized.
    EXPECT_EQ(back->width(), w_main->width());
    EXPECT_EQ(back->height(), w_main->height());
    EXPECT_EQ(back->p_1->QWidget::geometry(), back->rect());
}

TEST_F(FrameTest, CentredPictureKeepsItsNaturalSize)
{
    w_main->setpicture(QStringLiteral("bj.bmp"), false);
    w_back* back = w_main->mdipicture;
    const QSize natural(back->oldwidth, back->oldheight);
    EXPECT_EQ(back->pictureUnits().size(), natural);
    // The sheet's own width() counts in units, as the frame's does. The qualified QWidget calls
    // fetch Qt's pixels, which are converted here before pictureRect gets them.
    EXPECT_EQ(back->pictureUnits(),
        w_back::pictureRect(false, back->oldwidth, back->oldheight, units::fromPixelsX(back->QWidget::width()),
            units::fromPixelsY(back->QWidget::height())));
    EXPECT_EQ(back->p_1->QWidget::size(), units::toPixels(natural));
}

TEST_F(FrameTest, RestoreLaysTheBackgroundOutAgain)
{
    w_main->setpicture(QStringLiteral("bj.bmp"), true);
    const QSize maximised = clientUnits();
    w_main->setWindowstate(WindowState::Normal);
    QTest::qWait(20);
    EXPECT_EQ(w_main->windowstate(), WindowState::Normal);
    // The designed normal place and size, within the frame margins and the rounding of units.
    EXPECT_NEAR(w_main->x(), 823, 20);
    EXPECT_NEAR(w_main->y(), 360, 20);
    EXPECT_NEAR(w_main->width(), 2519, 20);
    EXPECT_NEAR(w_main->height(), 1576, 20);
    // If the client area had kept its size, the two checks below would pass without any new
    // layout.
    EXPECT_NE(clientUnits(), maximised);
    EXPECT_EQ(sheetUnits(), clientUnits());
    EXPECT_EQ(w_main->mdipicture->pictureUnits().size(), clientUnits());

    w_main->setWindowstate(WindowState::Maximized);
    QTest::qWait(20);
    EXPECT_EQ(sheetUnits(), clientUnits());
}

TEST_F(FrameTest, BackgroundStaysBehindOtherSheets)
{
    struct Other : Window {
        Other() { setDesign(0, 0, 800, 600); }
    };
    // Static because opensheet fills it by reference and the window is closed in TearDown, after
    // this body has returned.
    static Other* other = nullptr;
    ASSERT_EQ(opensheet(other, w_main), 1);
    // StackingOrder lists the bottom window first, so first() is the sheet behind the others.
    const QList<QMdiSubWindow*> order = w_main->mdiArea()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(order.size(), 2);
    EXPECT_EQ(order.first(), w_main->mdipicture->subWindow());
    EXPECT_EQ(w_main->activeSheet(), other);
}

} // namespace
} // namespace kelo::test
