/*
 * Fills the empty tables with departments, positions, employees and their attendance, through a
 * Transaction that is already connected. Departments and positions go in first, because employees
 * refer to the ids those inserts yield, and attendance rows refer to the employee's id in turn.
 * One random generator and one running index serve the whole run, so the order of the calls
 * decides numbers, departments and figures. The first failing statement ends the work with its
 * error text; committing is left to the caller.
 */
#include "setup.h"

#include "db/transaction.h"

#include <random>

namespace kelo::setup {

namespace {

struct Position {
    const char* name;
    // Whole cents, stored with two decimals: 500000 becomes 5000.00.
    std::int64_t wageCents;
};

const char* const kDepartments[] = { "办公室", "财务部", "销售部", "技术部" };

// The order matters: insertDemoData gives the first entry to the managers and takes the last as
// the clerk's position.
const Position kPositions[] = {
    { "经理", 500000 },
    { "会计", 350000 },
    { "工程师", 420000 },
    { "销售员", 280000 },
    { "文员", 250000 },
};

const char* const kNames[] = { "张伟", "王芳", "李娜", "刘洋", "陈静", "杨帆", "赵磊", "黄敏", "周杰", "吴婷", "徐强",
    "孙丽", "马超", "朱琳", "胡斌", "郭燕", "何涛", "高翔", "林雪", "罗刚" };

// Employees that show the joins' rules: the interns' position was removed afterwards, so
// their attendance never reaches the wage windows; the newcomer has no attendance yet; the
// late joiner's attendance begins in the second half of 2011.
const char* const kInterns[] = { "韩梅", "唐宁" };
const char* const kNewcomer = "宋佳";
const char* const kLateJoiner = "冯凯";
// Kept out of kPositions so that the random choice among positions cannot hand it to an ordinary
// employee.
const Position kInternPosition = { "实习生", 180000 };

const char* const kRemarks[] = { "病假", "事假", "出差", "培训", "婚假" };

// Attendance covers every month of 2011 and the first half of 2012.
const int kFirstYear = 2011;
const int kMonthCount = 18;
const int kLateJoinerFirstMonth = 7; // of 2011

Value text(const char* s) { return Value::string(QString::fromUtf8(s)); }

} // namespace

QString insertDemoData(Transaction& db)
{
    // Fixed seed: every demo database holds the same figures.
    std::mt19937 random(20111001u);
    // Both bounds are included. Each call advances the shared generator, so adding, dropping or
    // moving a draw changes the figures that follow it.
    auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    QList<std::int32_t> departmentIds;
    for (const char* name : kDepartments) {
        if (db.execute(QStringLiteral("INSERT INTO \"部门信息\" (\"部门\") VALUES (?1)"), { text(name) }) != 0)
            return db.sqlerrtext;
        departmentIds << std::int32_t(db.lastInsertRowId());
    }

    QList<std::int32_t> positionIds;
    for (const Position& p : kPositions) {
        if (db.execute(QStringLiteral("INSERT INTO \"职务信息\" (\"职务\", \"职务工资\") VALUES (?1, ?2)"),
                { text(p.name), Value::fromDecimal(Decimal(p.wageCents, 2)) })
            != 0)
            return db.sqlerrtext;
        positionIds << std::int32_t(db.lastInsertRowId());
    }

    if (db.execute(QStringLiteral("INSERT INTO \"职务信息\" (\"职务\", \"职务工资\") VALUES (?1, ?2)"),
            { text(kInternPosition.name), Value::fromDecimal(Decimal(kInternPosition.wageCents, 2)) })
        != 0)
        return db.sqlerrtext;
    // Needed twice: for the interns' rows and for the deletion at the end. The tables declare no
    // foreign keys, so that deletion is not refused and the interns keep this id.
    const std::int32_t internPositionId = std::int32_t(db.lastInsertRowId());

    const QString employeeSql = QStringLiteral("INSERT INTO \"员工信息\" (\"员工编号\", \"员工姓名\", \"性别\", "
                                               "\"工龄\", \"所属职务\", \"部门\", \"工资卡号\") "
                                               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    // The column 工资 is not listed, so it stays null in these rows.
    const QString attendanceSql = QStringLiteral(
        "INSERT INTO \"考勤信息\" (\"员工号\", \"年\", \"月\", \"上班天数\", \"迟到\", \"请假\", \"备注\") "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    int index = 0;
    // One employee with attendance from month number `firstMonth` (0 = January 2011) on,
    // none when it is kMonthCount. Returns an error text, empty on success.
    auto addEmployee = [&](const char* name, std::int32_t positionId, int firstMonth) -> QString {
        ++index;
        // Deals the departments out in turn: with four of them, employees 1 to 4 get positions 0
        // to 3 in the list and employee 5 starts again at 0.
        const int department = (index - 1) % int(departmentIds.size());
        // A braced list is evaluated left to right, which keeps the draws in a fixed order.
        // Employee 1 gets the number YG001 and the card number 6222020400000007919; the index
        // makes both unique, and the card's 19 digits fit the column's 20.
        const QList<Value> employee = {
            Value::string(QStringLiteral("YG%1").arg(index, 3, 10, QLatin1Char('0'))),
            text(name),
            text(between(0, 1) == 0 ? "男" : "女"),
            Value::fromLong(between(1, 25)),
            Value::fromLong(positionId),
            Value::fromLong(departmentIds.at(department)),
            Value::string(QStringLiteral("6222020%1").arg(qulonglong(400000000000ull) + qulonglong(index) * 7919u)),
        };
        if (db.execute(employeeSql, employee) != 0)
            return db.sqlerrtext;
        // Read before the loop, since each attendance insert replaces the last row id.
        const std::int32_t employeeId = std::int32_t(db.lastInsertRowId());

        // Month numbers run on across the years: 0 is January 2011, 12 is January 2012 and 17
        // gives 2011 + 1 and 5 + 1, June 2012.
        for (int m = firstMonth; m < kMonthCount; ++m) {
            const int leave = between(0, 3);
            // A remark needs at least one day of leave, and then comes up one time in three.
            // Without leave the second draw is skipped; without a remark the column is null.
            const bool remark = leave > 0 && between(0, 2) == 0;
            const QList<Value> attendance = {
                Value::fromLong(employeeId),
                Value::fromLong(kFirstYear + m / 12),
                Value::fromLong(m % 12 + 1),
                Value::fromLong(between(20, 30)),
                Value::fromLong(between(0, 3)),
                Value::fromLong(leave),
                remark ? text(kRemarks[between(0, int(std::size(kRemarks)) - 1)]) : Value(),
            };
            if (db.execute(attendanceSql, attendance) != 0)
                return db.sqlerrtext;
        }
        return {};
    };

    // The index still counts the employees added before this one, so the first four names see 0 to
    // 3, become managers and land in four different departments. Later names draw 1 to 4, which
    // leaves out the manager's entry.
    for (const char* name : kNames) {
        // One manager per department, the rest spread over the other positions.
        const int position = index < departmentIds.size() ? 0 : 1 + between(0, int(positionIds.size()) - 2);
        const QString error = addEmployee(name, positionIds.at(position), 0);
        if (!error.isEmpty())
            return error;
    }
    const std::int32_t clerk = positionIds.at(int(positionIds.size()) - 1);
    // Turns the calendar month into a month number: 7 becomes 6, so the rows run from July 2011 to
    // June 2012, twelve in all.
    QString error = addEmployee(kLateJoiner, clerk, kLateJoinerFirstMonth - 1);
    for (const char* name : kInterns)
        if (error.isEmpty())
            error = addEmployee(name, internPositionId, 0);
    // Starting at kMonthCount, the attendance loop does not run even once.
    if (error.isEmpty())
        error = addEmployee(kNewcomer, clerk, kMonthCount);
    if (!error.isEmpty())
        return error;
    // Removing a position leaves the employees that hold it.
    if (db.execute(QStringLiteral("DELETE FROM \"职务信息\" WHERE \"id\" = ?1"), { Value::fromLong(internPositionId) })
        != 0)
        return db.sqlerrtext;
    return {};
}

} // namespace kelo::setup
