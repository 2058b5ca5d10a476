// The shipped views with retrieval arguments read the same rows whichever form the
// arguments come in: each is converted to its declared type before it is bound.
#include "attendance_fixture.h"

#include "dw/datastore.h"

namespace kelo::test {
namespace {

class ViewArguments : public AttendanceTest {
protected:
    // `ds` shows `view`, bound to sqlca.
    void use(const QString& view)
    {
        ASSERT_TRUE(ds.setdataobject(view)) << qPrintable(ds.dberror());
        ds.settransobject(sqlca);
    }

    // Every row of `store` as "item|item|...", in the order retrieved.
    static QStringList rowsOf(const DataStore& store)
    {
        QStringList rows;
        for (long r = 1; r <= store.rowcount(); ++r) {
            QStringList items;
            for (int c = 1; c <= store.columnCount(); ++c)
                items << store.getitem(r, c).toString();
            rows << items.join(QLatin1Char('|'));
        }
        return rows;
    }

    // The rows of `sql` with `binds` (whole numbers bound as integers), as rowsOf gives them.
    static QStringList rowsOf(const QString& sql, const QList<Value>& binds)
    {
        QList<QList<Value>> rows;
        EXPECT_EQ(sqlca->execute(sql, binds, &rows), 0) << qPrintable(sqlca->sqlerrtext);
        QStringList out;
        for (const QList<Value>& row : rows) {
            QStringList items;
            for (const Value& v : row)
                items << v.toString();
            out << items.join(QLatin1Char('|'));
        }
        return out;
    }

    DataStore ds;
};

TEST_F(ViewArguments, TheGraphReadsTheMonthInAnyNumberForm)
{
    use(QStringLiteral("dw_kqtjt"));
    const QStringList expected = rowsOf(QStringLiteral("SELECT a.\"上班天数\", b.\"员工姓名\" FROM \"考勤信息\" a, "
                                                       "\"员工信息\" b WHERE a.\"年\" = ?1 AND a.\"月\" = ?2 AND "
                                                       "a.\"员工号\" = b.\"id\""),
        { Value::fromLong(2011), Value::fromLong(3) });
    ASSERT_GT(expected.size(), 1);
    const QList<QList<Value>> forms = {
        { Value::fromLong(2011), Value::fromLong(3) },
        { Value::string(QStringLiteral("2011")), Value::string(QStringLiteral("3")) },
        { Value::real(2011), Value::fromDecimal(Decimal(3, 0)) },
    };
    for (const QList<Value>& args : forms) {
        EXPECT_EQ(ds.retrieve(args), expected.size()) << qPrintable(args[0].toString());
        EXPECT_EQ(rowsOf(ds), expected) << qPrintable(args[0].toString());
    }
    // A month that is no number is refused, and the rows of the month before stay.
    EXPECT_EQ(ds.retrieve({ Value::fromLong(2011), Value::string(QStringLiteral("三月")) }), -1);
    EXPECT_TRUE(ds.dberror().contains(QStringLiteral("js"))) << qPrintable(ds.dberror());
    EXPECT_EQ(rowsOf(ds), expected);
}

TEST_F(ViewArguments, TheEditorsReadTheirOneRowByKey)
{
    const long id = count(QStringLiteral("SELECT max(\"id\") FROM \"考勤信息\""));
    ASSERT_GT(id, 0);
    use(QStringLiteral("dw_qkgl_xg"));
    // As the record window passes it (a decimal), as a long, as a text.
    for (const Value& key : { Value::fromDecimal(Decimal(id, 0)), Value::fromLong(static_cast<int>(id)),
             Value::string(QString::number(id)) }) {
        ASSERT_EQ(ds.retrieve({ key }), 1) << qPrintable(key.toString());
        EXPECT_EQ(ds.getitem(1, QStringLiteral("id")).toLong(), id);
    }
    EXPECT_EQ(ds.retrieve({ Value::fromLong(static_cast<int>(id) + 1000) }), 0);
}

// A view without arguments reads the same rows as its select.
TEST_F(ViewArguments, TheWageCalculationReadsEveryJoinedRow)
{
    use(QStringLiteral("dw_gz_js"));
    const long expected = count(QStringLiteral("SELECT count(*) FROM \"考勤信息\" INNER JOIN \"员工信息\" ON "
                                               "\"考勤信息\".\"员工号\" = \"员工信息\".\"id\" INNER JOIN \"职务信息\" "
                                               "ON \"员工信息\".\"所属职务\" = \"职务信息\".\"id\""));
    ASSERT_GT(expected, 0);
    EXPECT_EQ(ds.retrieve(), expected);
}

} // namespace
} // namespace kelo::test
