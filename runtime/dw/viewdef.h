#pragma once
// clang-format off
// A view definition (a DataWindow object), loaded from a JSON file.
//
// File format (one object; unknown keys are refused, so typos surface):
// {
//   "name": "dw_kqgl",                       // must equal the file's base name
//   "style": "tabular" | "grid" | "freeform" | "graph",
//   "background": "white" | "buttonface" | "#rrggbb" | a colour code number ...,
//   "bands": { "header": 76, "detail": 88, "summary": 0, "footer": 0 },
//   "select": "SELECT ... WHERE a.\"年\" = :ks",   // absent for an external column set
//   "arguments": [ { "name": "ks", "type": "number" } ],   // bound by :name; type "string"
//                                            // or a column type text, absent = "number"
//   "update": { "table": "考勤信息", "key": ["id"], "columns": ["工资"] },  // absent: not updatable
//   "sort": "sfgz D, 员工号 A",              // absent or "": no sort
//   "columns": [                               // in result-set order
//     { "name": "员工号",                      // the column's name in the view
//       "dbname": "考勤信息.员工号",           // table.column it comes from (absent for external)
//       "type": "long",                        // type text: char(20), long, decimal(2), number ...
//       "x": 9, "y": 8, "width": 384, "height": 72,
//       "alignment": "left" | "right" | "center",
//       "visible": true, "taborder": 10,       // taborder 0 = not editable by tabbing
//       "format": "[general]",
//       "initial": "30",                       // initial value text, absent = null
//       "tag": "y",                            // absent = no tag ("?")
//       "border": "none" | "lowered" | "raised" | "box",
//       "background": "transparent" | "white" | ...,
//       "textcolor": "windowtext" | "black" | ...,   // never transparent
//       "font": { "face": "宋体", "size": 10, "weight": 400 },
//       "validationmsg": "…",
//       "edit": { "style": "edit", "limit": 50, "password": false, "autoselect": true,
//                 "displayonly": false }
//             | { "style": "ddlb", "name": "ddlb_nf", "values": [ ["男", "男"], ["女", "女"] ],
//                 "allowedit": false, "limit": 0 }   // [display, data]
//             | { "style": "dddw", "view": "d_yg", "displaycolumn": "员工姓名",
//                 "datacolumn": "id", "percentwidth": 120, "lines": 10, "allowedit": false,
//                 "limit": 0 }
//             | { "style": "radiobuttons", "columns": 2, "values": [ ["男", "男"], ["女", "女"] ] }
//             | { "style": "checkbox", "text": "…", "on": "1", "off": "0" }
//     } ],
//   "computes": [ { "name": "sfgz", "expression": " 工龄 *10 + 职务工资  *  上班天数  / 30",
//                   "type": "number", "format": "0.00", "x": .., "y": .., "width": .., "height": ..,
//                   "alignment": "right", "band": "detail", "visible": true, "border": "none",
//                   "background": .., "textcolor": .., "font": { .. } } ],
//   "texts": [ { "name": "员工号_t", "text": "员工号", "band": "header", "x": .., "y": .., "width": ..,
//                "height": .., "alignment": "center", "border": "raised", "visible": true,
//                "background": .., "textcolor": .., "font": { .. }, "tag": "…" } ],   // tag absent = "?"
//   "graph": { "name": "gr_1", "type": 7, "category": "员工信息_员工姓名",
//              "value": "考勤信息_上班天数", "series": "", "title": "员工出勤统计",
//              "categoryaxis": "员工姓名", "valueaxis": "出勤天数",
//              "titlefont": { .. }, "axisfont": { .. }, "gap": 100, "overlap": 0,
//              "textcolor": "black", "outlinecolor": "black", "backcolor": "white",
//              "shadecolor": "#7f7f7f", "seriescolors": [ "#ff0000", ... ],
//              "legend": "none", "sizetocontrol": true }
// }
// Positions and sizes are layout units.
//
// Rules the loader enforces (an error names the file and the field path, e.g.
// "dw_kqgl.json: columns[3].edit.style: unknown edit style 'xx'"):
// - every key shown above is optional except "name", "style", "columns",
//   "columns[].name", "columns[].type", "computes[].name", "computes[].expression",
//   "texts[].name" and "update.table";
// - keys not shown above are refused;
// - strings are strings, numbers are integers, flags are true/false; "background"
//   is a colour ViewColour::parse knows, or a colour code number; so is "textcolor",
//   except that it is never "transparent";
// - column and computed field names are unique (case-insensitive) across both lists;
// - "style" is one of the four above; "type" is a type text ColumnType::parse knows;
//   "computes[].type" is a type text too;
//   "alignment" is left/right/center, "border" none/lowered/raised/box, "band"
//   header/detail/summary/footer; "edit.style" is one of the five above;
// - a "dddw" edit needs "view", "displaycolumn" and "datacolumn";
// - "update.key" and "update.columns" name columns of the view;
// - "graph.type" is 7 (column); "graph.category", "value" and "series" name columns
//   or computed fields when given; "gap" is 0 or more, "overlap" 0 to 100;
//   "legend" is "none" and "sizetocontrol" true (the graph fills its control).
// Computed expressions are checked when a DataStore takes the definition.
// clang-format on
#include "core/coltype.h"
#include "dw/registry.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <memory>
#include <optional>

