#pragma once
// A demo database in a temporary home and small views written inline.
#include "db/transaction.h"
#include "dw/datastore.h"
#include "setup.h"
#include "support/testutil.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kelo::test {

// Attendance rows with the employee as a drop-down and one computed field.
inline const char* const kAttendanceView = R"json({
  "name": "t_kq", "style": "grid",
  "select": "SELECT \"id\", \"员工号\", \"上班天数\", \"迟到\", \"备注\", \"年\", \"月\", \"工资\" FROM \"考勤信息\" WHERE \"年\" >= :y ORDER BY \"id\"",
  "arguments": [ { "name": "y", "type": "number" } ],
  "update": { "table": "考勤信息", "key": ["id"],
              "columns": ["id", "员工号", "上班天数", "迟到", "备注", "年", "月", "工资"] },
  "columns": [
    { "name": "id", "dbname": "考勤信息.id", "type": "decimal(0)", "visible": false },
    { "name": "员工号", "dbname": "考勤信息.员工号", "type": "long", "tag": "y",
      "edit": { "style": "dddw", "view": "t_yg", "displaycolumn": "员工姓名", "datacolumn": "id" } },
    { "name": "上班天数", "dbname": "考勤信息.上班天数", "type": "long", "initial": "30" },
    { "name": "迟到", "dbname": "考勤信息.迟到", "type": "long", "initial": "0" },
    { "name": "备注", "dbname": "考勤信息.备注", "type": "char(50)", "format": "[general]",
      "edit": { "style": "edit", "limit": 50 } },
    { "name": "年", "dbname": "考勤信息.年", "type": "long" },
    { "name": "月", "dbname": "考勤信息.月", "type": "long" },
    { "name": "工资", "dbname": "考勤信息.工资", "type": "decimal(2)" }
  ],
  "computes": [ { "name": "score", "expression": "上班天数 * 2 - 迟到" } ],
  "texts": [ { "name": "员工号_t", "text": "员工号", "tag": "员工" }, { "name": "上班天数_t", "text": "上班天数" } ]
})json";

inline const char* const kEmployeeView = R"json({
  "name": "t_yg", "style": "tabular",
  "select": "SELECT \"id\", \"员工编号\", \"员工姓名\" FROM \"员工信息\"",
  "columns": [
    { "name": "id", "dbname": "员工信息.id", "type": "long" },
    { "name": "员工编号", "dbname": "员工信息.员工编号", "type": "char(20)" },
    { "name": "员工姓名", "dbname": "员工信息.员工姓名", "type": "char(20)" }
  ]
})json";

inline std::shared_ptr<const ViewDefinition> makeView(const char* json, const QString& name)
{
    ViewLoadResult r = parseView(QByteArray(json), name + QStringLiteral(".json"));
    EXPECT_TRUE(r.view) << r.error.toStdString();
    return r.view;
}

class DemoDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        setup::SetupOptions o;
        o.folder = home.path();
        o.password = QStringLiteral("secret");
        o.demo = demo();
        o.strength = password::Strength::Minimum;
        const setup::SetupResult r = setup::createDatabase(o);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_EQ(trans.connectFile(r.databasePath), 0) << trans.sqlerrtext.toStdString();
        // Drop-down views are found by name in this folder.
        QDir(home.path()).mkdir(QStringLiteral("views"));
        QFile f(home.file(QStringLiteral("views/t_yg.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kEmployeeView);
        f.close();
        addViewSearchPath(home.file(QStringLiteral("views")));
    }

    // With the demo data (else the tables and the user alone).
    virtual bool demo() const { return true; }

    // The first value of a query, for checking what reached the database.
    long count(const QString& sql, const QList<Value>& binds = {})
    {
        Value v;
        EXPECT_EQ(trans.selectValue(sql, binds, &v), 0) << qPrintable(sql) << qPrintable(trans.sqlerrtext);
        return v.toLong();
    }

    ViewCatalog::Scope views; // the search folder below goes with the test
    TempHome home;
    Transaction trans;
};

} // namespace kelo::test
