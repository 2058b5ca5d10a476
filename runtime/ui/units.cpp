/*
 * Converts layout units to pixels and back, scaled by the primary screen's logical DPI, with the
 * point, size and rectangle forms built on the four single-axis functions. Results are rounded to
 * whole numbers, so a round trip can drift: at 96 DPI, 1751 units across give 383 pixels, which
 * give back 1750 units.
 */
#include "units.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace kelo::units {
namespace {

constexpr double kUnitsPerPixelX = 4.57;
constexpr double kUnitsPerPixelY = 4.0;

double dpiScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen the scale is that of 96 DPI.
    return screen ? screen->logicalDotsPerInch() / 96.0 : 1.0;
}

} // namespace

int toPixelsX(int u) { return static_cast<int>(std::lround(u / kUnitsPerPixelX * dpiScale())); }
int toPixelsY(int u) { return static_cast<int>(std::lround(u / kUnitsPerPixelY * dpiScale())); }
int fromPixelsX(int p) { return static_cast<int>(std::lround(p * kUnitsPerPixelX / dpiScale())); }
int fromPixelsY(int p) { return static_cast<int>(std::lround(p * kUnitsPerPixelY / dpiScale())); }

QPoint toPixels(QPoint u) { return { toPixelsX(u.x()), toPixelsY(u.y()) }; }
QSize toPixels(QSize u) { return { toPixelsX(u.width()), toPixelsY(u.height()) }; }
QRect toPixels(const QRect& u) { return { toPixels(u.topLeft()), toPixels(u.size()) }; }
QSize fromPixels(QSize p) { return { fromPixelsX(p.width()), fromPixelsY(p.height()) }; }
QPoint fromPixels(QPoint p) { return { fromPixelsX(p.x()), fromPixelsY(p.y()) }; }

} // namespace kelo::units