namespace kelo {

// The words a view file uses, as values once the file is loaded.
enum class ViewStyle { Tabular, Grid, Freeform, Graph };
enum class Align { Left, Right, Center };
enum class Border { None, Lowered, Raised, Box };
enum class Band { Header, Detail, Summary, Footer };

// The file's word for each value ("tabular", "right", "lowered", "detail"), as
// describe answers it.
QString toText(ViewStyle v);
QString toText(Align v);
QString toText(Border v);
QString toText(Band v);

// A colour as a view names it: transparent, a system colour, or a colour code.
struct ViewColour {
    enum Kind { Transparent, White, Black, ButtonFace, WindowBackground, WindowText, Code };
    Kind kind = Transparent;
    unsigned code = 0; // Code: 0x00BBGGRR (red in the low byte)

    // "transparent", "white", "black", "buttonface", "windowbackground", "windowtext"
    // (any letter case), "#rrggbb" or a colour code number as text; nullopt for anything else.
    static std::optional<ViewColour> parse(const QString& text);
    friend bool operator==(const ViewColour&, const ViewColour&) = default;
};

struct FontDef {
    QString face = QStringLiteral("宋体");
    int size = 10; // points
    int weight = 400; // 400 normal, 700 bold
};

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

struct CodeItem {
    QString display;
    QString data;
};

struct EditStyle {
    enum Style { Edit, DropDownList, DropDownDW, RadioButtons, CheckBox };
    Style style = Edit;
    QString name; // ddlb: the list's own name, empty when it has none
    int limit = 0; // bytes (GBK); 0 = unlimited
    bool password = false;
    bool allowEdit = false; // ddlb/dddw: free typing besides the list
    bool autoSelect = true;
    bool displayOnly = false;
    QList<CodeItem> values; // ddlb, radio buttons, checkbox (on/off as two items: on first)
    QString dddwView; // dddw: child view name
    QString displayColumn;
    QString dataColumn;
    int percentWidth = 100;
    int lines = 0;
    int radioColumns = 1;
    QString checkboxText;
    QString styleText() const; // "edit", "ddlb", "dddw", "radiobuttons", "checkbox"
    // The values as one code table text: display, tab, data and "/" for each item.
    QString codeTableText() const;
};

struct ColumnDef {
    QString name;
    QString dbName; // "table.column", empty for external views
    ColumnType type;
    QString typeText; // as written in the file
    Geometry geometry;
    Align alignment = Align::Left;
    bool visible = true;
    int tabOrder = 0;
    QString format;
    std::optional<QString> initial;
    std::optional<QString> tag;
    Border border = Border::None;
    ViewColour background;
    ViewColour textColour { ViewColour::WindowText };
    FontDef font;
    QString validationMsg;
    EditStyle edit;
};

struct ComputeDef {
    QString name;
    QString expression;
    QString typeText; // as written in the file, empty when not given
    QString format;
    Band band = Band::Detail;
    Geometry geometry;
    Align alignment = Align::Right;
    bool visible = true;
    Border border = Border::None;
    ViewColour background;
    ViewColour textColour { ViewColour::WindowText };
    FontDef font;
};

struct TextDef {
    QString name;
    QString text;
    std::optional<QString> tag;
    Band band = Band::Header;
    Geometry geometry;
    Align alignment = Align::Center;
    Border border = Border::None;
    ViewColour background;
    ViewColour textColour { ViewColour::WindowText };
    bool visible = true;
    FontDef font;
};

// A retrieval argument: bound by :name, each value converted to `type` first.
struct ArgumentDef {
    QString name;
    QString typeText = QStringLiteral("number"); // as written in the file
    ColumnType type { ColumnType::Number, 0 };
};

struct UpdateDef {
    QString table;
    QStringList key; // view column names
    QStringList columns; // view column names written on insert and update
};

// A graph drawn over the rows: one category per row, or with `series` one category per
// distinct category value and one bar set per distinct series value.
struct GraphDef {
    enum Type { Column = 7 }; // the one kind drawn: vertical bars
    QString name;
    int type = Column;
    QString category; // column name
    QString value; // column name
    QString series; // column name; empty = no series
    QString title;
    QString categoryAxis;
    QString valueAxis;
    FontDef titleFont;
    FontDef axisFont;
    int gap = 100; // between categories, per cent of a bar's width
    int overlap = 0; // of the bars of neighbouring series, per cent of a bar's width (0..100)
    ViewColour textColour { ViewColour::Black }; // title, axes and their texts
    ViewColour outlineColour { ViewColour::Black }; // around each bar
    std::optional<ViewColour> backColour; // absent: the view's background
    ViewColour shadeColour { ViewColour::Code, 0x7f7f7f }; // bar fill without series colours
    QList<ViewColour> seriesColours; // fill of series 1, 2 ...; repeated when there are more series
};

struct ViewDefinition {
    QString name;
    ViewStyle style = ViewStyle::Tabular;
    ViewColour background { ViewColour::White };
    int headerHeight = 0, detailHeight = 0, summaryHeight = 0, footerHeight = 0;
    QString select; // empty = external column set
    QList<ArgumentDef> arguments;
    std::optional<UpdateDef> update;
    QString sort;
    QList<ColumnDef> columns;
    QList<ComputeDef> computes;
    QList<TextDef> texts;
    std::optional<GraphDef> graph;

