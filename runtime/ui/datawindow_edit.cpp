/*
 * Carries one typed text from the keystroke to its stored item. setItem picks the item, setText
 * marks a text as pending, and accept converts it to the column's type, asks itemchanged and
 * writes the value to the store. That callback may call accept again, add or remove rows, clear
 * the session or even destroy it. So accept keeps its item in fields of its own, which row changes
 * shift too, and checks the alive flag and the generation once the callback returns.
 */
#include "datawindow_edit.h"

#include "dialogs.h"

namespace kelo {

EditSession::EditSession(DataStore& store)
    : store_(store)
{
}

EditSession::~EditSession() { *alive_ = false; }

void EditSession::setItem(long row, int column)
{
    // Naming the same item again must keep the text typed so far.
    if (row == row_ && column == column_)
        return;
    row_ = row;
    column_ = column;
    pending_ = false;
}

void EditSession::clear()
{
    row_ = acceptRow_ = 0;
    column_ = 0;
    pending_ = false;
    ++generation_;
}

void EditSession::setText(const QString& text)
{
    text_ = text;
    pending_ = true;
}

void EditSession::rowInserted(long row)
{
    // With row_ at 3, an insert at 3 moves it to 4 and an insert at 4 leaves it. Row 0 means no
    // item and stays 0.
    if (row_ >= row && row_ > 0)
        ++row_;
    if (acceptRow_ >= row && acceptRow_ > 0)
        ++acceptRow_;
}

void EditSession::rowRemoved(long row)
{
    auto shift = [row](long& r) {
        if (r == row)
            r = 0;
        else if (r > row)
            --r;
    };
    // Tested before the shift, which sets row_ to 0.
    if (row_ == row)
        pending_ = false;
    shift(row_);
    shift(acceptRow_);
}

EditSession::Outcome EditSession::accept()
{
    if (accepting_) {
        // Asked from an itemchanged handler: the value it was asked about goes in now.
        if (acceptRow_ > 0 && !storedEarly_) {
            store_.setitem(acceptRow_, acceptColumn_, acceptValue_);
            storedEarly_ = true;
        }
        return Outcome::Accepted;
    }
    const ViewDefinition* def = store_.definition();
    if (!pending_ || !def || row_ < 1 || row_ > store_.rowcount() || column_ < 1 || column_ > def->columns.size()) {
        pending_ = false;
        return Outcome::Accepted;
    }
    const QString text = text_;
    const ColumnDef c = def->columns[column_ - 1]; // a copy: the handler may modify the view
    const Value before = store_.getitem(row_, column_);
    if (text == before.toString() && (!before.isNull() || text.isEmpty())) {
        pending_ = false; // nothing changed
        return Outcome::Accepted;
    }
    // This copy keeps the flag readable after the session is destroyed.
    const std::shared_ptr<bool> alive = alive_;
    const std::optional<Value> value = c.type.fromEditText(text);
    if (!value) {
        accepting_ = true; // the message box must not accept again
        dialogs().messagebox(QStringLiteral("DataWindow Error"),
            c.validationMsg.isEmpty() ? QStringLiteral("Item '%1' does not pass validation test.").arg(text)
                                      : c.validationMsg,
            Icon::Exclamation, Buttons::OK, 1);
        if (*alive)
            accepting_ = false;
        return Outcome::WrongType;
    }

    accepting_ = true;
    acceptRow_ = row_;
    acceptColumn_ = column_;
    acceptValue_ = *value;
    storedEarly_ = false;
    const int generation = generation_;
    const int answer = itemchanged ? itemchanged(row_, c.name, text) : 0;
    if (!*alive)
        return Outcome::Accepted; // the control went with its handler
    accepting_ = false;
    // Gives 0 when the handler removed the row, and then nothing is stored.
    const long row = std::exchange(acceptRow_, 0);
    const int column = acceptColumn_;
    if (generation != generation_)
        return Outcome::Accepted; // the rows or the view were replaced: the edit has no item
    // The handler may have moved on to another item, whose pending text must survive.
    const bool stillHere = row == row_ && column == column_;
    if (answer == 1)
        return Outcome::Refused;
    if (stillHere)
        pending_ = false;
    if (answer == 2)
        return Outcome::Rejected;
    if (row > 0 && !storedEarly_)
        store_.setitem(row, column, *value);
    if (*alive && row > 0 && stored)
        stored(row, c.name);
    return Outcome::Accepted;
}

} // namespace kelo
