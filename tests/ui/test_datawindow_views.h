/*
 * Gives the control tests their views, their typing helpers and a common fixture. The views are
 * JSON literals that the fixture parses and writes once to a temporary folder; each test then adds
 * that folder to the search path, and show() loads a view from it by name into a control with its
 * own window. Tests change the control through key events, so the text takes the same way as a
 * user's input. Messages go to scripted dialogs, and itemchanged calls can be collected in a list.
 */
#pragma once
// Small views for the DataWindow control tests, written to a folder the view lookup searches.
#include "dw/datastore.h"
#include "ui/application.h"
#include "ui/datawindow.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace kelo::test {

// Also the source of t_grid: the fixture replaces the name and style in the first line by a plain
// text match, so that part must keep its exact spelling and spacing. The values of sex pair the
// text shown with the value stored, so choosing 男 stores M.
inline const char* const kListView = R"json({
  "name": "t_list", "style": "tabular", "background": "white",
  "bands": { "header": 76, "detail": 88, "summary": 0, "footer": 0 },
  "columns": [
    { "name": "id", "type": "long", "visible": false, "x": 0, "y": 8, "width": 100, "height": 72 },
    { "name": "name", "type": "char(20)", "x": 9, "y": 8, "width": 457, "height": 72, "taborder": 10,
      "edit": { "style": "edit", "limit": 20 } },
    { "name": "age", "type": "long", "x": 480, "y": 8, "width": 229, "height": 72, "taborder": 20,
      "alignment": "right", "validationmsg": "" },
    { "name": "sex", "type": "char(2)", "x": 720, "y": 8, "width": 160, "height": 72, "taborder": 30,
      "edit": { "style": "ddlb", "values": [ ["男", "M"], ["女", "F"] ] } }
  ],
  "texts": [
    { "name": "name_t", "text": "姓名", "band": "header", "x": 9, "y": 8, "width": 457, "height": 60 },
    { "name": "age_t", "text": "年龄", "band": "header", "x": 480, "y": 8, "width": 229, "height": 60 },
    { "name": "sex_t", "text": "性别", "band": "header", "x": 720, "y": 8, "width": 160, "height": 60 },
    { "name": "id_t", "text": "Id", "band": "header", "visible": false }
  ]
})json";

// The list behind the name column of t_login, which shows 用户名 and takes the value from the
// invisible id.
inline const char* const kUserView = R"json({
  "name": "t_user", "style": "tabular",
  "bands": { "header": 76, "detail": 88 },
  "columns": [
    { "name": "用户名", "type": "char(50)", "x": 9, "y": 8, "width": 407, "height": 72,
      "edit": { "style": "edit", "limit": 50 } },
    { "name": "id", "type": "long", "visible": false }
  ]
})json";

// The name column is a long although the user sees a name: its drop-down shows 用户名 of t_user and
// stores the matching id. The id column starts at y 300, below the detail height of 272.
inline const char* const kLoginView = R"json({
  "name": "t_login", "style": "freeform", "background": "buttonface",
  "bands": { "header": 0, "detail": 272, "summary": 0, "footer": 0 },
  "columns": [
    { "name": "name", "type": "long", "x": 421, "y": 4, "width": 672, "height": 72, "taborder": 10,
      "format": "[general]", "border": "lowered", "background": "white",
      "edit": { "style": "dddw", "view": "t_user", "displaycolumn": "用户名", "datacolumn": "id",
                "percentwidth": 120 } },
    { "name": "pwd", "type": "char(50)", "x": 421, "y": 132, "width": 672, "height": 72, "taborder": 20,
      "format": "*********", "border": "lowered", "background": "white",
      "edit": { "style": "edit", "limit": 50, "password": true } },
    { "name": "id", "type": "long", "x": 421, "y": 300, "width": 200, "height": 72 }
  ],
  "texts": [
    { "name": "name_t", "text": "登陆用户", "band": "detail", "x": 119, "y": 8, "width": 283, "height": 60,
      "alignment": "right" },
    { "name": "pwd_t", "text": "登陆密码", "band": "detail", "x": 119, "y": 140, "width": 283, "height": 60,
      "alignment": "right" },
    { "name": "id_t", "text": "Id", "band": "detail", "x": 119, "y": 300, "width": 283, "height": 60 }
  ]
})json";

// Covers the editors that offer choices without a text field. The radio buttons store M or F, and
// the check box stores 1 when ticked and 0 when not.
inline const char* const kFormView = R"json({
  "name": "t_form", "style": "freeform",
  "bands": { "header": 0, "detail": 400, "summary": 0, "footer": 0 },
  "columns": [
    { "name": "sex", "type": "char(2)", "x": 400, "y": 10, "width": 500, "height": 72, "taborder": 10,
      "edit": { "style": "radiobuttons", "columns": 2, "values": [ ["男", "M"], ["女", "F"] ] } },
    { "name": "flag", "type": "long", "x": 400, "y": 120, "width": 500, "height": 72, "taborder": 20,
      "edit": { "style": "checkbox", "text": "在职", "on": "1", "off": "0" } }
  ]
})json";