    bool external() const { return select.isEmpty(); }
    int columnIndex(const QString& name) const; // case-insensitive, -1 if none
    const TextDef* text(const QString& name) const;
    const ComputeDef* compute(const QString& name) const;
};

struct ViewLoadResult {
    std::shared_ptr<const ViewDefinition> view; // null on failure
    QString error; // names the file and the field
};

// Parses a definition; `fileName` is used in error texts.
ViewLoadResult parseView(const QByteArray& json, const QString& fileName);
ViewLoadResult loadViewFile(const QString& path);

// The views read so far, by name, and the extra folders searched for them: a registry
// (registry.h) the application object owns.
class ViewCatalog : public Registry<ViewCatalog> {
public:
    // The view named `name` (DataWindow objects are named by the controls and dddw
    // edit styles): from the extra folders, newest first, else the Qt resources under
    // ":/views/<name>.json". Read once, then cached; null with `error` set when it is
    // missing or does not load.
    std::shared_ptr<const ViewDefinition> find(const QString& name, QString* error = nullptr);
    // Searched before the resources and the folders added earlier; empties the cache.
    void addSearchPath(const QString& dir);

private:
    QMutex mutex_;
    QStringList paths_;
    QHash<QString, std::shared_ptr<const ViewDefinition>> views_;
};

// ViewCatalog::current().find(name, error) and .addSearchPath(dir).
std::shared_ptr<const ViewDefinition> findView(const QString& name, QString* error = nullptr);
void addViewSearchPath(const QString& dir);

} // namespace kelo
