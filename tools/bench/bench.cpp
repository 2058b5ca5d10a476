// kelo-bench: the engine's main paths against hand-written SQLite C-API loops doing
// the same work the fastest plain way, on generated databases of 10,000, 100,000 and
// 1,000,000 attendance rows (1,000 employees, 20 positions, years 2010 to 2031). Every
// engine figure is printed beside its baseline as a ratio. Each engine figure and its
// baseline run next to each other, size by size, in three rounds; the best of the
// rounds stands.
#include "db/transaction.h"
#include "dw/datastore.h"
#include "dw/export.h"
#include "filter/filter_catalogue.h"
#include "setup.h"
#include "ui/datawindow.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

namespace {

constexpr int kEmployees = 1000;
constexpr int kPositions = 20;
const char* const kMonthFilter = "string(年)='2011' and string(月) ='1'";

// ---------------------------------------------------------------- data

QString dataFolder()
{
    QString dir = qEnvironmentVariable("KELO_BENCH_DATA");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/kelo-bench");
    QDir().mkpath(dir);
    return dir;
}

void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "kelo-bench: %s: %s\n", sql, err ? err : "?");
        sqlite3_free(err);
        std::exit(1);
    }
}

// Builds (once, then reuses) a database with `rows` attendance rows.
QString database(int rows)
{
    const QString path = dataFolder() + QStringLiteral("/kelo-%1.db").arg(rows);
    if (QFile::exists(path))
        return path;
    const QString tmp = path + QStringLiteral(".tmp");
    QFile::remove(tmp);
    sqlite3* db = nullptr;
    if (sqlite3_open(tmp.toUtf8().constData(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "kelo-bench: cannot create %s\n", qPrintable(tmp));
        std::exit(1);
    }
    const QString schemaError = kelo::setup::createSchema(db);
    if (!schemaError.isEmpty()) {
        std::fprintf(stderr, "kelo-bench: %s\n", qPrintable(schemaError));
        std::exit(1);
    }
    exec(db, "BEGIN");
    std::mt19937 rng(20261231);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO \"部门信息\"(\"部门\") VALUES (?1)", -1, &st, nullptr);
    for (int i = 1; i <= 10; ++i) {
        const QByteArray name = QStringLiteral("部门%1").arg(i).toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "INSERT INTO \"职务信息\"(\"职务\", \"职务工资\") VALUES (?1, ?2)", -1, &st, nullptr);
    for (int i = 1; i <= kPositions; ++i) {
        const QByteArray name = QStringLiteral("职务%1").arg(i).toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 2, 1500.0 + i * 137.25);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db,
        "INSERT INTO \"员工信息\"(\"员工编号\", \"员工姓名\", \"性别\", \"工龄\", \"所属职务\", \"部门\", "
        "\"工资卡号\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        -1, &st, nullptr);
    static const char* const family[] = { "张", "王", "李", "赵", "陈", "刘", "杨", "黄", "周", "吴" };
    for (int i = 1; i <= kEmployees; ++i) {
        const QByteArray number = QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
        const QByteArray name = (QString::fromUtf8(family[i % 10]) + QStringLiteral("员工%1").arg(i)).toUtf8();
        const QByteArray card = QStringLiteral("6222%1").arg(i, 12, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_text(st, 1, number.constData(), number.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name.constData(), name.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, i % 3 ? "男" : "女", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 4, int(rng() % 30));
        sqlite3_bind_int(st, 5, 1 + int(rng() % kPositions));
        sqlite3_bind_int(st, 6, 1 + int(rng() % 10));
        sqlite3_bind_text(st, 7, card.constData(), card.size(), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db,
        "INSERT INTO \"考勤信息\"(\"员工号\", \"上班天数\", \"迟到\", \"请假\", \"备注\", \"年\", \"月\") "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        -1, &st, nullptr);
    for (int i = 0; i < rows; ++i) {
        // Every month of 2010 to 2031 gets its share of rows at every size.
        const int period = i % (22 * 12);
        const int employee = 1 + int((std::int64_t(i) * 7919) % kEmployees);
        sqlite3_bind_int(st, 1, employee);
        sqlite3_bind_int(st, 2, 20 + int(rng() % 11));
        sqlite3_bind_int(st, 3, int(rng() % 4));
        sqlite3_bind_int(st, 4, int(rng() % 4));
        if (rng() % 5 == 0)
            sqlite3_bind_text(st, 5, "事假", -1, SQLITE_STATIC);
        else
            sqlite3_bind_null(st, 5);
        sqlite3_bind_int(st, 6, 2010 + period / 12);
        sqlite3_bind_int(st, 7, 1 + period % 12);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(db, "COMMIT");
    sqlite3_close(db);
    QFile::rename(tmp, path);
    return path;
}

std::unique_ptr<kelo::Transaction> connect(int rows)
{
    auto t = std::make_unique<kelo::Transaction>();
    if (t->connectFile(database(rows)) != 0) {
        std::fprintf(stderr, "kelo-bench: %s\n", qPrintable(t->sqlerrtext));
        std::exit(1);
    }
    return t;
}

kelo::Transaction& transaction(int rows)
{
    static std::map<int, std::unique_ptr<kelo::Transaction>> open;
    auto& t = open[rows];
    if (!t)
        t = connect(rows);
    return *t;
}

// The baselines' own connection to the same database: plain SQLite, nothing of ours.
sqlite3* rawConnection(int rows)
{
    static std::map<int, sqlite3*> open;
    sqlite3*& db = open[rows];
    if (!db && sqlite3_open_v2(database(rows).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "kelo-bench: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    return db;
}

// Heap bytes in use, the separately mapped large blocks included (uordblks alone
// leaves them out, and a block of a million rows is one of them).
std::size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// ---------------------------------------------------------------- baselines

struct AttendanceRow {
    std::int64_t id;
    int employee, days, late, leave;
    QString remark;
    int year, month;
    double wage;
    bool wageNull;
};

struct WageRow {
    std::int64_t id;
    int employee, days, year, month;
    double wage, positionWage;
    int service;
    double net;
};

QString text(sqlite3_stmt* st, int col)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, col)) : QString();
}

long long countRows(sqlite3* db, const char* table)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT count(*) FROM ") + table).c_str(), -1, &st, nullptr);
    const long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    return n;
}

// Reads into `out`, whose capacity a second read reuses, as a second retrieve does.
void rawAttendance(sqlite3* db, std::vector<AttendanceRow>& out, QHash<int, QString>* names)
{
    out.clear();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
        "SELECT \"id\", \"员工号\", \"上班天数\", \"迟到\", \"请假\", \"备注\", \"年\", \"月\", \"工资\" "
        "FROM \"考勤信息\"",
        -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        out.push_back({ sqlite3_column_int64(st, 0), sqlite3_column_int(st, 1), sqlite3_column_int(st, 2),
            sqlite3_column_int(st, 3), sqlite3_column_int(st, 4), text(st, 5), sqlite3_column_int(st, 6),
            sqlite3_column_int(st, 7), sqlite3_column_double(st, 8), sqlite3_column_type(st, 8) == SQLITE_NULL });
    }
    sqlite3_finalize(st);
    if (names) {
        names->clear();
        sqlite3_prepare_v2(db, "SELECT \"id\", \"员工编号\", \"员工姓名\" FROM \"员工信息\"", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            names->insert(sqlite3_column_int(st, 0), text(st, 2));
        sqlite3_finalize(st);
    }
}

void rawWages(sqlite3* db, std::vector<WageRow>& out)
{
    out.clear();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
        "SELECT \"考勤信息\".\"id\", \"考勤信息\".\"员工号\", \"考勤信息\".\"上班天数\", \"考勤信息\".\"年\", "
        "\"考勤信息\".\"月\", \"考勤信息\".\"工资\", \"职务信息\".\"职务工资\", \"员工信息\".\"工龄\" "
        "FROM \"考勤信息\" INNER JOIN \"员工信息\" ON \"考勤信息\".\"员工号\" = \"员工信息\".\"id\" "
        "INNER JOIN \"职务信息\" ON \"员工信息\".\"所属职务\" = \"职务信息\".\"id\"",
        -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        out.push_back({ sqlite3_column_int64(st, 0), sqlite3_column_int(st, 1), sqlite3_column_int(st, 2),
            sqlite3_column_int(st, 3), sqlite3_column_int(st, 4), sqlite3_column_double(st, 5),
            sqlite3_column_double(st, 6), sqlite3_column_int(st, 7), 0.0 });
    }
    sqlite3_finalize(st);
}

