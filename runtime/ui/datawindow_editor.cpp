/*
 * Shows one column's item in the input widget its edit style asks for, and reports what the user
 * types or picks through edited and chosen. load, refreshLook and setEditing all go through
 * showValue, which fills the widget from the store, while text reads the widget back in the item's
 * data form. A drop-down normally holds just the current item's line; openList fills in the whole
 * list right before it is opened or stepped through. The loading_ flag is raised while code fills
 * the widgets, so that this is not reported as a choice of the user.
 */
#include "datawindow_editor.h"

#include "core/decimal.h"
#include "core/gbk.h"
#include "datawindow_model.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QRadioButton>

namespace kelo {

namespace {

// Password fields show an asterisk per character while they are edited, whatever
// the platform style would draw.
class AsteriskStyle : public QProxyStyle {
public:
    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* asteriskStyle()
{
    // The application owns the style and deletes it; the QPointer then turns null, so a later call
    // makes a new one instead of returning a dangling pointer.
    static QPointer<AsteriskStyle> style;
    if (!style) {
        style = new AsteriskStyle;
        style->setParent(qApp); // goes with the application
    }
    return style;
}

} // namespace

// Counts bytes in GBK, not characters: a limit of 4 admits four ASCII letters or two Chinese
// characters. Invalid makes the line edit refuse the keystroke, and a limit of 0 or less admits
// any length.
QValidator::State GbkLimitValidator::validate(QString& input, int&) const
{
    return limit_ <= 0 || gbk::byteLength(input) <= limit_ ? Acceptable : Invalid;
}

// Qt calls this when editing ends on a text that is not acceptable, for example one set by code,
// which the validator does not block. The text is cut to the limit.
void GbkLimitValidator::fixup(QString& input) const
{
    if (limit_ > 0)
        input = gbk::truncateToBytes(input, limit_);
}

void DropDown::showPopup()
{
    if (readOnly)
        return;
    // The list must be filled before it opens, since until then the combo holds at most the
    // current item's line.
    if (beforePopup)
        beforePopup();
    if (popupWidth > 0)
        view()->setMinimumWidth(popupWidth);
    QComboBox::showPopup();
}

void DropDown::keyPressEvent(QKeyEvent* event)
{
    // An ignored key travels on to the parent widget. Tab and Backtab take the normal path, so the
    // focus can still leave a read-only field.
    if (readOnly && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (beforePopup && !isEditable())
            beforePopup(); // keys step through the whole list
        break;
    default:
        break;
    }
    QComboBox::keyPressEvent(event);
}

void DropDown::wheelEvent(QWheelEvent* event)
{
    // Ignoring the event hands the wheel to the parent, so whatever encloses the field can still
    // scroll.
    if (readOnly) {
        event->ignore();
        return;
    }
    if (beforePopup)
        beforePopup();
    QComboBox::wheelEvent(event);
}

// Builds a single input widget and sets the member that matches the style; the other methods test
// edit_, combo_, radios_ and check_ to learn which kind they deal with.
FieldEditor::FieldEditor(DataStore& store, int column, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , column_(column)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const ColumnDef& def = this->def();
    const QFont font = fontOf(def.font);
    const EditStyle& es = def.edit;
    switch (es.style) {
    case EditStyle::Edit: {
        edit_ = new QLineEdit(this);
        edit_->setAlignment(alignmentOf(def.alignment));
        edit_->setFrame(false); // the column's own border is drawn around it
        if (es.limit > 0)
            edit_->setValidator(new GbkLimitValidator(es.limit, edit_));
        if (es.password)
            edit_->setStyle(asteriskStyle());
        // textEdited fires for the user's typing but not for setText, so no loading_ test is
        // needed here.
        connect(edit_, &QLineEdit::textEdited, this, [this](const QString& t) { emit edited(t); });
        input_ = edit_;
        break;
    }
    case EditStyle::DropDownList:
    case EditStyle::DropDownDW: {
        combo_ = new DropDown(this);
        combo_->setFrame(false);
        combo_->setEditable(es.allowEdit);
        if (!es.name.isEmpty())
            combo_->setObjectName(es.name);
        if (es.allowEdit) {
            combo_->setInsertPolicy(QComboBox::NoInsert);
            // The list offers its items; it never completes what is being typed.
            combo_->setCompleter(nullptr);
            if (es.limit > 0)
                combo_->lineEdit()->setValidator(new GbkLimitValidator(es.limit, combo_));
            connect(combo_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { emit edited(t); });
        }
        if (es.lines > 0)
            combo_->setMaxVisibleItems(es.lines);
        combo_->beforePopup = [this] { openList(); };
        // The line's data is sent, not its shown text, because the data is what gets stored.
        connect(combo_, &QComboBox::activated, this, [this](int i) {
            if (!loading_ && i >= 0)
                emit chosen(combo_->itemData(i).toString());
        });
        input_ = combo_;
        break;
    }
    case EditStyle::RadioButtons: {
        input_ = new QWidget(this);
        new QGridLayout(input_);
        radios_ = new QButtonGroup(this);
        buildRadios();
        // A button's id is its index in the value list. The range test covers a definition whose
        // list became shorter after the buttons were built.
        connect(radios_, &QButtonGroup::idClicked, this, [this](int id) {
            const QList<CodeItem>& v = this->def().edit.values;
            if (!loading_ && id >= 0 && id < v.size())
                emit chosen(v[id].data);
        });
        break;
    }
    case EditStyle::CheckBox: {
        check_ = new QCheckBox(es.checkboxText, this);
        connect(check_, &QCheckBox::clicked, this, [this](bool on) {
            if (loading_)
                return;
            const QList<CodeItem>& v = this->def().edit.values;
            // The first value stands for checked and the second for unchecked, with 1 and 0
            // filling in for absent ones. A list holding only Y gives Y when checked and 0 when
            // unchecked.
            emit chosen(on ? (v.isEmpty() ? QStringLiteral("1") : v[0].data)
                           : (v.size() < 2 ? QStringLiteral("0") : v[1].data));
        });
        input_ = check_;
        break;
    }
    }
    input_->setFont(font);
    // The margin keeps the input widget off the edge, where paintEvent draws the border; a child
    // widget would otherwise cover it.
    const int inset = borderWidth(def.border);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->addWidget(input_);
    setFocusProxy(input_);
    applyColours();
}

// The column's text colour, and its background where it has one of its own; a
// transparent column shows what lies behind it.
void FieldEditor::applyColours()
{
    QPalette p = palette();
    const QColor text = colourOf(def().textColour, p);
    for (const QPalette::ColorRole role : { QPalette::Text, QPalette::WindowText, QPalette::ButtonText })
        p.setColor(role, text);
    if (def().background.kind == ViewColour::Transparent) {
        p.setColor(QPalette::Base, Qt::transparent);
    } else {
        const QColor back = colourOf(def().background, p);
        for (const QPalette::ColorRole role : { QPalette::Base, QPalette::Window, QPalette::Button })
            p.setColor(role, back);
        setAutoFillBackground(true);
    }
    setPalette(p);
}

void FieldEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawBorder(painter, rect(), def().border);
}

void FieldEditor::buildRadios()
{
    // The copy records what the buttons were built from, so refreshLook can tell whether the
    // definition has changed since.
    radioValues_ = def().edit.values;
    for (QAbstractButton* b : radios_->buttons()) {
        radios_->removeButton(b);
        delete b;
    }
    auto* grid = static_cast<QGridLayout*>(input_->layout());
    grid->setContentsMargins(0, 0, 0, 0);
    // At least 1, as the placement below divides by it. With 3 per row, index 4 lands in row 1,
    // column 1, both counted from 0.
    const int perRow = qMax(1, def().edit.radioColumns);
    const QFont font = fontOf(def().font);
    for (int i = 0; i < radioValues_.size(); ++i) {
        auto* b = new QRadioButton(radioValues_[i].display, input_);
        b->setFont(font);
        // New buttons have to take over the read-only state, because setReadOnly only reached the
        // ones that existed when it was called.
        b->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly_);
        radios_->addButton(b, i);
        grid->addWidget(b, i / perRow, i % perRow);
    }
}

