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
    // The column as the view holds it now (after modify).
    const ColumnDef& def() const { return store_.definition()->columns[column_ - 1]; }
    QWidget* input() const { return input_; }
    QLineEdit* lineEdit() const;

    // Shows the item of `row` (the store's text; the display form while not editing). A
    // closed list holds only the item's shown text, as the view's lookup gives it; its
    // items are read when it opens.
    void load(long row);
    // Takes in attributes changed by modify (values, format, visible) and shows the item again.
    void refreshLook();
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

protected:
    void paintEvent(QPaintEvent* event) override; // the column's border

private:
    void applyColours();
    void refreshItems();
    void openList();
    void showValue();
    void buildRadios();
    QString itemText() const;
    // The list item whose data is `value`; for a number column also one whose data is the
    // same number written otherwise ("04" for 4). -1 when none is.
    int itemOf(const QString& value) const;

    DataStore& store_;
    int column_;
    QWidget* input_ = nullptr;
    QLineEdit* edit_ = nullptr;
    DropDown* combo_ = nullptr;
    QButtonGroup* radios_ = nullptr;
    QList<CodeItem> radioValues_; // the values the buttons were made for
    QCheckBox* check_ = nullptr;
    long row_ = 0;
    bool editing_ = false;
    bool readOnly_ = false;
    bool loading_ = false;
};

} // namespace kelo
