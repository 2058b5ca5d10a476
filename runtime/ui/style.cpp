#include "style.h"

#include <QApplication>
#include <QWidget>

namespace kelo {

Colour Colour::fromCode(long long code)
{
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
    if (role_ == White)
        return Qt::white;
    if (role_ == Black)
        return Qt::black;
    return palette.color(paletteRole(role_));
}

Colour colourOf(const ViewColour& c)
{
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
    case ViewColour::Code:
        break;
    }
    return Colour::fromCode(c.code);
}

QColor colourOf(const ViewColour& c, const QPalette& palette) { return colourOf(c).resolve(palette); }

QFont fontOf(const QString& face, int points, int weight)
{
    QFont f(face);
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
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setTextColour(QWidget* w, const Colour& c)
{
    QPalette p = w->palette();
    const QColor colour = c.resolve();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

} // namespace kelo
