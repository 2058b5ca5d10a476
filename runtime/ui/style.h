#pragma once
// Colours and fonts as windows and controls are designed with them: colours by system role
// (mapped to the palette) or as plain RGB, fonts by face, points and weight.
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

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

    // The colour on the application's current palette.
    QColor resolve() const;
    bool isRole() const { return isRole_; }
    Role role() const { return role_; }

private:
    Role role_ = WindowText;
    bool isRole_ = false;
    QColor colour_;
};

// The palette role a system colour maps to (White and Black map to QPalette::Base / WindowText).
QPalette::ColorRole paletteRole(Colour::Role role);

struct FontSpec {
    QString face = QStringLiteral("宋体");
    int points = 10;
    int weight = 400; // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    // The character set the design names is not used: every text is Unicode.

    QFont toQFont() const;
};

// Paints w's background (autoFillBackground) / its text in the given colour.
void setBackColour(QWidget* w, const Colour& c);
void setTextColour(QWidget* w, const Colour& c);

} // namespace kelo