std::vector<WageRow> rawWages(sqlite3* db)
{
    std::vector<WageRow> out;
    rawWages(db, out);
    return out;
}

// ---------------------------------------------------------------- benchmarks

int rowsOf(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

// The loops are a user's second retrieve: the same store reads again, its earlier
// rows making room for the new ones (the raw side reuses its vector the same way).
void Kelo_RetrieveAttendance(benchmark::State& state)
{
    auto& t = transaction(rowsOf(state));
    kelo::DataStore ds;
    ds.setdataobject(QStringLiteral("dw_kqgl"));
    ds.settransobject(&t);
    ds.retrieve();
    for (auto _ : state) {
        const long n = ds.retrieve();
        // The employee column shows names: the drop-down child resolves them.
        benchmark::DoNotOptimize(ds.lookupdisplay(n, 2));
        state.counters["rows"] = double(n);
    }
}

void Raw_RetrieveAttendance(benchmark::State& state)
{
    sqlite3* db = rawConnection(rowsOf(state));
    std::vector<AttendanceRow> rows;
    QHash<int, QString> names;
    rawAttendance(db, rows, &names);
    for (auto _ : state) {
        rawAttendance(db, rows, &names);
        benchmark::DoNotOptimize(names.value(rows.back().employee));
        state.counters["rows"] = double(rows.size());
    }
}

void Kelo_RetrieveWages(benchmark::State& state)
{
    auto& t = transaction(rowsOf(state));
    kelo::DataStore ds;
    ds.setdataobject(QStringLiteral("dw_gz_js"));
    ds.settransobject(&t);
    ds.retrieve();
    for (auto _ : state)
        state.counters["rows"] = double(ds.retrieve());
}

void Raw_RetrieveWages(benchmark::State& state)
{
    sqlite3* db = rawConnection(rowsOf(state));
    std::vector<WageRow> rows;
    rawWages(db, rows);
    for (auto _ : state) {
        rawWages(db, rows);
        state.counters["rows"] = double(rows.size());
    }
}

void Kelo_FilterMonth(benchmark::State& state)
{
    auto& t = transaction(rowsOf(state));
    kelo::DataStore ds;
    ds.setdataobject(QStringLiteral("dw_gz_js"));
    ds.settransobject(&t);
    ds.retrieve();
    for (auto _ : state) {
        ds.setfilter(QString::fromUtf8(kMonthFilter));
        ds.filter();
        state.counters["rows"] = double(ds.rowcount());
        state.PauseTiming();
        ds.setfilter(QString());
        ds.filter();
        state.ResumeTiming();
    }
}

void Raw_FilterMonth(benchmark::State& state)
{
    // The engine turns string(年)='2011' on a long column into an integer compare;
    // the baseline does the same compare.
    const auto rows = rawWages(rawConnection(rowsOf(state)));
    std::vector<const WageRow*> kept;
    kept.reserve(rows.size());
    for (auto _ : state) {
        kept.clear();
        for (const auto& r : rows)
            if (r.year == 2011 && r.month == 1)
                kept.push_back(&r);
        benchmark::DoNotOptimize(kept.data());
        state.counters["rows"] = double(kept.size());
    }
}

void Kelo_RankingSort(benchmark::State& state)
{
    auto& t = transaction(rowsOf(state));
    kelo::DataStore ds;
    ds.setdataobject(QStringLiteral("dw_gz_pm"));
    const QString ranking = ds.describe(QStringLiteral("datawindow.table.sort"));
    ds.setsort(QString());
    ds.settransobject(&t);
    ds.retrieve();
    for (auto _ : state) {
        state.PauseTiming();
        ds.setsort(QString());
        ds.retrieve(); // back to the database's order
        state.ResumeTiming();
        ds.setsort(ranking);
        ds.sort();
    }
    state.counters["rows"] = double(ds.rowcount());
}

void Raw_RankingSort(benchmark::State& state)
{
    const auto fetched = rawWages(rawConnection(rowsOf(state)));
    for (auto _ : state) {
        state.PauseTiming();
        auto rows = fetched;
        state.ResumeTiming();
        for (auto& r : rows)
            r.net = r.service * 10 + r.positionWage * r.days / 30;
        std::stable_sort(rows.begin(), rows.end(), [](const WageRow& a, const WageRow& b) {
            if (a.year != b.year)
                return a.year < b.year;
            if (a.month != b.month)
                return a.month < b.month;
            return a.net > b.net;
        });
        benchmark::DoNotOptimize(rows.front().net);
    }
    state.counters["rows"] = double(fetched.size());
}

// Writes one month's net pay into 工资, then rolls back so every run starts alike.
void Kelo_UpdateMonth(benchmark::State& state)
{
    auto& t = transaction(rowsOf(state));
    std::unique_ptr<kelo::DataStore> store;
    for (auto _ : state) {
        state.PauseTiming();
        store = std::make_unique<kelo::DataStore>(); // the last one goes while the clock stands
        kelo::DataStore& ds = *store;
        ds.setdataobject(QStringLiteral("dw_gz_js"));
        ds.settransobject(&t);
        ds.setfilter(QString::fromUtf8(kMonthFilter));
        ds.retrieve();
        state.ResumeTiming();
        const long n = ds.rowcount();
        for (long row = 1; row <= n; ++row)
            ds.setitem(row, QStringLiteral("工资"), ds.computed(row, QStringLiteral("sfgz")));
        if (ds.update() != 1)
            state.SkipWithError(qPrintable(ds.dberror()));
        state.PauseTiming();
        t.rollback();
        state.counters["rows"] = double(n);
        state.ResumeTiming();
    }
}

void Raw_UpdateMonth(benchmark::State& state)
{
    sqlite3* db = rawConnection(rowsOf(state));
    for (auto _ : state) {
        state.PauseTiming();
        auto rows = rawWages(db);
        std::erase_if(rows, [](const WageRow& r) { return r.year != 2011 || r.month != 1; });
        state.ResumeTiming();
        exec(db, "BEGIN IMMEDIATE");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "UPDATE \"考勤信息\" SET \"工资\" = ?1 WHERE \"id\" = ?2", -1, &st, nullptr);
        for (const auto& r : rows) {
            const double net = r.service * 10 + r.positionWage * r.days / 30;
            const QByteArray money = QByteArray::number(std::round(net * 100) / 100, 'f', 2);
            sqlite3_bind_text(st, 1, money.constData(), money.size(), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 2, r.id);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        state.PauseTiming();
        exec(db, "ROLLBACK");
        state.counters["rows"] = double(rows.size());
        state.ResumeTiming();
    }
}

// The filter dialog's value list of the attendance list's employee column: every row's
// stored id shown through the drop-down, each name once in order of first occurrence.
void Kelo_FilterValueList(benchmark::State& state)
{
    auto& t = transaction(rowsOf(state));
    kelo::DataStore ds, catalogue, values;
    ds.setdataobject(QStringLiteral("dw_kqgl"));
    ds.settransobject(&t);
    ds.retrieve();
    t.rollback();
    catalogue.setdataobject(QStringLiteral("dddw_filterlabelcol"));
    values.setdataobject(QStringLiteral("dddw_filtercoldata"));
    kelo::of_getcol(ds, catalogue);
    for (auto _ : state) {
        kelo::of_getdata(ds, catalogue, values, QStringLiteral("员工号"));
        state.counters["values"] = double(values.rowcount());
    }
}

void Raw_FilterValueList(benchmark::State& state)
{
    QHash<int, QString> names;
    std::vector<AttendanceRow> rows;
    rawAttendance(rawConnection(rowsOf(state)), rows, &names);
    for (auto _ : state) {
        QSet<QString> seen;
        std::vector<std::pair<QString, QString>> list;
        for (const auto& r : rows) {
            const auto it = names.constFind(r.employee);
            if (it == names.constEnd() || it->isEmpty() || seen.contains(*it))
                continue;
            seen.insert(*it);
            list.emplace_back(*it, QString::number(r.employee));
        }
        state.counters["values"] = double(list.size());
    }
}

// Heap bytes held per loaded attendance row, as a counter (the time is not the point).
void Kelo_MemoryPerRow(benchmark::State& state)
{
    auto& t = transaction(rowsOf(state));
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto ds = std::make_unique<kelo::DataStore>();
        ds->setdataobject(QStringLiteral("dw_kqgl"));
        ds->settransobject(&t);
        const long n = ds->retrieve();
        state.counters["bytes_per_row"] = double(heapInUse() - before) / double(std::max(1L, n));
    }
}

