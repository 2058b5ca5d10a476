/*
 * Feeds JSON view definitions to the loader and checks what comes out: either a filled view or one
 * error line that names the file and the field. Most tests parse text held in memory, while the
 * lookup tests write files into a temporary folder and go through the search path and the cache.
 * Some views are then handed on to a DataStore, which checks computed expressions and gives
 * properties back as words. Tests that change the search path work inside a catalogue scope,
 * because the current catalogue is shared state that would otherwise carry over into later tests.
 */
#include "fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

using namespace kelo;

namespace {

// One refused input: the whole JSON text and the whole message expected for it. Since the message
// is matched in full, a row also pins the path notation, with indexes counted from 0, as in
// columns[1].edit.style for the edit style of the second column.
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
    // Required keys.
    { R"j({"style":"tabular","columns":[]})j", "v.json: name: missing" },
    { R"j({"name":"v","columns":[]})j", "v.json: style: missing" },
    { R"j({"name":"v","style":"tabular","columns":[{"type":"long"}]})j", "v.json: columns[0].name: missing" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a"}]})j", "v.json: columns[0].type: missing" },
    { R"j({"name":"v","style":"tabular","columns":[],"computes":[{"expression":"1"}]})j",
        "v.json: computes[0].name: missing" },
    { R"j({"name":"v","style":"tabular","columns":[],"computes":[{"name":"c"}]})j",
        "v.json: computes[0].expression: missing" },
    { R"j({"name":"v","style":"tabular","columns":[],"texts":[{"text":"t"}]})j", "v.json: texts[0].name: missing" },
    { R"j({"name":"v","style":"tabular","columns":[],"update":{"key":[]}})j", "v.json: update.table: missing" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long","edit":{"style":"dddw","displaycolumn":"x","datacolumn":"y"}}]})j",
        "v.json: columns[0].edit.view: missing" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long","edit":{"style":"dddw","view":"d","displaycolumn":"x"}}]})j",
        "v.json: columns[0].edit.datacolumn: missing" },
    // Value types.
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long","tag":5}]})j",
        "v.json: columns[0].tag: expected a string" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long","taborder":"10"}]})j",
        "v.json: columns[0].taborder: expected an integer" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long","font":{"weight":700.5}}]})j",
        "v.json: columns[0].font.weight: expected an integer" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long","font":{"bold":true}}]})j",
        "v.json: columns[0].font.bold: unknown key" },
    { R"j({"name":"v","style":"tabular","columns":{}})j", "v.json: columns: expected an array" },
    { R"j({"name":"v","style":"tabular","columns":[1]})j", "v.json: columns[0]: expected an object" },
    { R"j({"name":"v","style":"tabular","columns":[],"bands":{"detail":"88"}})j",
        "v.json: bands.detail: expected an integer" },
    { R"j({"name":"v","style":"tabular","columns":[],"bands":{"middle":1}})j", "v.json: bands.middle: unknown key" },
    { R"j({"name":"v","style":"tabular","columns":[],"colour":1})j", "v.json: colour: unknown key" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long","edit":{"style":"edit","values":[]}}]})j",
        "v.json: columns[0].edit.values: unknown key" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long"}],"update":{"table":"t","columns":["a","b"]}})j",
        "v.json: update.columns[1]: no column 'b'" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long"}],"computes":[{"name":"c","expression":"1"},{"name":"C","expression":"2"}]})j",
        "v.json: computes[1].name: duplicate name 'C'" },
    { R"j({"name":"v","style":"tabular","columns":[],"arguments":[{"name":"a","kind":"number"}]})j",
        "v.json: arguments[0].kind: unknown key" },
    { R"j({"name":"v","style":"tabular","columns":[],"arguments":[{"name":"a","type":"money"}]})j",
        "v.json: arguments[0].type: unknown argument type 'money'" },
    // The graph: only what it draws.
    { R"j({"name":"v","style":"graph","columns":[],"graph":{"type":12}})j",
        "v.json: graph.type: unknown graph type 12" },
    { R"j({"name":"v","style":"graph","columns":[],"graph":{"colour":"red"}})j", "v.json: graph.colour: unknown key" },
    { R"j({"name":"v","style":"graph","columns":[],"graph":{"overlap":101}})j",
        "v.json: graph.overlap: 101 is not 0 to 100" },
    { R"j({"name":"v","style":"graph","columns":[],"graph":{"overlap":-1}})j",
        "v.json: graph.overlap: -1 is not 0 to 100" },
    { R"j({"name":"v","style":"graph","columns":[],"graph":{"gap":-5}})j", "v.json: graph.gap: -5 is below 0" },
    { R"j({"name":"v","style":"graph","columns":[],"graph":{"shadecolor":"grey"}})j",
        "v.json: graph.shadecolor: unknown colour 'grey'" },
    { R"j({"name":"v","style":"graph","columns":[],"graph":{"seriescolors":["white","pink"]}})j",
        "v.json: graph.seriescolors[1]: unknown colour 'pink'" },
    { R"j({"name":"v","style":"graph","columns":[],"graph":{"seriescolors":"white"}})j",
        "v.json: graph.seriescolors: expected an array" },
    { R"j({"name":"v","style":"graph","columns":[],"graph":{"legend":"right"}})j",
        "v.json: graph.legend: unknown legend 'right'" },
    { R"j({"name":"v","style":"graph","columns":[],"graph":{"sizetocontrol":false}})j",
        "v.json: graph.sizetocontrol: the graph always fills its control" },
    { R"j({"name":"v","style":"graph","columns":[{"name":"a","type":"long"}],"graph":{"category":"a","series":"b"}})j",
        "v.json: graph.series: no column 'b'" },
    { R"j([1,2])j", "v.json: expected an object" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long","background":"pink"}]})j",
        "v.json: columns[0].background: unknown colour 'pink'" },
    { R"j({"name":"v","style":"tabular","columns":[],"texts":[{"name":"t","band":"Header"}]})j",
        "v.json: texts[0].band: unknown band 'Header'" },
    { R"j({"name":"v","style":"tabular","columns":[],"texts":[{"name":"t","border":"shadow"}]})j",
        "v.json: texts[0].border: unknown border 'shadow'" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long","alignment":"justify"}]})j",
        "v.json: columns[0].alignment: unknown alignment 'justify'" },
    { R"j({"name":"v","style":"tabular","columns":[],"texts":[{"name":"t","textcolor":"ink"}]})j",
        "v.json: texts[0].textcolor: unknown colour 'ink'" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long","textcolor":"transparent"}]})j",
        "v.json: columns[0].textcolor: text cannot be transparent" },
    { R"j({"name":"v","style":"tabular","columns":[],"computes":[{"name":"c","expression":"1","type":"numeric"}]})j",
        "v.json: computes[0].type: unknown type 'numeric'" },
    { R"j({"name":"v","style":"tabular","columns":[],"computes":[{"name":"c","expression":"1","border":"double"}]})j",
        "v.json: computes[0].border: unknown border 'double'" },
    { R"j({"name":"v","style":"tabular","columns":[{"name":"a","type":"long","edit":{"style":"ddlb","name":1}}]})j",
        "v.json: columns[0].edit.name: expected a string" },
};

} // namespace