void FieldEditor::refreshLook()
{
    // Buttons are rebuilt only when a shown text or data value differs. This must come before
    // showValue, which expects one button for each value in the definition.
    if (radios_) {
        const QList<CodeItem>& v = def().edit.values;
        bool same = v.size() == radioValues_.size();
        for (int i = 0; same && i < v.size(); ++i)
            same = v[i].display == radioValues_[i].display && v[i].data == radioValues_[i].data;
        if (!same)
            buildRadios();
    }
    if (check_)
        check_->setText(def().edit.checkboxText);
    loading_ = true;
    showValue();
    loading_ = false;
}

QLineEdit* FieldEditor::lineEdit() const { return edit_ ? edit_ : (combo_ ? combo_->lineEdit() : nullptr); }

void FieldEditor::refreshItems()
{
    if (!combo_)
        return;
    // The flag is restored rather than cleared, so a caller that already raised it keeps its
    // protection.
    const bool was = loading_;
    loading_ = true;
    combo_->clear();
    if (def().edit.style == EditStyle::DropDownList) {
        for (const CodeItem& item : store_.codeTable(column_))
            combo_->addItem(item.display, item.data);
    } else if (DataStore* child = store_.getchild(def().name)) {
        // When either index is not positive, that half of each line stays empty while the lines
        // themselves are still added.
        const int display = child->columnIndex(def().edit.displayColumn);
        const int data = child->columnIndex(def().edit.dataColumn);
        const long n = child->rowcount();
        for (long r = 1; r <= n; ++r)
            combo_->addItem(display > 0 ? child->displayText(r, display) : QString(),
                data > 0 ? child->getitem(r, data).toString() : QString());
    }
    loading_ = was;
}

