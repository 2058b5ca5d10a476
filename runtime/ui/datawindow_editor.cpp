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
    static QPointer<AsteriskStyle> style;
    if (!style) {
        style = new AsteriskStyle;
        style->setParent(qApp); // goes with the application
    }
    return style;
}

} // namespace

QValidator::State GbkLimitValidator::validate(QString& input, int&) const
{
    return limit_ <= 0 || gbk::byteLength(input) <= limit_ ? Acceptable : Invalid;
}

void GbkLimitValidator::fixup(QString& input) const
{
    if (limit_ > 0)
        input = gbk::truncateToBytes(input, limit_);
}

void DropDown::showPopup()
{
    if (readOnly)
        return;
    if (beforePopup)
        beforePopup();
    if (popupWidth > 0)
        view()->setMinimumWidth(popupWidth);
    QComboBox::showPopup();
}

void DropDown::keyPressEvent(QKeyEvent* event)
{
    if (readOnly && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DropDown::wheelEvent(QWheelEvent* event)
{
    if (readOnly) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

FieldEditor::FieldEditor(DataStore& store, int column, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , column_(column)
    , def_(store.definition()->columns[column - 1])
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QFont font = fontOf(def_.font);
    const EditStyle& es = def_.edit;
    switch (es.style) {
    case EditStyle::Edit: {
        edit_ = new QLineEdit(this);
        edit_->setAlignment(alignmentOf(def_.alignment));
        edit_->setFrame(def_.border != Border::None);
        if (es.limit > 0)
            edit_->setValidator(new GbkLimitValidator(es.limit, edit_));
        if (es.password)
            edit_->setStyle(asteriskStyle());
        connect(edit_, &QLineEdit::textEdited, this, [this](const QString& t) { emit edited(t); });
        input_ = edit_;
        break;
    }
    case EditStyle::DropDownList:
    case EditStyle::DropDownDW: {
        combo_ = new DropDown(this);
        combo_->setEditable(es.allowEdit);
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
        combo_->beforePopup = [this] {
            const QString current = text();
            refreshItems();
            loading_ = true;
            const int i = itemOf(current);
            if (i >= 0)
                combo_->setCurrentIndex(i);
            loading_ = false;
        };
        connect(combo_, &QComboBox::activated, this, [this](int i) {
            if (!loading_ && i >= 0)
                emit chosen(combo_->itemData(i).toString());
        });
        input_ = combo_;
        break;
    }
    case EditStyle::RadioButtons: {
        auto* box = new QWidget(this);
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(0, 0, 0, 0);
        radios_ = new QButtonGroup(this);
        const int perRow = qMax(1, es.radioColumns);
        for (int i = 0; i < es.values.size(); ++i) {
            auto* b = new QRadioButton(es.values[i].display, box);
            b->setFont(font);
            radios_->addButton(b, i);
            grid->addWidget(b, i / perRow, i % perRow);
        }
        connect(radios_, &QButtonGroup::idClicked, this, [this](int id) {
            if (!loading_ && id >= 0 && id < def_.edit.values.size())
                emit chosen(def_.edit.values[id].data);
        });
        input_ = box;
        break;
    }
    case EditStyle::CheckBox: {
        check_ = new QCheckBox(es.checkboxText, this);
        connect(check_, &QCheckBox::clicked, this, [this](bool on) {
            if (loading_)
                return;
            const QList<CodeItem>& v = def_.edit.values;
            emit chosen(on ? (v.isEmpty() ? QStringLiteral("1") : v[0].data)
                           : (v.size() < 2 ? QStringLiteral("0") : v[1].data));
        });
        input_ = check_;
        break;
    }
    }
    input_->setFont(font);
    layout->addWidget(input_);
    setFocusProxy(input_);
}

QLineEdit* FieldEditor::lineEdit() const { return edit_ ? edit_ : (combo_ ? combo_->lineEdit() : nullptr); }

void FieldEditor::refreshItems()
{
    if (!combo_)
        return;
    const bool was = loading_;
    loading_ = true;
    combo_->clear();
    if (def_.edit.style == EditStyle::DropDownList) {
        for (const CodeItem& item : store_.codeTable(column_))
            combo_->addItem(item.display, item.data);
    } else if (DataStore* child = store_.getchild(def_.name)) {
        const int display = child->columnIndex(def_.edit.displayColumn);
        const int data = child->columnIndex(def_.edit.dataColumn);
        const long n = child->rowcount();
        for (long r = 1; r <= n; ++r)
            combo_->addItem(display > 0 ? child->displayText(r, display) : QString(),
                data > 0 ? child->getitem(r, data).toString() : QString());
    }
    loading_ = was;
}

int FieldEditor::itemOf(const QString& value) const
{
    const int exact = combo_->findData(value);
    if (exact >= 0 || !def_.type.isNumeric())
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
    if (row_ <= 0 || row_ > store_.rowcount())
        return {};
    return store_.getitem(row_, column_).toString();
}

void FieldEditor::load(long row)
{
    row_ = row;
    loading_ = true;
    refreshItems();
    showValue();
    loading_ = false;
}

void FieldEditor::showValue()
{
    const QString value = itemText();
    if (edit_) {
        const bool mask = editing_ && def_.edit.password;
        edit_->setEchoMode(mask ? QLineEdit::Password : QLineEdit::Normal);
        if (mask)
            edit_->clear(); // a password is typed whole: the stored one is never edited text
        else if (editing_ || row_ <= 0 || row_ > store_.rowcount())
            edit_->setText(value);
        else
            edit_->setText(store_.displayText(row_, column_));
        edit_->setModified(false);
    } else if (combo_) {
        const int i = value.isEmpty() ? -1 : itemOf(value);
        combo_->setCurrentIndex(i);
        if (i < 0 && combo_->isEditable())
            combo_->setEditText(value);
    } else if (radios_) {
        const QList<CodeItem>& v = def_.edit.values;
        radios_->setExclusive(false);
        for (int i = 0; i < v.size(); ++i)
            radios_->button(i)->setChecked(v[i].data == value);
        radios_->setExclusive(true);
    } else if (check_) {
        const QList<CodeItem>& v = def_.edit.values;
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
            if (i >= 0 && combo_->itemText(i) == typed)
                return combo_->itemData(i).toString();
            return typed;
        }
        return i >= 0 ? combo_->itemData(i).toString() : QString();
    }
    const QList<CodeItem>& v = def_.edit.values;
    if (radios_) {
        const int id = radios_->checkedId();
        return id >= 0 && id < v.size() ? v[id].data : QString();
    }
    if (check_)
        return check_->isChecked() ? (v.isEmpty() ? QStringLiteral("1") : v[0].data)
                                   : (v.size() < 2 ? QStringLiteral("0") : v[1].data);
    return {};
}

void FieldEditor::setEditing(bool editing)
{
    if (editing_ == editing)
        return;
    editing_ = editing;
    if (!edit_)
        return;
    const bool keep = edit_->isModified();
    const QString typed = edit_->text();
    loading_ = true;
    showValue();
    if (keep) { // an edit still pending stays as typed, and a typed password stays masked
        if (def_.edit.password)
            edit_->setEchoMode(QLineEdit::Password);
        edit_->setText(typed);
        edit_->setModified(true);
    }
    loading_ = false;
}

void FieldEditor::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    if (edit_)
        edit_->setReadOnly(readOnly);
    if (combo_) {
        combo_->readOnly = readOnly;
        if (combo_->isEditable())
            combo_->lineEdit()->setReadOnly(readOnly);
    }
    if (radios_)
        for (QAbstractButton* b : radios_->buttons())
            b->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    if (check_)
        check_->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
}

void FieldEditor::setPopupWidth(int pixels)
{
    if (combo_)
        combo_->popupWidth = pixels;
}

} // namespace kelo
