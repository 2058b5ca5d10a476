#include "fixture.h"

#include <QDirIterator>
#include <QFileInfo>

using namespace kelo;

namespace {

struct BadView {
    const char* json;
    const char* error;
};

// A valid view with one piece replaced: the loader must name the file and the
// field.
const BadView kBadViews[] = {
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long","colour":1}]})j",
        "v.json: columns[0].colour: unknown key" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long"},{"name":"b","type":"long","edit":{"style":"xx"}}]})j",
        "v.json: columns[1].edit.style: unknown edit style 'xx'" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"varchar(3)"}]})j",
        "v.json: columns[0].type: unknown type 'varchar(3)'" },
    { R"j({"name":"v","style":"wide","columns":[]})j", "v.json: style: unknown style 'wide'" },
    { R"j({"name":"w","style":"tabular","columns":[]})j", "v.json: name: 'w' differs from the file name 'v'" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long"},{"name":"A","type":"long"}]})j",
        "v.json: columns[1].name: duplicate name 'A'" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long","edit":{"style":"dddw","view":"d"}}]})j",
        "v.json: columns[0].edit.displaycolumn: missing" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long"}],"update":{"table":"t","key":["id"]}})j",
        "v.json: update.key[0]: no column 'id'" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long","visible":"no"}]})j",
        "v.json: columns[0].visible: expected true or false" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long","x":1.5}]})j",
        "v.json: columns[0].x: expected an integer" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long"}],"computes":[{"name":"a","expression":"1"}]})j",
        "v.json: computes[0].name: duplicate name 'a'" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long","edit":{"style":"ddlb","values":[["x"]]}}]})j",
        "v.json: columns[0].edit.values[0]: expected [display, data]" },
    { R"j({"name":"v","style":"tabular"})j", "v.json: columns: missing" },
};

} // namespace

TEST(ViewDefinition, RefusesFaultsNamingFileAndField)
{
    for (const BadView& c : kBadViews) {
        const ViewLoadResult r = parseView(QByteArray(c.json), QStringLiteral("/some/dir/v.json"));
        EXPECT_FALSE(r.view) << c.json;
        EXPECT_EQ(r.error.toStdString(), std::string(c.error)) << c.json;
    }
}

TEST(ViewDefinition, ReadsEveryPart)
{
    const auto v = test::makeView(test::kAttendanceView, QStringLiteral("t_kq"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->columns.size(), 8);
    EXPECT_EQ(v->columnIndex(QStringLiteral("ID")), 0);
    EXPECT_EQ(v->columns[1].edit.style, EditStyle::DropDownDW);
    EXPECT_EQ(v->columns[1].edit.dddwView, QStringLiteral("t_yg"));
    EXPECT_EQ(v->columns[7].type.kind, ColumnType::Decimal);
    EXPECT_EQ(v->columns[7].type.size, 2);
    EXPECT_EQ(v->columns[2].initial.value_or(QString()), QStringLiteral("30"));
    EXPECT_FALSE(v->columns[0].visible);
    ASSERT_TRUE(v->update);
    EXPECT_EQ(v->update->key, QStringList { QStringLiteral("id") });
    EXPECT_EQ(v->arguments.size(), 1);
    ASSERT_TRUE(v->text(QStringLiteral("员工号_t")));
    EXPECT_EQ(v->text(QStringLiteral("员工号_t"))->tag.value_or(QString()), QStringLiteral("员工"));
    EXPECT_TRUE(v->compute(QStringLiteral("SCORE")));
}

// Every view shipped with the program loads under the strict rules.
TEST(ViewDefinition, ShippedViewsLoad)
{
    QString root = qEnvironmentVariable("KELO_SOURCE_DIR");
    if (root.isEmpty()) // this file lies in tests/dw of the source tree
        root = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../.."));
    int seen = 0;
    for (const char* folder : { "shell", "personnel", "attendance", "filter" }) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(folder) + QStringLiteral("/views"), { "*.json" });
        while (it.hasNext()) {
            const QString path = it.next();
            const ViewLoadResult r = loadViewFile(path);
            EXPECT_TRUE(r.view) << r.error.toStdString();
            if (r.view) {
                DataStore ds;
                ds.setDefinition(r.view);
                EXPECT_TRUE(ds.dberror().isEmpty()) << ds.dberror().toStdString();
            }
            ++seen;
        }
    }
    EXPECT_GT(seen, 0);
}

TEST(ViewDefinition, FindsBySearchPathFirstAndCaches)
{
    test::TempHome home;
    QFile f(home.file(QStringLiteral("t_find.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"j({"name":"t_find","style":"freeform","columns":[{"name":"a","type":"char(4)"}]})j");
    f.close();
    addViewSearchPath(home.path());
    const auto first = findView(QStringLiteral("t_find"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->style, QStringLiteral("freeform"));
    EXPECT_EQ(findView(QStringLiteral("t_find")).get(), first.get());
    QString error;
    EXPECT_FALSE(findView(QStringLiteral("t_none"), &error));
    EXPECT_EQ(error, QStringLiteral("t_none.json: no such view"));
}