void Raw_MemoryPerRow(benchmark::State& state)
{
    sqlite3* db = rawConnection(rowsOf(state));
    const long long n = countRows(db, "\"考勤信息\"");
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        std::vector<AttendanceRow> rows;
        rows.reserve(static_cast<std::size_t>(n)); // no unused capacity counted
        rawAttendance(db, rows, nullptr);
        state.counters["bytes_per_row"] = double(heapInUse() - before) / double(std::max<std::size_t>(1, rows.size()));
    }
}

// ---------------------------------------------------------------- export
// The wage table of every month written by each saveas writer, beside a plain
// tab-separated dump of the same rows held in memory. The store is retrieved once;
// its retrieve time is given beside each writer's figure.

struct ExportTable {
    std::unique_ptr<kelo::DataStore> store;
    double retrieveMs = 0;
};

ExportTable& exportTable(int rows)
{
    static std::map<int, ExportTable> tables;
    ExportTable& t = tables[rows];
    if (!t.store) {
        kelo::registerExportWriters();
        t.store = std::make_unique<kelo::DataStore>();
        t.store->setdataobject(QStringLiteral("dw_gzb"));
        t.store->settransobject(&transaction(rows));
        // A second retrieve, as the retrieve figures take it: the best of three.
        t.store->retrieve();
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer timer;
            timer.start();
            t.store->retrieve();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            t.retrieveMs = i == 0 ? ms : std::min(t.retrieveMs, ms);
        }
        transaction(rows).rollback();
    }
    return t;
}