// Condition rows as a filter dialog builds them: every choice moves the cursor on.
inline const char* const kConditionView = R"json({
  "name": "t_cond", "style": "tabular",
  "bands": { "header": 0, "detail": 88, "summary": 0, "footer": 0 },
  "columns": [
    { "name": "colname", "type": "char(30)", "x": 9, "y": 8, "width": 581, "height": 68, "taborder": 10,
      "edit": { "style": "dddw", "view": "t_cols", "displaycolumn": "col_label", "datacolumn": "col_name",
                "percentwidth": 100, "lines": 10 } },
    { "name": "coltype", "type": "char(10)", "visible": false },
    { "name": "eq", "type": "char(10)", "x": 613, "y": 8, "width": 297, "height": 68, "taborder": 20,
      "initial": "等于", "edit": { "style": "ddlb", "values": [ ["等于", "等于"], ["小于", "小于"] ] } },
    { "name": "coldata", "type": "char(50)", "x": 933, "y": 8, "width": 741, "height": 68, "taborder": 30,
      "edit": { "style": "dddw", "view": "t_vals", "displaycolumn": "col_data", "datacolumn": "col_data",
                "allowedit": true } },
    { "name": "logic", "type": "char(5)", "x": 1696, "y": 8, "width": 165, "height": 68, "taborder": 40,
      "edit": { "style": "ddlb", "values": [ ["且", " And "], ["或", "  Or "] ] } }
  ]
})json";

// The list behind colname in t_cond: col_label is what the user sees, col_name is what is stored,
// and both names are referred to there.
inline const char* const kColumnsView = R"json({
  "name": "t_cols", "style": "tabular", "bands": { "detail": 72 },
  "columns": [
    { "name": "col_label", "type": "char(30)", "x": 9, "y": 4, "width": 485, "height": 64 },
    { "name": "col_name", "type": "char(30)", "visible": false },
    { "name": "col_type", "type": "char(10)", "visible": false }
  ]
})json";

// The list behind coldata in t_cond. Its one column is both the display and the data column, so
// the text shown and the value stored are the same.
inline const char* const kValuesView = R"json({
  "name": "t_vals", "style": "tabular", "bands": { "detail": 76 },
  "columns": [ { "name": "col_data", "type": "char(50)", "x": 9, "y": 4, "width": 649, "height": 68 } ]
})json";

// Draws from its columns by name: `who` supplies the categories and `days` the values. The series
// is left empty, and the bands have no height.
inline const char* const kGraphView = R"json({
  "name": "t_graph", "style": "graph", "background": "white",
  "bands": { "header": 0, "detail": 0, "summary": 0, "footer": 0 },
  "columns": [
    { "name": "days", "type": "long" },
    { "name": "who", "type": "char(20)" }
  ],
  "graph": { "name": "gr_1", "type": 7, "category": "who", "value": "days", "series": "",
             "title": "出勤", "categoryaxis": "员工姓名", "valueaxis": "出勤天数", "gap": 100 }
})json";

// Types `text` into `w` one key at a time, as a keyboard (or input method) would.
inline void typeText(QWidget* w, const QString& text)
{
    // Sends a press and a release for each QChar. ASCII letters and digits get their Qt key code,
    // which is the upper-case character: 'a' gives 0x41, Qt::Key_A. Other characters, such as 张,
    // get key 0 and travel in the event's text alone, which is where a line edit takes its input
    // from.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, ch.isLetterOrNumber() && ch.unicode() < 128 ? ch.toUpper().unicode() : 0,
            Qt::NoModifier, QString(ch));
        // sendEvent delivers before it returns, so the events can live on the stack and the keys
        // arrive in order.
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

inline QLineEdit* lineEditOf(DataWindow* dw, const QString& column)
{
    // The editor of a column may be a line edit itself or a widget that contains one, like an
    // editable combo box. The result is null when the column has no editor or its editor has no
    // line edit.
    QWidget* w = dw->editorWidget(column);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e;
    return w ? w->findChild<QLineEdit*>() : nullptr;
}

// Puts the cursor in `column` of `row` and replaces the editor's text by typing.
inline QLineEdit* typeInto(DataWindow* dw, long row, const QString& column, const QString& text)
{
    // Moves first and asks for the editor afterwards, so that the line edit fetched is the one at
    // the new position. Both moves accept an edit that is still pending, so a refused text would
    // keep the cursor where it was.
    dw->setrow(row);
    dw->setcolumn(column);
    QLineEdit* edit = lineEditOf(dw, column);
    if (!edit)
        return nullptr;
    // Clears the field by selecting and pressing Delete rather than with setText(), because
    // QLineEdit emits textEdited for user input but not for setText(). The new text is left
    // pending; the caller decides what accepts it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
    return edit;
}

