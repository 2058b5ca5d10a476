#include "w_back.h"

#include "ui/controls.h"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

// Sizes are kept in 16-bit integers; a value beyond their range is held at the limit
// instead of wrapping to a negative size.
std::int16_t toInt16(double v)
{
    v = std::trunc(v);
    return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
}

} // namespace

w_back::w_back()
    : Window(WindowKind::Main)
{
    setDesign(823, 360, 2016, 1208);
    setTitleBar(false);
    setControlMenu(false);
    setMinBox(false);
    setMaxBox(false);
    setResizable(false);
    setBorder(false);
    setBackColor(Colour::ButtonFace);
    // Disabled: never takes the focus or any input, and stays behind every other sheet.
    setEnabled(false);

    p_1 = new Picture(this);
    p_1->place(0, 0, 1458, 988);
    p_1->setEnabled(false);
    p_1->setFocusPolicy(Qt::NoFocus);
}

void w_back::onOpen()
{
    isfullscreen = true;
    oldheight = toInt16(p_1->height());
    oldwidth = toInt16(p_1->width());
}

void w_back::init(const QString& as_picture, bool as_isfullscreen)
{
    isfullscreen = as_isfullscreen;
    p_1->setOriginalsize(true);
    p_1->setPicturename(as_picture);
    oldheight = toInt16(p_1->height());
    oldwidth = toInt16(p_1->width());
    p_1->setOriginalsize(false);
    resize(width(), height());
    // A resize to the same size raises no resize event; lay out here so the new picture shows.
    const QSize client = units::fromPixels(QWidget::size());
    onResize(0, client.width(), client.height());
}

QRect w_back::pictureRect(bool isfullscreen, std::int16_t oldwidth, std::int16_t oldheight, int newwidth, int newheight)
{
    if (isfullscreen)
        return QRect(0, 0, newwidth, newheight);
    std::int16_t ax = toInt16((newwidth - oldwidth) * 0.5);
    if (ax < 0)
        ax = 0;
    std::int16_t ay = toInt16((newheight - oldheight) * 0.5);
    if (ay < 0)
        ay = 0;
    return QRect(ax, ay, oldwidth, oldheight);
}

void w_back::onResize(int sizetype, int newwidth, int newheight)
{
    Q_UNUSED(sizetype);
    p_1->setredraw(false);
    pictureUnits_ = pictureRect(isfullscreen, oldwidth, oldheight, newwidth, newheight);
    if (isfullscreen) {
        p_1->move(0, 0);
        p_1->resize(newwidth, newheight);
    } else {
        p_1->resize(oldwidth, oldheight);
        p_1->move(pictureUnits_.x(), pictureUnits_.y());
    }
    p_1->setredraw(true);
}

} // namespace kelo
