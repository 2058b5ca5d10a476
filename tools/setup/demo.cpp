#include "setup.h"

#include "db/transaction.h"

#include <random>

namespace kelo::setup {

namespace {

struct Position {
    const char* name;
    std::int64_t wageCents;
};

const char* const kDepartments[] = { "办公室", "财务部", "销售部", "技术部" };

const Position kPositions[] = {
    { "经理", 500000 },
    { "会计", 350000 },
    { "工程师", 420000 },
    { "销售员", 280000 },
    { "文员", 250000 },
};

const char* const kNames[] = { "张伟", "王芳", "李娜", "刘洋", "陈静", "杨帆", "赵磊", "黄敏", "周杰", "吴婷", "徐强",
    "孙丽", "马超", "朱琳", "胡斌", "郭燕", "何涛", "高翔", "林雪", "罗刚" };

const char* const kRemarks[] = { "病假", "事假", "出差", "培训", "婚假" };

// Months with attendance: the last quarter of 2011 and the first half of 2012.
const int kMonths[][2] = { { 2011, 10 }, { 2011, 11 }, { 2011, 12 }, { 2012, 1 }, { 2012, 2 }, { 2012, 3 }, { 2012, 4 },
    { 2012, 5 }, { 2012, 6 } };

Value text(const char* s) { return Value::string(QString::fromUtf8(s)); }

} // namespace

QString insertDemoData(Transaction& db)
{
    // Fixed seed: every demo database holds the same figures.
    std::mt19937 random(20111001u);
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

    const QString employeeSql = QStringLiteral("INSERT INTO \"员工信息\" (\"员工编号\", \"员工姓名\", \"性别\", "
                                               "\"工龄\", \"所属职务\", \"部门\", \"工资卡号\") "
                                               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    const QString attendanceSql = QStringLiteral(
        "INSERT INTO \"考勤信息\" (\"员工号\", \"年\", \"月\", \"上班天数\", \"迟到\", \"请假\", \"备注\") "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    int index = 0;
    for (const char* name : kNames) {
        ++index;
        // One manager per department, the rest spread over the other positions.
        const int department = (index - 1) % int(departmentIds.size());
        const int position = index <= departmentIds.size() ? 0 : 1 + between(0, int(positionIds.size()) - 2);
        const QList<Value> employee = {
            Value::string(QStringLiteral("YG%1").arg(index, 3, 10, QLatin1Char('0'))),
            text(name),
            text(between(0, 1) == 0 ? "男" : "女"),
            Value::fromLong(between(1, 25)),
            Value::fromLong(positionIds.at(position)),
            Value::fromLong(departmentIds.at(department)),
            Value::string(QStringLiteral("6222020%1").arg(qulonglong(400000000000ull) + qulonglong(index) * 7919u)),
        };
        if (db.execute(employeeSql, employee) != 0)
            return db.sqlerrtext;
        const std::int32_t employeeId = std::int32_t(db.lastInsertRowId());

        for (const auto& month : kMonths) {
            const int leave = between(0, 3);
            const bool remark = leave > 0 && between(0, 2) == 0;
            const QList<Value> attendance = {
                Value::fromLong(employeeId),
                Value::fromLong(month[0]),
                Value::fromLong(month[1]),
                Value::fromLong(between(20, 30)),
                Value::fromLong(between(0, 3)),
                Value::fromLong(leave),
                remark ? text(kRemarks[between(0, int(std::size(kRemarks)) - 1)]) : Value(),
            };
            if (db.execute(attendanceSql, attendance) != 0)
                return db.sqlerrtext;
        }
    }
    return {};
}

} // namespace kelo::setup