// Runs the table above through the parser. A row such as the one with columns 'a' and 'A' shows
// two rules at once: names are compared without regard to case, and the fault is put on the later
// of the two, columns[1].name, with the name spelt as the file has it.
TEST(ViewDefinition, RefusesFaultsNamingFileAndField)
{
    // The checks in this loop are EXPECT, not ASSERT, so one failing row does not hide the rows
    // after it; the JSON text is printed to tell which row it was.
    for (const BadView& c : kBadViews) {
        // The path has folders in front, yet the expected messages start with plain "v.json": only
        // the last part of the path is reported. The same part without its ending, "v", is what
        // the view's own name must equal, which is why the row named "w" is refused.
        const ViewLoadResult r = parseView(QByteArray(c.json), QStringLiteral("/some/dir/v.json"));
        EXPECT_FALSE(r.view) << c.json;
        EXPECT_EQ(r.error.toStdString(), std::string(c.error)) << c.json;
    }
}

// Loads the fixture's attendance view and samples its parts: columns, edit styles, update,
// arguments, texts and computes. The positions used below are those of the fixture, so inserting
// or moving a column there means changing the indexes here.
TEST(ViewDefinition, ReadsEveryPart)
{
    const auto v = test::makeView(test::kAttendanceView, QStringLiteral("t_kq"));
    // The lines below dereference the view, so the test has to stop here when loading failed.
    ASSERT_TRUE(v);
    EXPECT_EQ(v->columns.size(), 8);
    // Column lookup ignores case: 'ID' finds the first column, although the update key below is
    // spelt 'id'.
    EXPECT_EQ(v->columnIndex(QStringLiteral("ID")), 0);
    EXPECT_EQ(v->columns[1].edit.style, EditStyle::DropDownDW);
    EXPECT_EQ(v->columns[1].edit.dddwView, QStringLiteral("t_yg"));
    EXPECT_EQ(v->columns[7].type.kind, ColumnType::Decimal);
    EXPECT_EQ(v->columns[7].type.size, 2);
    // The initial value is optional and kept as text whatever the column's type. With value_or an
    // absent value turns into an empty string, so the comparison fails cleanly instead of reading
    // an empty optional.
    EXPECT_EQ(v->columns[2].initial.value_or(QString()), QStringLiteral("30"));
    EXPECT_FALSE(v->columns[0].visible);
    // The update part is optional, and the next line reads through it.
    ASSERT_TRUE(v->update);
    EXPECT_EQ(v->update->key, QStringList { QStringLiteral("id") });
    EXPECT_EQ(v->arguments.size(), 1);
    // A lookup that finds no text gives a false value, so this must hold before the tag is read on
    // the next line.
    ASSERT_TRUE(v->text(QStringLiteral("员工号_t")));
    EXPECT_EQ(v->text(QStringLiteral("员工号_t"))->tag.value_or(QString()), QStringLiteral("员工"));
    EXPECT_TRUE(v->compute(QStringLiteral("SCORE")));
}

