#include "fixture.h"

using namespace kelo;

namespace {

class Update : public test::DemoDatabase {
protected:
    void SetUp() override
    {
        test::DemoDatabase::SetUp();
        ds.setDefinition(test::makeView(test::kAttendanceView, QStringLiteral("t_kq")));
        ds.settransobject(&trans);
        ASSERT_GT(ds.retrieve({ Value::fromLong(0) }), 2);
        total = ds.rowcount();
    }
    long rowsWith(const QString& remark)
    {
        Value v;
        trans.selectValue(
            QStringLiteral("SELECT count(*) FROM \"考勤信息\" WHERE \"备注\" = ?1"), { Value::string(remark) }, &v);
        return v.toLong();
    }
    long total = 0;
    DataStore ds;
};

} // namespace

TEST_F(Update, InsertReadsKeyBackAndLaterChangesFindTheRow)
{
    const Value goneId = ds.getitem(2, QStringLiteral("id"));
    ds.setitem(1, QStringLiteral("备注"), Value::string(QStringLiteral("改过")));
    ds.deleterow(2);
    const long added = ds.insertrow(0);
    ds.setitem(added, QStringLiteral("员工号"), Value::fromLong(1));
    ds.setitem(added, QStringLiteral("备注"), Value::string(QStringLiteral("新增")));
    const long untouched = ds.insertrow(0); // appended rows are written even when untouched
    ASSERT_EQ(ds.update(), 1) << ds.dberror().toStdString();
    ASSERT_EQ(trans.commit(), 0);

    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"考勤信息\"")), total + 1);
    EXPECT_EQ(rowsWith(QStringLiteral("改过")), 1);
    Value v;
    EXPECT_EQ(trans.selectValue(QStringLiteral("SELECT id FROM \"考勤信息\" WHERE id = ?1"), { goneId }, &v), 100);
    const Value id = ds.getitem(added, QStringLiteral("id"));
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(id.type(), ValueType::Decimal);
    EXPECT_FALSE(ds.getitem(untouched, QStringLiteral("id")).isNull());
    trans.selectValue(QStringLiteral("SELECT \"上班天数\" FROM \"考勤信息\" WHERE id = ?1"),
        { ds.getitem(untouched, QStringLiteral("id")) }, &v);
    EXPECT_EQ(v.toLong(), 30);
    EXPECT_EQ(ds.getitemstatus(added, 0), ItemStatus::NotModified);
    EXPECT_EQ(ds.deletedcount(), 0);

    // The second update writes the change of the new row by its key, and nothing
    // else.
    ds.setitem(added, QStringLiteral("备注"), Value::string(QStringLiteral("再改")));
    ASSERT_EQ(ds.update(), 1) << ds.dberror().toStdString();
    trans.commit();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"考勤信息\"")), total + 1);
    trans.selectValue(QStringLiteral("SELECT \"备注\" FROM \"考勤信息\" WHERE id = ?1"), { id }, &v);
    EXPECT_EQ(v.toString(), QStringLiteral("再改"));
    EXPECT_EQ(ds.update(), 1); // nothing pending
}

TEST_F(Update, FailureKeepsEveryStatusAndRetryWritesOnce)
{
    ASSERT_EQ(trans.execute(QStringLiteral("CREATE TRIGGER t_refuse BEFORE INSERT ON \"考勤信息\" "
                                           "WHEN NEW.\"备注\" = '拒绝' BEGIN SELECT RAISE(ABORT, "
                                           "'refused'); END"),
                  {}),
        0);
    ASSERT_EQ(trans.commit(), 0);

    ds.setitem(1, QStringLiteral("备注"), Value::string(QStringLiteral("改过")));
    ds.deleterow(2);
    const long first = ds.insertrow(0);
    ds.setitem(first, QStringLiteral("备注"), Value::string(QStringLiteral("先写")));
    const long second = ds.insertrow(0);
    ds.setitem(second, QStringLiteral("备注"), Value::string(QStringLiteral("拒绝")));

    EXPECT_EQ(ds.update(), -1);
    EXPECT_TRUE(ds.dberror().contains(QStringLiteral("refused"))) << ds.dberror().toStdString();
    EXPECT_TRUE(ds.getitem(first, QStringLiteral("id")).isNull()); // the key read back is undone
    EXPECT_EQ(ds.getitemstatus(1, 0), ItemStatus::DataModified);
    EXPECT_EQ(ds.getitemstatus(first, 0), ItemStatus::NewModified);
    EXPECT_EQ(ds.deletedcount(), 1);
    EXPECT_EQ(rowsWith(QStringLiteral("先写")), 0);
    ASSERT_EQ(trans.rollback(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"考勤信息\"")), total);
    EXPECT_EQ(rowsWith(QStringLiteral("改过")), 0);

    ASSERT_EQ(trans.execute(QStringLiteral("DROP TRIGGER t_refuse"), {}), 0);
    ASSERT_EQ(ds.update(), 1) << ds.dberror().toStdString();
    ASSERT_EQ(trans.commit(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"考勤信息\"")), total + 1);
    EXPECT_EQ(rowsWith(QStringLiteral("先写")), 1);
    EXPECT_EQ(rowsWith(QStringLiteral("拒绝")), 1);
    EXPECT_EQ(rowsWith(QStringLiteral("改过")), 1);
}

TEST_F(Update, WritesOnlyUpdatableColumnsOfTheTable)
{
    DataStore narrow;
    narrow.setDefinition(test::makeView(R"j({"name":"t_narrow","style":"grid",
        "select":"SELECT a.\"id\", a.\"备注\", a.\"迟到\", b.\"员工姓名\" FROM \"考勤信息\" a, \"员工信息\" b WHERE a.\"员工号\" = b.\"id\"",
        "update":{"table":"考勤信息","key":["id"],"columns":["备注","员工姓名"]},
        "columns":[{"name":"id","dbname":"考勤信息.id","type":"long"},
                   {"name":"备注","dbname":"考勤信息.备注","type":"char(50)"},
                   {"name":"迟到","dbname":"考勤信息.迟到","type":"long"},
                   {"name":"员工姓名","dbname":"员工信息.员工姓名","type":"char(20)"}]})j",
        QStringLiteral("t_narrow")));
    narrow.settransobject(&trans);
    ASSERT_GT(narrow.retrieve(), 0);
    const Value id = narrow.getitem(1, QStringLiteral("id"));
    narrow.setitem(1, QStringLiteral("备注"), Value::string(QStringLiteral("只写这个")));
    narrow.setitem(1, QStringLiteral("迟到"), Value::fromLong(99));
    narrow.setitem(1, QStringLiteral("员工姓名"), Value::string(QStringLiteral("别处")));
    ASSERT_EQ(narrow.update(), 1) << narrow.dberror().toStdString();
    Value v;
    trans.selectValue(QStringLiteral("SELECT \"迟到\" FROM \"考勤信息\" WHERE id = ?1"), { id }, &v);
    EXPECT_NE(v.toLong(), 99);
    EXPECT_EQ(rowsWith(QStringLiteral("只写这个")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"员工信息\" WHERE \"员工姓名\" = '别处'")), 0);
}
