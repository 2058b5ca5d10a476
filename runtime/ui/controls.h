#pragma once
// The plain controls a window creates in its constructor: new CommandButton(this), then
// place(x, y, width, height) in layout units, text, font, colours and taborder. Every
// control speaks units: x(), y(), width(), height(), move() and resize() hide the pixel
// functions of the Qt widget underneath (call the Qt base explicitly for pixels).
// triggerevent("clicked") and a real click both run onClicked as a handler (handler.h).
#include "handler.h"
#include "style.h"
#include "units.h"
#include "window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>

namespace kelo {

// A control's text alignment is a view's: one set of values, one mapping (style.h).
using Alignment = Align;

namespace detail {
// The pointer position relative to w's Window, in units (pixels of w when it has no Window).
int pointerX(const QWidget* w);
int pointerY(const QWidget* w);
} // namespace detail

// The units face shared by every control.
template <class QtBase> class UnitWidget : public QtBase {
public:
    explicit UnitWidget(QWidget* parent)
        : QtBase(parent)
    {
    }

    // A position or size set in units reads back as set while the pixels still match it:
    // handlers compute with what they stored, not with a rounded pixel value.
    int x() const { return unitsOf(QtBase::x(), x_, units::toPixelsX, units::fromPixelsX); }
    int y() const { return unitsOf(QtBase::y(), y_, units::toPixelsY, units::fromPixelsY); }
    int width() const { return unitsOf(QtBase::width(), width_, units::toPixelsX, units::fromPixelsX); }
    int height() const { return unitsOf(QtBase::height(), height_, units::toPixelsY, units::fromPixelsY); }
    int move(int x, int y)
    {
        x_ = x;
        y_ = y;
        QtBase::move(units::toPixelsX(x), units::toPixelsY(y));
        return 1;
    }
    int resize(int width, int height)
    {
        width_ = width;
        height_ = height;
        QtBase::resize(units::toPixelsX(width), units::toPixelsY(height));
        return 1;
    }
    void place(int x, int y, int width, int height)
    {
        move(x, y);
        resize(width, height);
    }

    bool visible() const { return !QtBase::isHidden(); }
    bool enabled() const { return QtBase::isEnabled(); }
    int setfocus()
    {
        QtBase::setFocus(Qt::OtherFocusReason);
        return 1;
    }
    int setredraw(bool on)
    {
        QtBase::setUpdatesEnabled(on);
        return 1;
    }
    void setFontSpec(const FontSpec& f) { QtBase::setFont(f.toQFont()); }
    void setTextColor(const Colour& c) { setTextColour(this, c); }
    void setBackColor(const Colour& c) { setBackColour(this, c); }
    void setTaborder(int t) { kelo::setTaborder(this, t); }
    int taborder() const { return kelo::taborder(this); }
    // The pointer position relative to the control's window, in units.
    int pointerx() const { return detail::pointerX(this); }
    int pointery() const { return detail::pointerY(this); }

    std::function<void()> onClicked;
    void setEvent(const QString& name, std::function<void()> handler) { events_.insert(name, std::move(handler)); }
    // Runs "clicked" (onClicked) or a user event as a handler: 1 when it exists, -1 when not.
    int triggerevent(const QString& name)
    {
        std::function<void()> f;
        if (name.compare(QLatin1String("clicked"), Qt::CaseInsensitive) == 0 && onClicked)
            f = onClicked;
        else if (events_.contains(name))
            f = events_.value(name);
        if (!f)
            return -1;
        runHandler(f);
        return 1;
    }

private:
    static int unitsOf(int pixels, const std::optional<int>& set, int (*toPixels)(int), int (*fromPixels)(int))
    {
        return set && toPixels(*set) == pixels ? *set : fromPixels(pixels);
    }

    QHash<QString, std::function<void()>> events_;
    std::optional<int> x_, y_, width_, height_;
};

class CommandButton : public UnitWidget<QPushButton> {
public:
    explicit CommandButton(QWidget* parent);
};

// A command button at `place` (layout units) in `font` that runs `clicked` as its handler.
// Enter and Escape press none: no window of the design has a default or cancel button.
CommandButton* commandButton(QWidget* parent, const QRect& place, const QString& text, const FontSpec& font,
    int taborder, std::function<void()> clicked = {});

class StaticText : public UnitWidget<QLabel> {
public:
    explicit StaticText(QWidget* parent);
    void setAlignment(Alignment a);
    void setBorder(bool on);
};

class SingleLineEdit : public UnitWidget<QLineEdit> {
public:
    explicit SingleLineEdit(QWidget* parent);
    void setPassword(bool on);
    void setLimit(int chars); // 0 = none
};

class CheckBox : public UnitWidget<QCheckBox> {
public:
    explicit CheckBox(QWidget* parent);
    bool checked() const { return isChecked(); }
};

class GroupBox : public UnitWidget<QGroupBox> {
public:
    explicit GroupBox(QWidget* parent);
    QString text() const { return title(); }
    void setText(const QString& t) { setTitle(t); }
};

// A drop-down list without an edit field: the user picks one of the items, never types.
// place() takes the height of the opened list, as designed; the closed box keeps its natural
// height. Items count from 1.
class DropDownListBox : public UnitWidget<QComboBox> {
public:
    explicit DropDownListBox(QWidget* parent);
    void place(int x, int y, int width, int listHeight);
    // Appends an item; returns its number.
    int additem(const QString& item);
    // Selects the first item equal to text (searching after item `start`); returns its number,
    // 0 when there is none (the selection stays).
    int selectitem(const QString& text, int start = 0);
    // Selects item number `index`; returns it, 0 when out of range.
    int selectitem(int index);
    // The selected item's text ("" when none).
    QString text() const { return currentIndex() >= 0 ? currentText() : QString(); }
    // Selects the item equal to text, or none when no item is.
    void setText(const QString& text);
    int totalitems() const { return count(); }
    int reset()
    {
        clear();
        return 1;
    }
};

// A picture from a file (relative to the current directory). With originalsize on, the
// control takes the picture's natural size when it loads one; otherwise the picture is
// stretched over the control. A missing or unreadable file shows nothing and is no error.
class Picture : public UnitWidget<QLabel> {
public:
    explicit Picture(QWidget* parent);
    QString picturename() const { return name_; }
    int setPicturename(const QString& file);
    bool originalsize() const { return originalsize_; }
    void setOriginalsize(bool on);
    bool hasPicture() const { return !pixmap_.isNull(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString name_;
    QPixmap pixmap_;
    bool originalsize_ = false;
};

} // namespace kelo
