#pragma once
// The tables of the program's database. The program creates none of them: a database
// that lacks one is a failed connect.
#include <QStringList>

namespace kelo {

inline QStringList requiredTables()
{
    return { QStringLiteral("部门信息"), QStringLiteral("职务信息"), QStringLiteral("员工信息"),
        QStringLiteral("考勤信息"), QStringLiteral("用户") };
}

} // namespace kelo