// Finds the line whose data matches the value, or -1. Numeric columns get a second pass that
// compares decimals, so 1.0 can find a line whose data is written 1, which the exact search
// misses.
int FieldEditor::itemOf(const QString& value) const
{
    const int exact = combo_->findData(value);
    if (exact >= 0 || !def().type.isNumeric())
        return exact;
    const std::optional<Decimal> number = Decimal::parse(value);
    if (!number)
        return -1;
    for (int i = 0; i < combo_->count(); ++i) {
        const std::optional<Decimal> data = Decimal::parse(combo_->itemData(i).toString());
        if (data && *data == *number)
            return i;
    }
    return -1;
}

QString FieldEditor::itemText() const
{
    // Rows count from 1; without a valid row the field shows an empty text.
    if (row_ <= 0 || row_ > store_.rowcount())
        return {};
    return store_.getitem(row_, column_).toString();
}

// Points the editor at a row and shows the stored item, replacing whatever the widget held.
void FieldEditor::load(long row)
{
    row_ = row;
    loading_ = true;
    showValue();
    loading_ = false;
}

void FieldEditor::openList()
{
    // The value as it stands: what was chosen or typed, else the stored item.
    const QString current = text();
    // An empty text counts as null only if there is no valid row or the stored item is null.
    // Otherwise the empty value is looked up, as a line may have empty data.
    const bool null
        = current.isEmpty() && (row_ <= 0 || row_ > store_.rowcount() || store_.getitem(row_, column_).isNull());
    // Both texts are taken before refreshItems, which clears the combo and the typed text with it.
    const QString typed = combo_->isEditable() ? combo_->currentText() : QString();
    refreshItems();
    loading_ = true;
    const int i = null ? -1 : itemOf(current);
    combo_->setCurrentIndex(i); // a null item marks no line: closing the list leaves it empty
    // A typed text that matches no line is put back, so opening the list does not lose it.
    if (i < 0 && combo_->isEditable())
        combo_->setEditText(typed);
    loading_ = false;
}

