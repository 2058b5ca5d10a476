#pragma once
// What the record and list windows share: their command buttons (宋体 10 point, no
// default or cancel role, so Enter and Escape press none of them) and the confirmation box.
#include <QRect>
#include <QString>
#include <functional>

class QWidget;

namespace kelo {

class CommandButton;

// A button at `place` (layout units) that runs `clicked` as its handler.
CommandButton* button(
    QWidget* parent, const QRect& place, const QString& text, int taborder, std::function<void()> clicked);

// The confirmation box: titled "提示", question icon, Yes and No with No preselected.
// 1 when the answer is Yes.
int confirm(const QString& text);

} // namespace kelo
