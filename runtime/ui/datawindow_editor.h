#pragma once
// The editor of one column, in the column's edit style: plain or password edit with a
// byte limit, drop-down list, drop-down DataWindow, radio buttons or check box.
#include "dw/datastore.h"

#include <QComboBox>
#include <QValidator>
#include <QWidget>
#include <functional>

class QLineEdit;
class QButtonGroup;
class QCheckBox;

namespace kelo {

// Refuses any input longer than `limit` GBK bytes; a character that would cross the
// limit is refused whole.
class GbkLimitValidator : public QValidator {
    Q_OBJECT
public:
    GbkLimitValidator(int limit, QObject* parent = nullptr)
        : QValidator(parent)
        , limit_(limit)
    {
    }
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    int limit_;
};

// A combo box that refreshes its items before it opens, opens its list at a chosen
// width and can be made read-only without greying out.
class DropDown : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;
    int popupWidth = 0;
    bool readOnly = false;
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

class FieldEditor : public QWidget {
    Q_OBJECT
public:
    FieldEditor(DataStore& store, int column, QWidget* parent);

    int column() const { return column_; }
    const ColumnDef& def() const { return def_; }
    QWidget* input() const { return input_; }
    QLineEdit* lineEdit() const;

    // Shows the item of `row` (the store's text; the display form while not editing).
    void load(long row);
    long row() const { return row_; }
    // The text being edited, in the item's data form.
    QString text() const;
    // Editing shows the raw text, but a password edit starts empty so that what is typed
    // is the whole new value; otherwise the display text.
    void setEditing(bool editing);
    bool editing() const { return editing_; }
    void setReadOnly(bool readOnly);
    bool readOnly() const { return readOnly_; }
    void setPopupWidth(int pixels);

signals:
    void edited(const QString& text); // the user typed
    void chosen(const QString& text); // the user picked a value from a list, a button or the box

private:
    void refreshItems();
    void showValue();
    QString itemText() const;
    // The list item whose data is `value`; for a number column also one whose data is the
    // same number written otherwise ("04" for 4). -1 when none is.
    int itemOf(const QString& value) const;

    DataStore& store_;
    int column_;
    ColumnDef def_;
    QWidget* input_ = nullptr;
    QLineEdit* edit_ = nullptr;
    DropDown* combo_ = nullptr;
    QButtonGroup* radios_ = nullptr;
    QCheckBox* check_ = nullptr;
    long row_ = 0;
    bool editing_ = false;
    bool readOnly_ = false;
    bool loading_ = false;
};

} // namespace kelo