QString exportFile(const char* kind) { return dataFolder() + QStringLiteral("/export.") + QLatin1String(kind); }

void exportWith(benchmark::State& state, const char* kind)
{
    ExportTable& t = exportTable(rowsOf(state));
    for (auto _ : state) {
        if (t.store->saveas(exportFile(kind), QLatin1String(kind), true) != 1)
            state.SkipWithError(qPrintable(t.store->dberror()));
    }
    state.counters["rows"] = double(t.store->rowcount());
    state.counters["retrieve_ms"] = t.retrieveMs;
    QFile::remove(exportFile(kind));
}

// The rows of the wage table as the raw baseline holds them: texts as UTF-8 bytes.
struct RawWageLine {
    int year, month;
    QByteArray number, name, card;
    int days;
    double positionWage;
    int service;
};

QByteArray bytes(sqlite3_stmt* st, int col)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? QByteArray(p, sqlite3_column_bytes(st, col)) : QByteArray();
}

// The rows of the wage table as the raw baseline reads them, once per size.
const std::vector<RawWageLine>& rawWageLines(int count)
{
    static std::map<int, std::vector<RawWageLine>> cache;
    std::vector<RawWageLine>& rows = cache[count];
    if (!rows.empty())
        return rows;
    sqlite3* db = rawConnection(count);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
        "SELECT \"考勤信息\".\"年\", \"考勤信息\".\"月\", \"员工信息\".\"员工编号\", \"员工信息\".\"员工姓名\", "
        "\"员工信息\".\"工资卡号\", \"考勤信息\".\"上班天数\", \"职务信息\".\"职务工资\", \"员工信息\".\"工龄\" "
        "FROM \"考勤信息\" INNER JOIN \"员工信息\" ON \"考勤信息\".\"员工号\" = \"员工信息\".\"id\" "
        "INNER JOIN \"职务信息\" ON \"员工信息\".\"所属职务\" = \"职务信息\".\"id\"",
        -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back({ sqlite3_column_int(st, 0), sqlite3_column_int(st, 1), bytes(st, 2), bytes(st, 3), bytes(st, 4),
            sqlite3_column_int(st, 5), sqlite3_column_double(st, 6), sqlite3_column_int(st, 7) });
    sqlite3_finalize(st);
    return rows;
}

