/*
 * Gives expression tests an in-memory scope and row, so parsing and evaluation need no real table.
 * FakeScope turns a column name into a zero-based index while parsing, and FakeRow returns the
 * value at that index while evaluating, so names and values must stay in the same order.
 * WageFixture fills both with fifteen matching columns.
 */
#pragma once
// A small named row for expression tests.
#include "expr/expression.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <vector>

namespace kelo::test {

class FakeScope : public ExprScope {
public:
    explicit FakeScope(QStringList names)
        : names_(std::move(names))
    {
    }
    int indexOf(const QString& name) const override
    {
        // Numbered columns count from 1: "#6" gives index 5, while "#0", "#16" on fifteen names
        // and "#x" give -1.
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const int n = name.mid(1).toInt(&ok);
            return ok && n >= 1 && n <= names_.size() ? n - 1 : -1;
        }
        for (int i = 0; i < names_.size(); ++i)
            if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

private:
    QStringList names_;
};

class FakeRow : public ExprRow {
public:
    std::vector<Value> values;
    QHash<int, QString> displays;
    long row = 1;

    // at() throws if the row holds fewer values than the scope has names.
    Value value(int index) const override { return values.at(static_cast<size_t>(index)); }
    QString lookupDisplay(int index) const override
    {
        // The fallback text is computed even when a display exists, so the index must be valid in
        // values too.
        return displays.value(index, values.at(static_cast<size_t>(index)).toString());
    }
    long rowNumber() const override { return row; }
};

// The wage-window columns and a few of each kind.
struct WageFixture {
    FakeScope scope { { QStringLiteral("工龄"), QStringLiteral("职务工资"), QStringLiteral("上班天数"),
        QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("员工姓名"), QStringLiteral("性别"),
        QStringLiteral("部门"), QStringLiteral("备注"), QStringLiteral("考勤信息_年"), QStringLiteral("引号"),
        QStringLiteral("入职"), QStringLiteral("比例"), QStringLiteral("大数"), QStringLiteral("Name") } };
    FakeRow row;

    WageFixture()
    {
        row.values = { Value::fromLong(3), Value::fromDecimal(Decimal(150000, 2)), Value::fromLong(22),
            Value::fromLong(2011), Value::fromLong(1), Value::string(QStringLiteral("张三")),
            Value::string(QStringLiteral("男")), Value::fromLong(2), Value(), Value::fromLong(2011),
            Value::string(QStringLiteral("it's ~ok")), Value::date(QDate(2010, 5, 6)), Value::real(0.5),
            Value::fromLong(2000000000), Value::string(QStringLiteral("abc")) };
        row.displays.insert(7, QStringLiteral("财务部"));
        row.row = 7;
    }
};

} // namespace kelo::test
