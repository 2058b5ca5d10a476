/*
 * Wraps the common button and message box calls with fixed settings, so callers pass just what
 * differs: place, text, order and handler.
 */
#include "design.h"

#include "ui/controls.h"
#include "ui/dialogs.h"

namespace kelo {

CommandButton* button(
    QWidget* parent, const QRect& place, const QString& text, int taborder, std::function<void()> clicked)
{
    return commandButton(parent, place, text, songti10(), taborder, std::move(clicked));
}

int confirm(const QString& text)
{
    return dialogs().messagebox(QStringLiteral("提示"), text, Icon::Question, Buttons::YesNo, 2);
}

} // namespace kelo
