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

QColor Colour::resolve() const
{
    if (!isRole_)
        return colour_;
    if (role_ == White)
        return Qt::white;
    if (role_ == Black)
        return Qt::black;
    return QApplication::palette().color(paletteRole(role_));
}

QFont FontSpec::toQFont() const
{
    QFont f(face);
    if (points > 0)
        f.setPointSize(points);
    f.setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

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
