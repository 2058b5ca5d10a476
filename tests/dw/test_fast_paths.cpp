// Each fast path of the store (the packed sort, lookup indexes, cached computed
// values) gives what the plain path gives on the same data.
#include "fixture.h"

#include <QFile>
#include <algorithm>
#include <random>

using namespace kelo;

namespace {

// The columns cover four kinds of sort key: whole numbers, decimals, reals and strings. The
// computed field c depends on two columns that may be null, and serves both as a sort key and as
// the cached value under test.
const char* const kMixedView = R"j({"name":"t_mix","style":"grid","columns":[
    {"name":"id","type":"long"}, {"name":"a","type":"long"}, {"name":"b","type":"decimal(2)"},
    {"name":"r","type":"number"}, {"name":"s","type":"char(10)"}],
    "computes":[{"name":"c","expression":"a * 2 + b"}]})j";

// Rows with few distinct values (many ties) and nulls in every column.
void fill(DataStore& ds, int rows)
{
    // A fixed seed, with the plain remainder in pick instead of a library distribution, gives the
    // same rows on each run. pick(n) yields 0 to n - 1.
    std::mt19937 gen(7);
    auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    for (int i = 0; i < rows; ++i) {
        const long r = ds.insertrow(0);
        // The id is set on every row and is unique: ids and plainOrder tell rows apart by it.
        ds.setitem(r, QStringLiteral("id"), Value::fromLong(i));
        if (pick(8) != 0)
            ds.setitem(r, QStringLiteral("a"), Value::fromLong(pick(7) - 3));
        // Steps of 0.25 from -1.00 to 1.00: a pick of 6 gives 6 * 25 - 100 = 50, that is 0.50, a
        // bound that one of the if() sort cases tests.
        if (pick(8) != 0)
            ds.setitem(r, QStringLiteral("b"), Value::fromDecimal(Decimal(pick(9) * 25 - 100, 2)));
        if (pick(8) != 0)
            ds.setitem(r, QStringLiteral("r"), Value::real((pick(9) - 4) * 0.375));
        if (pick(8) != 0)
            ds.setitem(r, QStringLiteral("s"), Value::string(QString(QChar(u'a' + pick(5)))));
    }
}

std::vector<int> ids(const DataStore& ds)
{
    std::vector<int> out;
    for (long r = 1; r <= ds.rowcount(); ++r)
        out.push_back(ds.getitem(r, QStringLiteral("id")).toLong());
    return out;
}

// The order a plain stable sort by value comparison gives (null lowest).
std::vector<int> plainOrder(
    const DataStore& ds, const std::vector<std::pair<QString, bool>>& keys, const std::vector<int>& before)
{
    std::vector<int> order = before;
    // Finds a row by its id, not its position, and evaluates the key there, so a column name and
    // an expression such as "a * 2 + b" go the same way.
    auto item = [&](int id, const QString& key) {
        for (long r = 1; r <= ds.rowcount(); ++r)
            if (ds.getitem(r, QStringLiteral("id")).toLong() == id)
                return ds.evaluate(key, r);
        return Value();
    };
    // cells[i][k] is the value of key k for before[i]. Reading them up front keeps the row scan in
    // item out of the comparator.
    std::vector<std::vector<Value>> cells(before.size());
    for (size_t i = 0; i < before.size(); ++i)
        for (const auto& [key, descending] : keys)
            cells[i].push_back(item(before[i], key));
    // Positions are sorted, not ids, so that the comparator can reach cells; they start in the
    // order of before, which a stable sort keeps for ties.
    std::vector<size_t> idx(before.size());
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = i;
    std::stable_sort(idx.begin(), idx.end(), [&](size_t x, size_t y) {
        for (size_t k = 0; k < keys.size(); ++k) {
            const int c = compare(cells[x][k], cells[y][k]);
            if (c != 0)
                return keys[k].second ? c > 0 : c < 0;
        }
        return false;
    });
    for (size_t i = 0; i < idx.size(); ++i)
        order[i] = before[idx[i]];
    return order;
}