// The views above in a folder the lookup searches while a test runs; a scripted Dialogs
// for every test.
class DataWindowTest : public ::testing::Test {
protected:
    // GoogleTest calls this once for each suite, and suites of derived fixtures call it again. The
    // folder is shared by them all, so files that exist already are skipped.
    static void SetUpTestSuite()
    {
        if (!viewFolder().isValid())
            return;
        const QByteArray list(kListView);
        const QList<std::pair<QString, QByteArray>> written = {
            { QStringLiteral("t_list"), list },
            { QStringLiteral("t_grid"),
                QByteArray(list).replace("\"t_list\", \"style\": \"tabular\"", "\"t_grid\", \"style\": \"grid\"") },
            { QStringLiteral("t_user"), QByteArray(kUserView) },
            { QStringLiteral("t_login"), QByteArray(kLoginView) },
            { QStringLiteral("t_form"), QByteArray(kFormView) },
            { QStringLiteral("t_cond"), QByteArray(kConditionView) },
            { QStringLiteral("t_cols"), QByteArray(kColumnsView) },
            { QStringLiteral("t_vals"), QByteArray(kValuesView) },
            { QStringLiteral("t_graph"), QByteArray(kGraphView) },
        };
        for (const auto& [name, json] : written) {
            const QString file = viewFolder().filePath(name + QStringLiteral(".json"));
            if (QFile::exists(file))
                continue;
            // Parses the text before writing it, so a mistake in a literal is reported here with
            // the parser's message and not later as a view that fails to load.
            const ViewLoadResult r = parseView(json, name + QStringLiteral(".json"));
            ASSERT_TRUE(r.view) << r.error.toStdString();
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The file is flushed and closed when `f` goes out of scope at the end of each round.
            f.write(json);
        }
    }

    void SetUp() override
    {
        // Added anew for each test, because `registrations` takes the search folder away when the
        // test ends.
        addViewSearchPath(viewFolder().path());
        previous = setDialogs(scripted);
    }
    // Runs before the members are destroyed, so the earlier dialogs are back when the window
    // closes.
    void TearDown() override { setDialogs(previous); }

    // A shown control with `view`, in a window of its own.
    DataWindow* show(const QString& view, int width = 1600, int height = 1200)
    {
        // Replaces the window of an earlier call and deletes the control in it, so a pointer from
        // a previous show() must not be used afterwards. The new control belongs to its window and
        // must not be deleted by the test.
        window = std::make_unique<QWidget>();
        auto* dw = new DataWindow(window.get());
        // Has to be EXPECT: the ASSERT macros return without a value and do not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(dw->setdataobject(view));
        dw->setUnitGeometry(0, 0, width, height);
        // The window takes the size the control ended up with, as the width and height passed in
        // are in the control's own units.
        window->resize(dw->size());
        window->show();
        window->activateWindow();
        // Makes Qt treat the window as active at once, so that focus and key events work without
        // waiting for the window system.
        QApplication::setActiveWindow(window.get());
        return dw;
    }

    // Appends rows of (name, age) to a t_list control.
    static void addPeople(DataWindow* dw, const QList<std::pair<QString, int>>& people)
    {
        // The id is the row number returned by insertrow, so it continues from the rows already
        // there: two people added to an empty control get 1 and 2.
        for (const auto& [name, age] : people) {
            const long row = dw->insertrow(0);
            dw->setitem(row, QStringLiteral("id"), Value::fromLong(static_cast<int>(row)));
            dw->setitem(row, QStringLiteral("name"), Value::string(name));
            dw->setitem(row, QStringLiteral("age"), Value::fromLong(age));
        }
    }

    // Records every itemchanged as "column=data" in `changed` and accepts it.
    void record(DataWindow* dw)
    {
        // Replaces any handler set before. It captures the fixture, so it may run only as long as
        // `changed` exists.
        dw->itemchanged = [this](long, const QString& column, const QString& data) {
            changed << column + QLatin1Char('=') + data;
            return 0;
        };
    }

    // First, so that the search folder and the views read go with the test.
    RegistrationScope registrations;
    QStringList changed;
    std::shared_ptr<ScriptedDialogs> scripted = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<Dialogs> previous;
    // Declared after the other members so that it is destroyed first: the control goes while
    // `changed`, which its handler writes to, and the registrations are still there.
    std::unique_ptr<QWidget> window;

private:
    // The folder the views are written to once per run.
    static QTemporaryDir& viewFolder()
    {
        // Created on first use and shared by all test files of the program, as a static in an
        // inline member function exists once. The folder is removed when the program ends.
        static QTemporaryDir dir;
        return dir;
    }
};

} // namespace kelo::test
