/*
 * Turns designed colours, fonts, alignments and borders into Qt values and applies them to widgets
 * and painters. A ViewColour becomes a Colour, which remains a role or a plain RGB value until
 * resolve() looks it up in a palette. The widget setters store the resolved colour, so a later
 * change of the application's palette does not alter it. FontDef and FontSpec both go through the
 * same fontOf, which keeps the size and weight rules in one place.
 */
#include "style.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace kelo {

Colour Colour::fromCode(long long code)
{
    // The mask drops all bits above the three colour bytes. For 0x00FF8000 the lowest byte gives
    // red 0, the next green 128 and the third blue 255.
    const auto bgr = static_cast<unsigned>(code & 0xFFFFFF);
    return Colour(QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
}

QPalette::ColorRole paletteRole(Colour::Role role)
{
    switch (role) {
    case Colour::ButtonFace:
        return QPalette::Button;
    case Colour::WindowText:
        return QPalette::WindowText;
    case Colour::White:
        return QPalette::Base;
    case Colour::Black:
        return QPalette::WindowText;
    case Colour::AppWorkspace:
        return QPalette::Dark;
    case Colour::TooltipBackground:
        return QPalette::ToolTipBase;
    case Colour::TooltipText:
        return QPalette::ToolTipText;
    case Colour::WindowBackground:
        return QPalette::Base;
    }
    return QPalette::Window;
}

QColor Colour::resolve() const { return resolve(QApplication::palette()); }

QColor Colour::resolve(const QPalette& palette) const
{
    if (!isRole_)
        return colour_;
    // White and Black are answered before the palette is asked: paletteRole maps them to Base and
    // WindowText, which a dark theme can show in quite other colours.
    if (role_ == White)
        return Qt::white;
    if (role_ == Black)
        return Qt::black;
    return palette.color(paletteRole(role_));
}

Colour colourOf(const ViewColour& c)
{
    // Transparent shares the answer of White. The code field is read for the Code kind alone,
    // after the switch.
    switch (c.kind) {
    case ViewColour::Transparent:
    case ViewColour::White:
        return Colour::White;
    case ViewColour::Black:
        return Colour::Black;
    case ViewColour::ButtonFace:
        return Colour::ButtonFace;
    case ViewColour::WindowBackground:
        return Colour::WindowBackground;
    case ViewColour::WindowText:
        return Colour::WindowText;
    case ViewColour::Code:
        break;
    }
    return Colour::fromCode(c.code);
}

QColor colourOf(const ViewColour& c, const QPalette& palette) { return colourOf(c).resolve(palette); }

QFont fontOf(const QString& face, int points, int weight)
{
    QFont f(face);
    // Qt accepts only point sizes above 0, hence the fallback to 10. Weights reduce to two forms:
    // 500 is drawn normal, 600 and 700 bold.
    f.setPointSize(points > 0 ? points : 10);
    f.setWeight(weight >= kBoldFrom ? QFont::Bold : QFont::Normal);
    return f;
}

QFont fontOf(const FontDef& font) { return fontOf(font.face, font.size, font.weight); }

Qt::Alignment alignmentOf(Align a)
{
    switch (a) {
    case Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QFont FontSpec::toQFont() const
{
    QFont f = fontOf(face, points, weight);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

FontSpec songti10() { return FontSpec { QStringLiteral("宋体"), 10, 400 }; }

void setBackColour(QWidget* w, const Colour& c)
{
    QPalette p = w->palette();
    const QColor colour = c.resolve();
    // Both roles are set because widgets differ in the one they paint with: a push button uses
    // Button, a plain widget Window. The latter is filled only with autoFillBackground on.
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setTextColour(QWidget* w, const Colour& c)
{
    QPalette p = w->palette();
    const QColor colour = c.resolve();
    // Three roles again for different widgets: labels draw with WindowText, buttons with
    // ButtonText and entry fields with Text.
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

// Must agree with drawBorder, which draws one frame for Box and two nested ones for Lowered and
// Raised; painting code insets text by this width.
int borderWidth(Border border)
{
    switch (border) {
    case Border::None:
        return 0;
    case Border::Box:
        return 1;
    case Border::Lowered:
    case Border::Raised:
        break;
    }
    return 2;
}

void drawBorder(QPainter& painter, const QRect& rect, Border border)
{
    const QPalette palette = QApplication::palette();
    if (border == Border::None || rect.width() < 2 || rect.height() < 2)
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // Draws a frame one pixel wide on the outermost pixels of `r`. The bottom and right lines come
    // second, so the bottom-left and top-right corners they share with the first two take the
    // `bottomRight` colour.
    auto frame = [&](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    // The local names are one step off the palette's: `mid` is its Dark and `dark` its Shadow.
    const QColor light = palette.color(QPalette::Light);
    const QColor mid = palette.color(QPalette::Dark);
    const QColor dark = palette.color(QPalette::Shadow);
    switch (border) {
    case Border::Box:
        frame(rect, palette.color(QPalette::WindowText), palette.color(QPalette::WindowText));
        break;
    case Border::Raised: // lit from the top left: light there, shadow at the bottom right
        frame(rect, light, dark);
        frame(rect.adjusted(1, 1, -1, -1), palette.color(QPalette::Midlight), mid);
        break;
    // The reverse of Raised: darker tones at the top left and lighter ones at the bottom right
    // make the area look sunken. The second frame lies one pixel further in on each side.
    case Border::Lowered:
        frame(rect, mid, light);
        frame(rect.adjusted(1, 1, -1, -1), dark, palette.color(QPalette::Midlight));
        break;
    case Border::None:
        break;
    }
    painter.restore();
}

} // namespace kelo
