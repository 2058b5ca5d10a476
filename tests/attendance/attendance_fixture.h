#pragma once
// The personnel fixture with the attendance windows registered.
#include "personnel/personnel_fixture.h"

#include "attendance/attendance.h"
#include "shell/m_main.h"

namespace kelo::test {

class AttendanceTest : public PersonnelTest {
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        registerAttendanceWindows();
    }

    static void exec(const QString& sql, const QList<Value>& binds = {})
    {
        ASSERT_EQ(sqlca->execute(sql, binds), 0) << qPrintable(sqlca->sqlerrtext);
        ASSERT_EQ(sqlca->commit(), 0);
    }
};

// Picks a year and a month in a selector's lists.
inline void pick(DropDownListBox* year, DropDownListBox* month, int y, int m)
{
    ASSERT_GT(year->selectitem(QString::number(y)), 0) << y;
    ASSERT_GT(month->selectitem(QString::number(m)), 0) << m;
}

} // namespace kelo::test