// The fastest plain dump of the same rows: digits straight into one byte string,
// written as the writers must write (a temporary file on disk, then renamed).
void rawDump(benchmark::State& state)
{
    const std::vector<RawWageLine>& rows = rawWageLines(rowsOf(state));
    const QString file = exportFile("raw");
    std::string out;
    for (auto _ : state) {
        out = "年\t月\t员工编号\t员工姓名\t工资卡号\t上班天数\t职务工资\t 工龄\t实发工资\r\n";
        char buf[32];
        auto number = [&](auto v) { out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr); };
        auto money = [&](double v) {
            out.append(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2).ptr);
        };
        for (const RawWageLine& r : rows) {
            number(r.year);
            out += '\t';
            number(r.month);
            out += '\t';
            out.append(r.number.constData(), static_cast<size_t>(r.number.size()));
            out += '\t';
            out.append(r.name.constData(), static_cast<size_t>(r.name.size()));
            out += '\t';
            out.append(r.card.constData(), static_cast<size_t>(r.card.size()));
            out += '\t';
            number(r.days);
            out += '\t';
            money(r.positionWage);
            out += '\t';
            number(r.service);
            out += '\t';
            money(r.service * 10 + r.days * r.positionWage / 30);
            out += "\r\n";
        }
        QSaveFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(out.data(), static_cast<qint64>(out.size())) < 0 || !f.commit())
            state.SkipWithError("cannot write the dump");
    }
    state.counters["rows"] = double(rows.size());
    QFile::remove(file);
}