// A scope's folders and cached views go with it; the earlier catalogue is back.
TEST(ViewDefinition, ACatalogueScopeLeavesNothingBehind)
{
    // Declared before the scopes, so the folder is still there while a catalogue that searches it
    // is alive; destruction runs in the reverse order.
    test::TempHome home;
    QFile f(home.file(QStringLiteral("t_scoped.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"j({"name":"t_scoped","style":"grid","columns":[{"name":"a","type":"long"}]})j");
    // QFile buffers what it writes. Without closing here, findView could open the file while it is
    // still empty on disk.
    f.close();
    // Kept as a reference so that its address can be compared: the test needs to know that the
    // very same catalogue returns, not merely one with equal content.
    ViewCatalog& outer = ViewCatalog::current();
    {
        ViewCatalog::Scope scope;
        EXPECT_NE(&ViewCatalog::current(), &outer);
        addViewSearchPath(home.path());
        // This lookup also puts the view into the scope's cache, which gives the inner scope
        // something it must not see.
        ASSERT_TRUE(findView(QStringLiteral("t_scoped")));
        {
            // A nested scope starts empty. It sees neither the folder nor the cached view of the
            // scope around it, so the same name is not found.
            ViewCatalog::Scope inner;
            EXPECT_FALSE(findView(QStringLiteral("t_scoped")));
        }
        // With the inner scope gone, the middle catalogue is current again and still has its
        // folder.
        EXPECT_TRUE(findView(QStringLiteral("t_scoped")));
    }
    EXPECT_EQ(&ViewCatalog::current(), &outer);
    QString error;
    // The outer catalogue was never given the folder, so a hit here would mean that a path or a
    // cached view had leaked out of the scope. The error names the file that was looked for, not
    // just the view.
    EXPECT_FALSE(findView(QStringLiteral("t_scoped"), &error));
    EXPECT_EQ(error, QStringLiteral("t_scoped.json: no such view"));
}

// The words of a file become values once, and describe gives the same words back.
TEST(ViewDefinition, ReadsWordsAsValues)
{
    // Uses words that differ from the defaults where it can, so that a key the parser ignored
    // would show up as a wrong value below.
    const ViewLoadResult r = parseView(QByteArray(R"j({"name":"v","style":"grid","background":"buttonface",
        "columns":[{"name":"a","type":"long","alignment":"center","border":"lowered","background":"#102030"}],
        "computes":[{"name":"c","expression":"a","band":"summary","alignment":"left","type":"number",
            "border":"raised","background":"windowbackground","textcolor":"black"}],
        "texts":[{"name":"a_t","band":"footer","border":"box","alignment":"right","background":255,
            "textcolor":"#ff0000"}]})j"),
        QStringLiteral("v.json"));
    ASSERT_TRUE(r.view) << r.error.toStdString();
    // A reference into the object that r holds, so r must stay alive as long as v is used.
    const ViewDefinition& v = *r.view;
    EXPECT_EQ(v.style, ViewStyle::Grid);
    EXPECT_EQ(v.background, ViewColour { ViewColour::ButtonFace });
    EXPECT_EQ(v.columns[0].alignment, Align::Center);
    EXPECT_EQ(v.columns[0].border, Border::Lowered);
    // The text is written red, green, blue, while the code keeps red in the lowest byte: #102030
    // has red 0x10, green 0x20 and blue 0x30 and becomes 0x302010. The extra parentheses are
    // needed because the preprocessor would take the comma inside the braces as a separator
    // between macro arguments.
    EXPECT_EQ(v.columns[0].background, (ViewColour { ViewColour::Code, 0x302010 }));
    EXPECT_EQ(v.computes[0].band, Band::Summary);
    EXPECT_EQ(v.computes[0].alignment, Align::Left);
    // The type of a compute is also kept as the word that stood in the file.
    EXPECT_EQ(v.computes[0].typeText, QStringLiteral("number"));
    EXPECT_EQ(v.computes[0].border, Border::Raised);
    EXPECT_EQ(v.computes[0].background, ViewColour { ViewColour::WindowBackground });
    EXPECT_EQ(v.computes[0].textColour, ViewColour { ViewColour::Black });
    // The same swap of bytes: #ff0000 is pure red and lands in the low byte, 0x0000ff.
    EXPECT_EQ(v.texts[0].textColour, (ViewColour { ViewColour::Code, 0x0000ff }));
    EXPECT_EQ(v.texts[0].band, Band::Footer);
    EXPECT_EQ(v.texts[0].border, Border::Box);
    EXPECT_EQ(v.texts[0].alignment, Align::Right);
    // A JSON number is taken as a finished code with no swap, so 255 is the same colour as
    // "#ff0000".
    EXPECT_EQ(v.texts[0].background, (ViewColour { ViewColour::Code, 255 }));

    // From here on the way back is tested: the store takes the parsed values and describe turns
    // them into text again.
    DataStore ds;
    ds.setDefinition(r.view);
    EXPECT_EQ(ds.describe(QStringLiteral("datawindow.type")), QStringLiteral("grid"));
    EXPECT_EQ(ds.describe(QStringLiteral("a.border")), QStringLiteral("lowered"));
    // Borders and bands come back as words, but an alignment comes back as a number in text form:
    // left is 0, right is 1 and center is 2. The checks on 'c' and 'a_t' below cover the other
    // two.
    EXPECT_EQ(ds.describe(QStringLiteral("a.alignment")), QStringLiteral("2"));
    EXPECT_EQ(ds.describe(QStringLiteral("c.band")), QStringLiteral("summary"));
    EXPECT_EQ(ds.describe(QStringLiteral("c.alignment")), QStringLiteral("0"));
    EXPECT_EQ(ds.describe(QStringLiteral("a_t.band")), QStringLiteral("footer"));
    EXPECT_EQ(ds.describe(QStringLiteral("a_t.border")), QStringLiteral("box"));
    EXPECT_EQ(ds.describe(QStringLiteral("a_t.alignment")), QStringLiteral("1"));
}

// Three spellings are accepted: a known name in either case, '#' with six hex digits, and a
// decimal code that is not negative. Four hex digits, letters outside the hex range and unknown
// names give no colour at all instead of a fallback.
TEST(ViewColour, ParsesNamesHexAndCodes)
{
    // One text and the colour it must give; nullopt says that the parser has to refuse the text.
    struct Case {
        const char* text;
        std::optional<ViewColour> colour;
    };
    // The decimal row shows that a code is cut to its low 24 bits: 80269524 is 0x04C8D0D4, and the
    // mask leaves 0xC8D0D4. The hex row shows the byte order again, #ff8000 becoming 0x0080ff.
    const Case cases[] = {
        { "transparent", ViewColour { ViewColour::Transparent } },
        { "White", ViewColour { ViewColour::White } },
        { "black", ViewColour { ViewColour::Black } },
        { "buttonface", ViewColour { ViewColour::ButtonFace } },
        { "windowbackground", ViewColour { ViewColour::WindowBackground } },
        { "WindowText", ViewColour { ViewColour::WindowText } },
        { "#ff8000", ViewColour { ViewColour::Code, 0x0080ff } },
        { "80269524", ViewColour { ViewColour::Code, 80269524 & 0xFFFFFF } },
        { "#ff80", std::nullopt },
        { "#gg0000", std::nullopt },
        { "-1", std::nullopt },
        { "", std::nullopt },
        { "pink", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewColour::parse(QString::fromLatin1(c.text)), c.colour) << c.text;
}

// What an absent key means.
TEST(ViewDefinition, DefaultsWhereAKeyIsAbsent)
{
    // Column a carries only its required keys. Columns b and c add an edit style each, because
    // some defaults depend on the style, and the graph object holds just a name so that its other
    // fields fall back.
    const ViewLoadResult r = parseView(QByteArray(R"j({"name":"v","style":"graph","columns":[{"name":"a","type":"long"},
        {"name":"b","type":"char(2)","edit":{"style":"dddw","view":"d","displaycolumn":"x","datacolumn":"y"}},
        {"name":"c","type":"char(1)","edit":{"style":"checkbox"}}],
        "computes":[{"name":"k","expression":"a"}], "texts":[{"name":"t"}],
        "graph":{"name":"gr"}})j"),
        QStringLiteral("v.json"));
    // Stops with the loader's message if the text was refused, since nothing below can be read
    // without a view.
    ASSERT_TRUE(r.view) << r.error.toStdString();
    const ViewDefinition& v = *r.view;
    EXPECT_TRUE(v.external());
    EXPECT_FALSE(v.update);
    EXPECT_TRUE(v.sort.isEmpty());
    EXPECT_EQ(v.background, ViewColour { ViewColour::White });
    EXPECT_EQ(v.headerHeight + v.detailHeight + v.summaryHeight + v.footerHeight, 0);
    const ColumnDef& a = v.columns[0];
    // The default alignment depends on the kind of item: left for a column, right for a compute
    // and centred for a text.
    EXPECT_EQ(a.alignment, Align::Left);
    EXPECT_TRUE(a.visible);
    EXPECT_EQ(a.tabOrder, 0);
    // An absent initial value or tag stays unset and does not become an empty string, so code that
    // reads them can tell the two cases apart.
    EXPECT_FALSE(a.initial);
    EXPECT_FALSE(a.tag);
    EXPECT_EQ(a.border, Border::None);
    // Items are transparent by default, so the white background of the view shows through them.
    EXPECT_EQ(a.background, ViewColour { ViewColour::Transparent });
    EXPECT_EQ(a.textColour, ViewColour { ViewColour::WindowText });
    EXPECT_EQ(a.font.face, QStringLiteral("宋体"));
    EXPECT_EQ(a.font.size, 10);
    EXPECT_EQ(a.font.weight, 400);
    EXPECT_EQ(a.edit.style, EditStyle::Edit);
    EXPECT_EQ(a.edit.limit, 0);
    EXPECT_TRUE(a.edit.autoSelect);
    // One check for three flags; it fails as soon as one of them is set.
    EXPECT_FALSE(a.edit.password || a.edit.displayOnly || a.edit.allowEdit);
    EXPECT_EQ(v.columns[1].edit.percentWidth, 100);
    // A checkbox without a values list still gets two entries, and their order matters: the data
    // "1" comes first and "0" second.
    EXPECT_EQ(v.columns[2].edit.values.size(), 2);
    EXPECT_EQ(v.columns[2].edit.values[0].data, QStringLiteral("1"));
    EXPECT_EQ(v.columns[2].edit.values[1].data, QStringLiteral("0"));
    // The default band differs too: a compute goes into the detail band, a text into the header.
    EXPECT_EQ(v.computes[0].band, Band::Detail);
    EXPECT_EQ(v.computes[0].alignment, Align::Right);
    EXPECT_TRUE(v.computes[0].visible);
    EXPECT_EQ(v.computes[0].border, Border::None);
    EXPECT_EQ(v.computes[0].background, ViewColour { ViewColour::Transparent });
    EXPECT_EQ(v.computes[0].textColour, ViewColour { ViewColour::WindowText });
    EXPECT_EQ(v.texts[0].band, Band::Header);
    EXPECT_EQ(v.texts[0].textColour, ViewColour { ViewColour::WindowText });
    EXPECT_EQ(v.texts[0].alignment, Align::Center);
    EXPECT_FALSE(v.texts[0].tag);
    // The graph part is optional, and the checks below read through it.
    ASSERT_TRUE(v.graph);
    EXPECT_EQ(v.graph->type, 7);
    EXPECT_EQ(v.graph->gap, 100);
    EXPECT_EQ(v.graph->overlap, 0);
    EXPECT_TRUE(v.graph->series.isEmpty());
    EXPECT_EQ(v.graph->textColour, ViewColour { ViewColour::Black });
    EXPECT_EQ(v.graph->outlineColour, ViewColour { ViewColour::Black });
    // Text and outline fall back to black, but the back colour stays unset, so a reader of it has
    // to handle the empty case.
    EXPECT_FALSE(v.graph->backColour);
    // The default shade has three equal bytes, so the order of red and blue makes no difference
    // here.
    EXPECT_EQ(v.graph->shadeColour, (ViewColour { ViewColour::Code, 0x7f7f7f }));
    EXPECT_TRUE(v.graph->seriesColours.isEmpty());
}

// A computed expression that does not parse is refused when a store takes the view.
TEST(ViewDefinition, ComputedExpressionsAreCheckedByTheStore)
{
    // "a +" lacks its right operand. The parser still accepts the view, because it takes the
    // expression as plain text; the fault appears only in setDefinition.
    const ViewLoadResult r = parseView(QByteArray(R"j({"name":"v","style":"grid","columns":[{"name":"a","type":"long"}],
        "computes":[{"name":"k","expression":"a +"}]})j"),
        QStringLiteral("v.json"));
    ASSERT_TRUE(r.view) << r.error.toStdString();
    DataStore ds;
    ds.setDefinition(r.view);
    // Only the start of the message is compared, which leaves the wording of the expression error
    // free. The start shows that the view still knows its file name after parsing, and that the
    // store names the compute at fault.
    EXPECT_TRUE(ds.dberror().startsWith(QStringLiteral("v.json: computes 'k': "))) << ds.dberror().toStdString();
}

