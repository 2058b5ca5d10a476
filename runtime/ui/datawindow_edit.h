#pragma once
// The edit in progress of a DataWindow control, apart from any widget: the item being
// edited, the text typed or chosen for it, and the accept that puts it into the row.
// An accept checks the text against the column's type (a wrong text is refused with the
// column's validation message), asks `itemchanged`, and only then stores the value.
#include "dw/datastore.h"

#include <QString>
#include <functional>
#include <memory>

namespace kelo {

class EditSession {
public:
    explicit EditSession(DataStore& store);
    ~EditSession();
    EditSession(const EditSession&) = delete;
    EditSession& operator=(const EditSession&) = delete;

    // The item being edited (row 0: none).
    long row() const { return row_; }
    int column() const { return column_; }
    // Another item became current: what was typed for the old one is dropped.
    void setItem(long row, int column);
    // Forgets the item and the text, e.g. when the rows or the view are replaced. An
    // accept in progress then finds its item gone and stores nothing.
    void clear();

    // The user typed or chose a text for the item, in the item's data form.
    void setText(const QString& text);
    QString text() const { return text_; }
    bool pending() const { return pending_; }
    void drop() { pending_ = false; }
    bool accepting() const { return accepting_; }

    // Rows inserted or removed before the item move it; removing its row drops the edit.
    void rowInserted(long row);
    void rowRemoved(long row);

    enum class Outcome {
        Accepted, // stored, or nothing was pending
        WrongType, // the text does not fit the column; the user was told
        Refused, // itemchanged answered 1: the text stays, the focus too
        Rejected, // itemchanged answered 2: the text is dropped, the focus may move
    };
    // Puts the pending text into its row. While an accept is running (from inside
    // `itemchanged`) it stores the value being asked about at once and answers Accepted;
    // that value is then not stored a second time.
    Outcome accept();

    // Asked before a value is stored: (row, column name, text). 0 stores it, 1 refuses it
    // and keeps the focus, 2 refuses it and lets the focus move.
    std::function<int(long row, const QString& column, const QString& data)> itemchanged;
    // After an accepted value was stored.
    std::function<void(long row, const QString& column)> stored;

private:
    DataStore& store_;
    long row_ = 0;
    int column_ = 0;
    QString text_;
    bool pending_ = false;
    bool accepting_ = false;
    // The accept in progress: its item (moved by row changes meanwhile) and value.
    long acceptRow_ = 0;
    int acceptColumn_ = 0;
    Value acceptValue_;
    bool storedEarly_ = false;
    int generation_ = 0; // counts clear(): an accept started before it has lost its item
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace kelo
