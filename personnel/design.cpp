#include "design.h"

#include "ui/controls.h"
#include "ui/dialogs.h"

namespace kelo {

FontSpec songti10() { return FontSpec { QStringLiteral("宋体"), 10, 400 }; }

CommandButton* button(
    QWidget* parent, const QRect& place, const QString& text, int taborder, std::function<void()> clicked)
{
    auto* b = new CommandButton(parent);
    b->place(place.x(), place.y(), place.width(), place.height());
    b->setText(text);
    b->setFontSpec(songti10());
    b->setTaborder(taborder);
    b->onClicked = std::move(clicked);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

int confirm(const QString& text)
{
    return dialogs().messagebox(QStringLiteral("提示"), text, Icon::Question, Buttons::YesNo, 2);
}

} // namespace kelo
