#pragma once
// One prepared statement on a Transaction's connection: prepare, bind values, step,
// read the columns. Every read and write of the program goes through this type; it
// alone sets the transaction's sqlcode and sqlerrtext for a statement.
#include "core/value.h"

#include <QString>
#include <cstdint>

struct sqlite3_stmt;

namespace kelo {

class Transaction;

class Statement {
public:
    Statement() = default;
    // Prepares exactly one statement (a second one in the text is refused). On
    // failure ok() is false and the transaction's sqlcode is -1 with sqlerrtext
    // saying why. A statement never outlives its transaction.
    Statement(Transaction& trans, const QString& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return st_ != nullptr; }
    int parameterCount() const;
    int parameterIndex(const QString& name) const; // ":name" or "?1"; 0 when absent

    // The one binding rule for every kind of value: null as NULL; boolean as 1 or
    // 0; long as an integer; a decimal without fraction as an integer, one with a
    // fraction as its exact text (a numeric column stores it as a number, never
    // through a binary approximation of ours); real as a double; text as UTF-8;
    // date "yyyy-MM-dd", datetime "yyyy-MM-dd hh:mm:ss", time "hh:mm:ss" (an
    // invalid one as NULL). Index from 1. False (sqlcode -1) when out of range.
    bool bind(int index, const Value& v);

    enum class Step { Row, Done, Error };
    // Runs the statement to its next row. A write takes the connection's write
    // lock first when its unit of work holds none yet, waiting up to the busy
    // timeout for another connection; a read outside a unit of work sees the
    // latest committed state. Done sets sqlcode 0; Error sets sqlcode -1 and
    // sqlerrtext, and a write that failed as the first of its unit leaves no
    // transaction open.
    Step step();
    // Ready to run again from the start, its values unbound. A statement is reset
    // when destroyed, so no read outlives it.
    void reset();

    int columnCount() const;
    // One column of the current row, as SQLite holds it.
    struct Cell {
        enum Kind : unsigned char { Null, Integer, Real, Text } kind = Null;
        std::int64_t integer = 0;
        double real = 0;
        const char* text = nullptr; // UTF-8, valid until the next step
        int bytes = 0;
        QString string() const { return QString::fromUtf8(text, bytes); }
        // The one reading rule: an integer as a long when it fits 32 bits, else a
        // decimal of 0 places; a real as a real; text (or a blob) as a string.
        Value toValue() const;
    };
    Cell cell(int column) const;
    Value value(int column) const { return cell(column).toValue(); }
    // Rows written by the last completed write of this connection.
    int changes() const;

private:
    Transaction* trans_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
    bool openedUnit_ = false; // this statement's write began the unit of work
};

} // namespace kelo