void Kelo_ExportTxt(benchmark::State& state) { exportWith(state, "txt"); }
void Kelo_ExportHtm(benchmark::State& state) { exportWith(state, "htm"); }
void Kelo_ExportXls(benchmark::State& state) { exportWith(state, "xls"); }
void Kelo_ExportPsr(benchmark::State& state) { exportWith(state, "psr"); }
// One baseline under each writer's name, so each pair runs side by side.
void Raw_ExportTxt(benchmark::State& state) { rawDump(state); }
void Raw_ExportHtm(benchmark::State& state) { rawDump(state); }
void Raw_ExportXls(benchmark::State& state) { rawDump(state); }
void Raw_ExportPsr(benchmark::State& state) { rawDump(state); }

// The net pay of every row of the wage table read once after a retrieve, as the first
// export after a retrieve reads it; the raw side computes it over the dump's rows.
void Kelo_ComputeNetPay(benchmark::State& state)
{
    ExportTable& t = exportTable(rowsOf(state));
    const int netPay = t.store->columnCount() + 1;
    for (auto _ : state) {
        state.PauseTiming();
        t.store->retrieve();
        transaction(rowsOf(state)).rollback();
        state.ResumeTiming();
        double sum = 0;
        for (long row = 1, n = t.store->rowcount(); row <= n; ++row) {
            t.store->readAhead(row); // as the export writers read
            sum += t.store->itemAt(row, netPay).toReal();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = double(t.store->rowcount());
}

void Raw_ComputeNetPay(benchmark::State& state)
{
    const std::vector<RawWageLine>& rows = rawWageLines(rowsOf(state));
    for (auto _ : state) {
        double sum = 0;
        for (const RawWageLine& r : rows)
            sum += r.service * 10 + r.days * r.positionWage / 30;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = double(rows.size());
}

// The attendance list's grid on a shown window, bound to `t` and not yet retrieved.
kelo::DataWindow* shownGrid(QWidget& window, kelo::Transaction& t)
{
    auto* dw = new kelo::DataWindow(&window);
    dw->setdataobject(QStringLiteral("dw_kqgl"));
    dw->settransobject(&t);
    dw->setUnitGeometry(0, 0, 2400, 1400);
    window.resize(dw->size());
    window.show();
    return dw;
}

// The attendance list as a user opens it: a shown grid control retrieved and drawn once.
void Kelo_GridFirstScreen(benchmark::State& state)
{
    auto& t = transaction(rowsOf(state));
    for (auto _ : state) {
        QWidget window;
        kelo::DataWindow* dw = shownGrid(window, t);
        const long n = dw->retrieve();
        t.rollback();
        benchmark::DoNotOptimize(dw->grab());
        state.counters["rows"] = double(n);
    }
}

// Moving the current row of that grid, whose employee column is a drop-down over every
// employee: the cost of one row change, drawing included.
void Kelo_GridRowChange(benchmark::State& state)
{
    auto& t = transaction(rowsOf(state));
    QWidget window;
    kelo::DataWindow* dw = shownGrid(window, t);
    const long n = dw->retrieve();
    t.rollback();
    dw->setcolumn(QStringLiteral("员工号"));
    QApplication::processEvents();
    long row = 1;
    for (auto _ : state) {
        row = row % n + 1;
        dw->scrolltorow(row);
        QApplication::processEvents();
    }
    state.counters["row_changes"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

struct Pair {
    const char* name;
    void (*kelo)(benchmark::State&);
    void (*raw)(benchmark::State&); // null: no plain way to compare with
    bool once; // a counter, not a time: one iteration
};

const Pair kPairs[] = {
    { "RetrieveAttendance", Kelo_RetrieveAttendance, Raw_RetrieveAttendance, false },
    { "RetrieveWages", Kelo_RetrieveWages, Raw_RetrieveWages, false },
    { "FilterMonth", Kelo_FilterMonth, Raw_FilterMonth, false },
    { "RankingSort", Kelo_RankingSort, Raw_RankingSort, false },
    { "UpdateMonth", Kelo_UpdateMonth, Raw_UpdateMonth, false },
    { "FilterValueList", Kelo_FilterValueList, Raw_FilterValueList, false },
    { "ExportTxt", Kelo_ExportTxt, Raw_ExportTxt, false },
    { "ExportHtm", Kelo_ExportHtm, Raw_ExportHtm, false },
    { "ExportXls", Kelo_ExportXls, Raw_ExportXls, false },
    { "ExportPsr", Kelo_ExportPsr, Raw_ExportPsr, false },
    { "ComputeNetPay", Kelo_ComputeNetPay, Raw_ComputeNetPay, false },
    { "MemoryPerRow", Kelo_MemoryPerRow, Raw_MemoryPerRow, true },
    { "GridFirstScreen", Kelo_GridFirstScreen, nullptr, false },
    { "GridRowChange", Kelo_GridRowChange, nullptr, false },
};

// Each engine figure right beside its baseline, size by size, round by round, so a
// change in the machine's load touches both alike.
void registerPairs(int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        for (const Pair& pair : kPairs) {
            for (int rows : { 10'000, 100'000, 1'000'000 }) {
                for (bool kelo : { true, false }) {
                    if (!kelo && !pair.raw)
                        continue;
                    const std::string name = std::string(kelo ? "Kelo_" : "Raw_") + pair.name;
                    auto* b = benchmark::RegisterBenchmark(name.c_str(), kelo ? pair.kelo : pair.raw);
                    b->Arg(rows)->Unit(benchmark::kMillisecond)->UseRealTime();
                    if (pair.once)
                        b->Iterations(1);
                }
            }
        }
    }
}

// Collects every run so the ratios can be printed after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // The best of the repetitions stands: page faults and the machine's other work
        // only ever add time.
        for (const auto& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const std::string key = run.run_name.function_name + "/" + run.run_name.args;
            Figure f;
            f.ms = run.GetAdjustedRealTime();
            auto it = run.counters.find("bytes_per_row");
            if (it != run.counters.end())
                f.bytes = it->second.value;
            it = run.counters.find("retrieve_ms");
            if (it != run.counters.end())
                f.retrieveMs = it->second.value;
            auto [at, fresh] = figures.emplace(key, f);
            if (!fresh) {
                at->second.ms = std::min(at->second.ms, f.ms);
                at->second.bytes = std::min(at->second.bytes, f.bytes);
                at->second.retrieveMs = std::min(at->second.retrieveMs, f.retrieveMs);
            }
        }
    }

    void printRatios() const
    {
        struct Target {
            const char* name;
            double limit;
            bool memory;
        };
        static const Target targets[] = {
            { "RetrieveAttendance", 1.5, false },
            { "RetrieveWages", 1.5, false },
            { "FilterMonth", 5.0, false }, // the raw side compares integers, as the engine does
            { "RankingSort", 3.0, false },
            { "UpdateMonth", 1.5, false },
            { "FilterValueList", 10.0, false },
            { "ExportTxt", 3.0, false },
            { "ExportHtm", 3.0, false },
            { "ExportXls", 3.0, false },
            { "ExportPsr", 5.0, false },
            { "ComputeNetPay", 10.0, false },
            { "MemoryPerRow", 3.0, true },
        };
        std::printf("\n%-20s %10s %14s %14s %8s %7s\n", "work", "rows", "kelo", "raw", "ratio", "target");
        for (const auto& target : targets) {
            for (const char* size : { "10000", "100000", "1000000" }) {
                const std::string suffix = std::string("/") + size;
                auto k = figures.find(std::string("Kelo_") + target.name + suffix);
                auto r = figures.find(std::string("Raw_") + target.name + suffix);
                if (k == figures.end() || r == figures.end())
                    continue;
                const double kv = target.memory ? k->second.bytes : k->second.ms;
                const double rv = target.memory ? r->second.bytes : r->second.ms;
                const char* unit = target.memory ? "B/row" : "ms";
                std::printf("%-20s %10s %11.2f %-2s %11.2f %-2s %7.2fx %6.1fx\n", target.name, size, kv, unit, rv, unit,
                    rv > 0 ? kv / rv : 0.0, target.limit);
            }
        }
        // Each writer beside the retrieve of the rows it writes (the wage table, a second retrieve).
        std::printf("\n%-20s %10s %14s %14s %8s\n", "export", "rows", "kelo", "retrieve", "share");
        for (const char* name : { "ExportTxt", "ExportHtm", "ExportXls", "ExportPsr" }) {
            for (const char* size : { "10000", "100000", "1000000" }) {
                auto k = figures.find(std::string("Kelo_") + name + "/" + size);
                if (k == figures.end() || k->second.retrieveMs <= 0)
                    continue;
                std::printf("%-20s %10s %11.2f ms %11.2f ms %7.2fx\n", name, size, k->second.ms, k->second.retrieveMs,
                    k->second.ms / k->second.retrieveMs);
            }
        }
        std::printf("\nFilterMonth: the raw loop compares year and month as integers, as the engine turns\n"
                    "string(年)='2011' on a long column into an integer compare.\n"
                    "Retrieve: a second retrieve into the same store (the raw side reuses its vector).\n"
                    "MemoryPerRow: heap in use, mapped blocks included; the raw vector is reserved exactly.\n"
                    "Export: the raw side dumps the same rows as tab-separated UTF-8, digits written in place,\n"
                    "through a temporary file flushed to disk and renamed, as every writer saves.\n");
    }

private:
    struct Figure {
        double ms = 0;
        double bytes = 0;
        double retrieveMs = 0;
    };
    std::map<std::string, Figure> figures;
};

} // namespace

int main(int argc, char** argv)
{
    // The grid figures draw widgets: offscreen unless a platform is named.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Three rounds unless KELO_BENCH_ROUNDS says otherwise; the ratios use the best.
    const int rounds = qEnvironmentVariableIsSet("KELO_BENCH_ROUNDS")
        ? std::max(1, qEnvironmentVariableIntValue("KELO_BENCH_ROUNDS"))
        : 3;
    registerPairs(rounds);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