void FieldEditor::showValue()
{
    const QString value = itemText();
    if (edit_) {
        const bool mask = editing_ && def().edit.password;
        // A line edit has three faces: masked and empty for a password being edited, the plain
        // stored text for other edits, and the formatted display text when not editing.
        edit_->setEchoMode(mask ? QLineEdit::Password : QLineEdit::Normal);
        if (mask)
            edit_->clear(); // a password is typed whole: the stored one is never edited text
        else if (editing_ || row_ <= 0 || row_ > store_.rowcount())
            edit_->setText(value);
        else
            edit_->setText(store_.displayText(row_, column_));
        if (!editing_)
            edit_->setCursorPosition(0); // a text wider than its field shows from its start
        // setEditing reads this flag to tell a typed text from a loaded one.
        edit_->setModified(false);
    } else if (combo_) {
        // One line: the item's shown text with the stored value as its data; none for null.
        combo_->clear();
        const bool null = row_ <= 0 || row_ > store_.rowcount() || store_.getitem(row_, column_).isNull();
        if (!null)
            combo_->addItem(store_.lookupdisplay(row_, column_), value);
        combo_->setCurrentIndex(null ? -1 : 0);
        if (combo_->isEditable())
            combo_->setEditText(null ? QString() : combo_->itemText(0));
    } else if (radios_) {
        const QList<CodeItem>& v = def().edit.values;
        // An exclusive group does not let its checked button be unchecked. Lifting the rule for a
        // moment allows a value that matches no button to leave them all clear.
        radios_->setExclusive(false);
        for (int i = 0; i < v.size(); ++i)
            radios_->button(i)->setChecked(v[i].data == value);
        radios_->setExclusive(true);
    } else if (check_) {
        const QList<CodeItem>& v = def().edit.values;
        // Any value other than the first one in the list, or other than 1 when there is no list,
        // shows as unchecked.
        check_->setChecked(!v.isEmpty() ? value == v[0].data : value == QLatin1String("1"));
    }
}

QString FieldEditor::text() const
{
    if (edit_)
        return edit_->text();
    if (combo_) {
        const int i = combo_->currentIndex();
        if (combo_->isEditable()) {
            const QString typed = combo_->currentText();
            // While the typed text still equals the current line's shown text, that line's data is
            // returned. With a line Open whose data is O, leaving Open gives O, but changing it to
            // Ope gives Ope as typed.
            if (i >= 0 && combo_->itemText(i) == typed)
                return combo_->itemData(i).toString();
            return typed;
        }
        return i >= 0 ? combo_->itemData(i).toString() : QString();
    }
    const QList<CodeItem>& v = def().edit.values;
    if (radios_) {
        // With no button checked the id is -1 and the text is empty.
        const int id = radios_->checkedId();
        return id >= 0 && id < v.size() ? v[id].data : QString();
    }
    if (check_)
        return check_->isChecked() ? (v.isEmpty() ? QStringLiteral("1") : v[0].data)
                                   : (v.size() < 2 ? QStringLiteral("0") : v[1].data);
    return {};
}

// Switches between display and edit form. Only a line edit looks different in the two, so the
// other kinds just note the flag.
void FieldEditor::setEditing(bool editing)
{
    if (editing_ == editing)
        return;
    editing_ = editing;
    if (!edit_)
        return;
    // Read before showValue, which overwrites the text and resets the modified flag.
    const bool keep = edit_->isModified();
    const QString typed = edit_->text();
    loading_ = true;
    showValue();
    if (keep) { // an edit still pending stays as typed, and a typed password stays masked
        if (def().edit.password)
            edit_->setEchoMode(QLineEdit::Password);
        edit_->setText(typed);
        // setText clears the modified flag, so it is raised again afterwards; without it the next
        // switch would take the typed text for a loaded one and replace it.
        edit_->setModified(true);
    }
    loading_ = false;
}

void FieldEditor::setReadOnly(bool readOnly)
{
    // Remembered for buildRadios, which may create buttons later.
    readOnly_ = readOnly;
    if (edit_)
        edit_->setReadOnly(readOnly);
    if (combo_) {
        // The combo box has no read-only mode of its own, so DropDown checks this flag before it
        // opens, takes a key or follows the wheel.
        combo_->readOnly = readOnly;
        if (combo_->isEditable())
            combo_->lineEdit()->setReadOnly(readOnly);
    }
    // Radio buttons and check boxes have no such mode either. Letting the mouse pass through stops
    // clicks without the greyed look of a disabled widget.
    if (radios_)
        for (QAbstractButton* b : radios_->buttons())
            b->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    if (check_)
        check_->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
}

void FieldEditor::setPopupWidth(int pixels)
{
    // Takes effect the next time the list opens; a width of 0 or less sets no minimum there.
    if (combo_)
        combo_->popupWidth = pixels;
}

} // namespace kelo