TEST(StoreFastPath, SortMatchesAPlainStableSort)
{
    DataStore ds;
    ds.setDefinition(test::makeView(kMixedView, QStringLiteral("t_mix")));
    fill(ds, 400);
    struct Case {
        const char* sort;
        std::vector<std::pair<QString, bool>> keys;
    };
    // keys is a hand-written twin of sort, with true for D. The order of the cases matters, as
    // each sorts the rows the last one left. After "b D" the rows with 1.00 down to 0.50 lead, so
    // the next case meets rounded values first; after "b A" the low values come before the higher
    // ones and do the same for b <= -0.5.
    const Case cases[] = {
        { "a A", { { "a", false } } },
        { "a D", { { "a", true } } },
        { "b D, a A", { { "b", true }, { "a", false } } },
        { "r A, a D", { { "r", false }, { "a", true } } },
        { "a A, b D, r A, id D", { { "a", false }, { "b", true }, { "r", false }, { "id", true } } },
        { "a A, b A, r D, s A, id A",
            { { "a", false }, { "b", false }, { "r", true }, { "s", false }, { "id", false } } },
        { "s D, a A", { { "s", true }, { "a", false } } },
        { "c D", { { "c", true } } },
        { "a * 2 + b A", { { "a * 2 + b", false } } },
        // Decimals of two scales, each scale met first and the other only after it.
        { "b D", { { "b", true } } },
        { "if(b >= 0.5, round(b, 0), b) A", { { "if(b >= 0.5, round(b, 0), b)", false } } },
        { "b A", { { "b", false } } },
        { "if(b <= -0.5, round(b, 0), b) A", { { "if(b <= -0.5, round(b, 0), b)", false } } },
    };
    for (const Case& c : cases) {
        // Must be read before the sort: rows equal on the keys have to keep this order.
        const std::vector<int> before = ids(ds);
        const std::vector<int> expected = plainOrder(ds, c.keys, before);
        ASSERT_EQ(ds.setsort(QString::fromLatin1(c.sort)), 1) << c.sort;
        ASSERT_EQ(ds.sort(), 1) << c.sort;
        EXPECT_EQ(ids(ds), expected) << c.sort;
    }
}

// A computed field read through the row's cache equals its expression evaluated
// afresh, after every kind of change to the rows.
TEST(StoreFastPath, CachedComputedValuesFollowEveryChange)
{
    DataStore ds;
    ds.setDefinition(test::makeView(kMixedView, QStringLiteral("t_mix")));
    fill(ds, 60);
    // Each check reads c for every row, so the change that follows it meets values already cached.
    auto check = [&](const char* after) {
        for (long r = 1; r <= ds.rowcount(); ++r) {
            const Value cached = ds.computed(r, QStringLiteral("c"));
            EXPECT_EQ(cached, ds.evaluate(QStringLiteral("a * 2 + b"), r)) << after << " row " << r;
            EXPECT_EQ(ds.getitem(r, QStringLiteral("c")), cached) << after << " row " << r;
        }
    };
    check("filling");
    ds.setitem(3, QStringLiteral("a"), Value::fromLong(40));
    ds.setitem(4, QStringLiteral("b"), Value::fromDecimal(Decimal(12345, 2)));
    ds.setitem(5, QStringLiteral("a"), Value());
    check("setitem");
    // Afterwards the old row 1 is row 2, while the rows from the old row 3 on have their numbers
    // back, so a value kept for the wrong row shows. The new row 1 gives 1 * 2 + 0.50 = 2.50.
    ds.deleterow(2);
    ds.insertrow(1);
    ds.setitem(1, QStringLiteral("a"), Value::fromLong(1));
    ds.setitem(1, QStringLiteral("b"), Value::fromDecimal(Decimal(50, 2)));
    check("insert and delete");
    // The sort here and the filter below use c itself, so they depend on the cached values as well
    // as having to preserve them.
    ASSERT_EQ(ds.setsort(QStringLiteral("c D")), 1);
    ds.sort();
    check("sort");
    ASSERT_EQ(ds.setfilter(QStringLiteral("c > 0")), 1);
    ds.filter();
    check("filter");
    for (long r = 1; r <= ds.rowcount(); ++r)
        EXPECT_EQ(compare(ds.computed(r, QStringLiteral("c")), Value::fromLong(0)), 1) << r;
    ds.setfilter(QString());
    ds.filter();
    ds.setitem(1, QStringLiteral("a"), Value::fromLong(-40));
    check("unfiltered");
}

const char* const kCodesView = R"j({"name":"t_codes","style":"grid","columns":[
    {"name":"code","type":"decimal(2)"}, {"name":"shown","type":"char(10)"}]})j";