// Every view shipped with the program loads under the strict rules.
TEST(ViewDefinition, ShippedViewsLoad)
{
    // The variable lets a build point at the source tree. It is needed where __FILE__ is a
    // relative path, which would be resolved against the working directory of the test run.
    QString root = qEnvironmentVariable("KELO_SOURCE_DIR");
    if (root.isEmpty()) // this file lies in tests/dw of the source tree
        root = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../.."));
    // Counts the files visited. A wrong root yields no files, and without the check at the end the
    // test would then pass having loaded nothing.
    int seen = 0;
    for (const char* folder : { "shell", "personnel", "attendance", "filter" }) {
        // No iterator flags are given, so only files lying directly in the views folder are
        // visited, not those in folders below it. A folder that does not exist simply yields
        // nothing.
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(folder) + QStringLiteral("/views"), { "*.json" });
        while (it.hasNext()) {
            const QString path = it.next();
            const ViewLoadResult r = loadViewFile(path);
            EXPECT_TRUE(r.view) << r.error.toStdString();
            // A plain if in place of ASSERT, so that one broken view is reported and the remaining
            // files are still loaded.
            if (r.view) {
                // A new store for each file, so an error left by one view cannot be taken for an
                // error of the next.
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
    // Keeps the folders and the cached t_find of this test out of the catalogue that other tests
    // use.
    ViewCatalog::Scope views;
    test::TempHome home;
    // The view t_find in folder `dir`, of the style `style`.
    auto writeView = [&](const QString& dir, const char* style) {
        // ASSERT returns from the enclosing function, here the lambda, which therefore must return
        // nothing. A failure is recorded, but the test body runs on to the next findView.
        ASSERT_TRUE(QDir().mkpath(home.file(dir)));
        QFile f(home.file(dir + QStringLiteral("/t_find.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The style word replaces %1. The file is closed when f goes out of scope at the end of
        // the lambda, so it is complete on disk before findView reads it.
        f.write(QStringLiteral(R"j({"name":"t_find","style":"%1","columns":[{"name":"a","type":"char(4)"}]})j")
                    .arg(QLatin1String(style))
                    .toUtf8());
    };
    writeView(QStringLiteral("old"), "freeform");
    addViewSearchPath(home.file(QStringLiteral("old")));
    const auto first = findView(QStringLiteral("t_find"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->style, ViewStyle::Freeform);
    // Comparing the pointers, not the contents, shows that the second lookup came from the cache:
    // a second parse would have made another object.
    EXPECT_EQ(findView(QStringLiteral("t_find")).get(), first.get());
    QString error;
    // The cached t_find must not be handed out for another name, and a miss fills in the error.
    EXPECT_FALSE(findView(QStringLiteral("t_none"), &error));
    EXPECT_EQ(error, QStringLiteral("t_none.json: no such view"));

    // A folder added later is searched first, and the view read before is read again.
    writeView(QStringLiteral("new"), "grid");
    // Both folders now hold t_find, freeform in "old" and grid in "new". Adding a folder has to
    // drop what was cached as well as put the folder in front: with the old cache entry the next
    // lookup would still give the freeform view.
    addViewSearchPath(home.file(QStringLiteral("new")));
    const auto second = findView(QStringLiteral("t_find"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->style, ViewStyle::Grid);
}
