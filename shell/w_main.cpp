/*
 * Runs the frame: its title and menu, its status text, and a background sheet kept at the size of
 * the client area. The sheet is created by the first resize, while setpicture may come before or
 * after that, so the picture's name and stretch flag are stored here and applied by whichever
 * comes second.
 */
#include "w_main.h"

#include "m_main.h"
#include "w_back.h"

#include "sys/settings.h"

#include <QMdiArea>

namespace kelo {

class w_main* w_main = nullptr;

QString frameTitle(const QString& makerAddress)
{
    return QStringLiteral("Marvane") + QString(24, QLatin1Char('-')) + makerAddress;
}

w_main::w_main()
    : Window(WindowKind::MDIHelp)
{
    setDesign(823, 360, 2519, 1576);
    setTitle(frameTitle(Settings::load().makerAddress));
    setTitleBar(true);
    setControlMenu(true);
    setMinBox(true);
    setMaxBox(true);
    setResizable(true);
    setBackColor(Colour::ButtonFace);
    setWindowstate(WindowState::Maximized);

    menuid = new class m_main(this);
    if (QMdiArea* mdi_1 = mdiArea())
        mdi_1->setBackground(Colour(Colour::AppWorkspace).resolve());
}

w_main::~w_main()
{
    // Deleted here while the frame is still whole, rather than later among the QObject children.
    delete menuid;
    menuid = nullptr;
}

void w_main::onOpen() { setmicrohelp(Settings::load().makerAddress); }

void w_main::onResize(int sizetype, int newwidth, int newheight)
{
    Q_UNUSED(sizetype);
    if (!mdipicture) {
        opensheet(mdipicture, this);
        need(mdipicture)->init(mdipicturename, mdiisfullscreen);
        mdipicture->move(0, 0);
    }
    // Runs on every resize, the first included, after init has loaded the picture.
    need(mdipicture)->resize(newwidth, newheight);
}

void w_main::setpicture(const QString& as_picture, bool as_isfullscreen)
{
    mdipicturename = as_picture;
    mdiisfullscreen = as_isfullscreen;
    if (mdipicture && mdipicture->isOpen()) {
        mdipicture->init(mdipicturename, mdiisfullscreen);
        // The frame's outer size: larger than the client area until the next resize.
        mdipicture->resize(width(), height());
    }
}

} // namespace kelo