const char* const kUsesCodesView = R"j({"name":"t_uses","style":"grid","columns":[
    {"name":"k","type":"decimal(2)","edit":{"style":"dddw","view":"t_codes","displaycolumn":"shown","datacolumn":"code"}}]})j";

// The index a drop-down child keeps gives what a plain search of its rows, first
// match first, gives; after each change to the child.
TEST(StoreFastPath, LookupIndexMatchesAPlainSearch)
{
    ViewCatalog::Scope views;
    test::TempHome home;
    // The files must be on disk before setdataobject looks the views up by name; f closes, and so
    // flushes, at the end of each round.
    for (const auto& [name, json] : { std::pair { "t_codes", kCodesView }, { "t_uses", kUsesCodesView } }) {
        QFile f(home.file(QString::fromLatin1(name) + QStringLiteral(".json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    }
    addViewSearchPath(home.path());
    DataStore ds;
    ASSERT_TRUE(ds.setdataobject(QStringLiteral("t_uses")));
    DataStore* child = ds.getchild(QStringLiteral("k"));
    ASSERT_NE(child, nullptr);
    // Codes with a fraction and whole ones, one of them twice, one row without a code.
    const std::pair<std::optional<Decimal>, const char*> codes[]
        = { { Decimal(100, 2), "one" }, { Decimal(250, 2), "two and a half" }, { Decimal(300, 2), "three" },
              { Decimal(100, 2), "one again" }, { std::nullopt, "none" }, { Decimal(-700, 2), "minus seven" } };
    for (const auto& [code, shown] : codes) {
        const long r = child->insertrow(0);
        if (code)
            child->setitem(r, QStringLiteral("code"), Value::fromDecimal(*code));
        child->setitem(r, QStringLiteral("shown"), Value::string(QString::fromUtf8(shown)));
    }
    // 1.00 and 1, and 2.50 and 2.5, are equal numbers of different scale. 9.99 matches no code
    // until one is added below, and the last key is null.
    const std::vector<Value> keys = { Value::fromDecimal(Decimal(100, 2)), Value::fromDecimal(Decimal(1, 0)),
        Value::fromDecimal(Decimal(250, 2)), Value::fromDecimal(Decimal(25, 1)), Value::fromDecimal(Decimal(300, 2)),
        Value::fromDecimal(Decimal(-700, 2)), Value::fromDecimal(Decimal(999, 2)), Value() };
    for (const Value& k : keys)
        ds.setitem(ds.insertrow(0), QStringLiteral("k"), k);

    // The reference: scans from row 1 and stops at the first equal code. A null on either side
    // matches nothing, and nullopt means no row was found.
    auto plain = [&](const Value& k) -> std::optional<QString> {
        for (long r = 1; r <= child->rowcount(); ++r) {
            const Value code = child->getitem(r, QStringLiteral("code"));
            if (!code.isNull() && !k.isNull() && compare(code, k) == 0) {
                const QString shown = child->getitem(r, QStringLiteral("shown")).toString();
                return shown.isNull() ? QStringLiteral("") : shown;
            }
        }
        return std::nullopt;
    };
    auto check = [&](const char* after) {
        for (long r = 1; r <= ds.rowcount(); ++r) {
            const Value k = ds.getitem(r, QStringLiteral("k"));
            EXPECT_EQ(ds.displayText(r, 1), plain(k).value_or(QString()))
                << after << " key " << qPrintable(k.toString());
        }
    };
    check("filling");
    EXPECT_EQ(ds.displayText(2, 1), QStringLiteral("one")); // 1 finds 1.00, the first of two
    child->setitem(1, QStringLiteral("shown"), Value::string(QStringLiteral("uno")));
    check("a shown text changed");
    // 1.00 now has to find "one again", and the rows below move up by one.
    child->deleterow(1);
    check("the first match deleted");
    // Inserted at the top, the new row shifts all the others and gives 9.99 a match; its text
    // stays null.
    child->setitem(child->insertrow(1), QStringLiteral("code"), Value::fromDecimal(Decimal(999, 2)));
    check("a code added");
    ASSERT_EQ(child->setsort(QStringLiteral("shown D")), 1);
    child->sort();
    check("the child sorted");
    // The key 3.00 loses its match: plain looks only at the rows the filter leaves.
    ASSERT_EQ(child->setfilter(QStringLiteral("shown <> 'three'")), 1);
    child->filter();
    check("the child filtered");
}

} // namespace
