#include "setup.h"

#include <sqlite3.h>

namespace kelo::setup {

namespace {

// AUTOINCREMENT: a deleted row's id is never given to a new row, so rows that still
// refer to the deleted one never attach to a newcomer.
const char* const kSchema = R"sql(
CREATE TABLE "部门信息" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT,
  "部门" VARCHAR(50)
);
CREATE TABLE "职务信息" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT,
  "职务" VARCHAR(50),
  "职务工资" NUMERIC(12,2)
);
CREATE TABLE "员工信息" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT,
  "员工编号" VARCHAR(20),
  "员工姓名" VARCHAR(20),
  "性别" VARCHAR(2),
  "工龄" INTEGER,
  "所属职务" INTEGER,
  "部门" INTEGER,
  "工资卡号" VARCHAR(20)
);
CREATE TABLE "考勤信息" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT,
  "员工号" INTEGER,
  "上班天数" INTEGER,
  "迟到" INTEGER,
  "请假" INTEGER,
  "备注" VARCHAR(50),
  "年" INTEGER,
  "月" INTEGER,
  "工资" NUMERIC(12,2)
);
CREATE TABLE "用户" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT,
  "用户名" VARCHAR(50),
  "密码" VARCHAR(128),
  "权限" VARCHAR(50)
);
)sql";

} // namespace

QString createSchema(sqlite3* db)
{
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return {};
}

} // namespace kelo::setup
