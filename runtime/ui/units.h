#pragma once
// Window and control positions are stored in layout units; this is the one place
// that turns them into pixels (about 4.57 horizontal and 4 vertical units per pixel
// at 96 DPI, scaled to the screen's logical DPI).
#include <QPoint>
#include <QRect>
#include <QSize>

namespace kelo::units {

int toPixelsX(int units);
int toPixelsY(int units);
int fromPixelsX(int pixels);
int fromPixelsY(int pixels);

QPoint toPixels(QPoint units);
QSize toPixels(QSize units);
QRect toPixels(const QRect& units);
QSize fromPixels(QSize pixels);
QPoint fromPixels(QPoint pixels);

} // namespace kelo::units
