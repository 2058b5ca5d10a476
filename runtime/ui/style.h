#pragma once
// Colours and fonts as windows, controls and views are designed with them: colours by
// system role (mapped to the palette) or as plain RGB, fonts by face, points and weight.
// The one mapping from those designs to Qt's colours, fonts and alignments.
#include "dw/viewdef.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QPainter;
class QWidget;

namespace kelo {

class Colour {
public:
    enum Role { ButtonFace, WindowText, White, Black, AppWorkspace, TooltipBackground, TooltipText, WindowBackground };

    Colour(Role role)
        : role_(role)
        , isRole_(true)
    {
    }
    Colour(const QColor& c)
        : colour_(c)
    {
    }
    // A stored colour code: the low 24 bits are blue-green-red bytes (0x00BBGGRR).
    static Colour fromCode(long long code);

    // The colour on the application's current palette, or on `palette`.
    QColor resolve() const;
    QColor resolve(const QPalette& palette) const;
    bool isRole() const { return isRole_; }
    Role role() const { return role_; }

private:
    Role role_ = WindowText;
    bool isRole_ = false;
    QColor colour_;
};

// The palette role a system colour maps to (White and Black map to QPalette::Base / WindowText).
QPalette::ColorRole paletteRole(Colour::Role role);

// A view's colour; transparent (nothing painted) resolves to white where a colour is
// needed.
Colour colourOf(const ViewColour& c);
QColor colourOf(const ViewColour& c, const QPalette& palette);

// Weights from this one up are drawn bold (a face has a normal and a bold form).
constexpr int kBoldFrom = 600;
// A font by face, points (0 or less: 10) and weight.
QFont fontOf(const QString& face, int points, int weight);
QFont fontOf(const FontDef& font);

// A view alignment as Qt's flags, vertically centred.
Qt::Alignment alignmentOf(Align a);

struct FontSpec {
    QString face = QStringLiteral("宋体");
    int points = 10;
    int weight = 400; // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    // The character set the design names is not used: every text is Unicode.

    QFont toQFont() const;
};

// 宋体 10 point, normal weight: the windows' labels, group boxes and command buttons.
FontSpec songti10();

// A view object's border drawn just inside `rect` in the system colours, whatever the
// object's own: a 3D raised or lowered frame two pixels wide, a one-pixel box in the
// window-text colour, or nothing.
void drawBorder(QPainter& painter, const QRect& rect, Border border);
// How many pixels of `rect` that border takes on each side.
int borderWidth(Border border);

// Paints w's background (autoFillBackground) / its text in the given colour.
void setBackColour(QWidget* w, const Colour& c);
void setTextColour(QWidget* w, const Colour& c);

} // namespace kelo
