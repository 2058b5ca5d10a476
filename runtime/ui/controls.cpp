/*
 * Adapts Qt widgets to controls that are placed in the designer's units and fire events by name.
 * Constructors apply the default font and, for buttons and check boxes, route Qt's clicked signal
 * to triggerevent. List positions seen by callers count from 1, with 0 for no match, while Qt's
 * own indexes count from 0.
 */
#include "controls.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QPainter>

namespace kelo {
namespace detail {

int pointerX(const QWidget* w)
{
    // Within a window the position is the window's; a widget without one measures from its own
    // corner.
    if (const Window* win = windowOf(w))
        return win->pointerx();
    return units::fromPixelsX(w->mapFromGlobal(QCursor::pos()).x());
}

int pointerY(const QWidget* w)
{
    if (const Window* win = windowOf(w))
        return win->pointery();
    return units::fromPixelsY(w->mapFromGlobal(QCursor::pos()).y());
}

} // namespace detail

namespace {
template <class Button> void wireClicked(Button* b)
{
    // Passing b as the context object ends the connection with the button, so the captured pointer
    // cannot outlive it.
    QObject::connect(b, &QAbstractButton::clicked, b, [b] { b->triggerevent(QStringLiteral("clicked")); });
}
} // namespace

CommandButton::CommandButton(QWidget* parent)
    : UnitWidget<QPushButton>(parent)
{
    // Inside a dialog Qt makes push buttons auto-default, and Enter would then press one that
    // merely has the focus.
    setAutoDefault(false);
    setDefault(false);
    setFontSpec(FontSpec());
    wireClicked(this);
}

CommandButton* commandButton(QWidget* parent, const QRect& place, const QString& text, const FontSpec& font,
    int taborder, std::function<void()> clicked)
{
    auto* b = new CommandButton(parent);
    b->place(place.x(), place.y(), place.width(), place.height());
    b->setText(text);
    b->setFontSpec(font);
    b->setTaborder(taborder);
    b->onClicked = std::move(clicked);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

StaticText::StaticText(QWidget* parent)
    : UnitWidget<QLabel>(parent)
{
    setFontSpec(FontSpec());
    setAlignment(Alignment::Left);
    setWordWrap(true);
}

void StaticText::setAlignment(Alignment a)
{
    // Replaces whatever vertical alignment alignmentOf() gives with top, keeping the horizontal
    // part.
    QLabel::setAlignment((alignmentOf(a) & ~Qt::AlignVertical_Mask) | Qt::AlignTop);
}

void StaticText::setBorder(bool on)
{
    setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
    // A frame adds no indent of its own: the text keeps the whole width inside the border.
    setIndent(0);
}

SingleLineEdit::SingleLineEdit(QWidget* parent)
    : UnitWidget<QLineEdit>(parent)
{
    setFontSpec(FontSpec());
}

void SingleLineEdit::setPassword(bool on) { setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }

// Zero or less means no particular limit and restores 32767, Qt's own default.
void SingleLineEdit::setLimit(int chars) { setMaxLength(chars > 0 ? chars : 32767); }

CheckBox::CheckBox(QWidget* parent)
    : UnitWidget<QCheckBox>(parent)
{
    setFontSpec(FontSpec());
    wireClicked(this);
}

GroupBox::GroupBox(QWidget* parent)
    : UnitWidget<QGroupBox>(parent)
{
    setFontSpec(FontSpec());
}

DropDownListBox::DropDownListBox(QWidget* parent)
    : UnitWidget<QComboBox>(parent)
{
    setEditable(false);
    setFontSpec(FontSpec());
}

void DropDownListBox::place(int x, int y, int width, int listHeight)
{
    move(x, y);
    QComboBox::resize(units::toPixelsX(width), sizeHint().height());
    // The designed height is that of the opened list.
    const int rowPx = qMax(1, fontMetrics().height() + 2);
    // A list 180 pixels high with 18-pixel rows shows 10 items; a height below one row still shows
    // one.
    setMaxVisibleItems(qMax(1, units::toPixelsY(listHeight) / rowPx));
}

int DropDownListBox::additem(const QString& item)
{
    addItem(item);
    return count();
}

// `start` counts from 0 but the result from 1, so a result can be passed back to continue the
// search: a hit at index 2 returns 3, the next index to look at.
int DropDownListBox::selectitem(const QString& text, int start)
{
    for (int i = qMax(0, start); i < count(); ++i)
        if (itemText(i) == text) {
            setCurrentIndex(i);
            return i + 1;
        }
    return 0;
}

int DropDownListBox::selectitem(int index)
{
    // An index out of range leaves the selection as it was.
    if (index < 1 || index > count())
        return 0;
    setCurrentIndex(index - 1);
    return index;
}

// Without an exact match findText() gives -1, which clears the selection.
void DropDownListBox::setText(const QString& text) { setCurrentIndex(findText(text, Qt::MatchExactly)); }

Picture::Picture(QWidget* parent)
    : UnitWidget<QLabel>(parent)
{
}

int Picture::setPicturename(const QString& file)
{
    name_ = file;
    // A file that cannot be loaded leaves a null pixmap, which paints nothing; the result is 1
    // even then.
    pixmap_ = file.isEmpty() ? QPixmap() : QPixmap(file);
    if (originalsize_ && !pixmap_.isNull())
        QLabel::resize(pixmap_.size());
    update();
    return 1;
}

void Picture::setOriginalsize(bool on)
{
    originalsize_ = on;
    if (on && !pixmap_.isNull())
        QLabel::resize(pixmap_.size());
    update();
}

void Picture::paintEvent(QPaintEvent*)
{
    if (pixmap_.isNull())
        return;
    QPainter p(this);
    if (originalsize_)
        p.drawPixmap(0, 0, pixmap_);
    else
        p.drawPixmap(rect(), pixmap_);
}

} // namespace kelo
