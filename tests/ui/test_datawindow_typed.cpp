// What is typed into a drop-down that allows editing is what is stored: the list offers
// its items, it never completes the text.
#include "test_datawindow_views.h"

#include <QComboBox>

namespace kelo::test {
namespace {

TEST_F(DataWindowTest, TypedTextInAnEditableDropDownIsStoredAsTyped)
{
    DataWindow* dw = show(QStringLiteral("t_cond"), 1961, 648);
    DataStore* vals = dw->getchild(QStringLiteral("coldata"));
    ASSERT_TRUE(vals);
    for (const QString& v : { QStringLiteral("12"), QStringLiteral("张伟") })
        vals->setitem(vals->insertrow(0), 1, Value::string(v));
    dw->insertrow(0);
    dw->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dw->window()));

    for (const QString& typed : { QStringLiteral("1"), QStringLiteral("张") }) {
        dw->setcolumn(QStringLiteral("coldata"));
        auto* list = qobject_cast<QComboBox*>(dw->editorWidget(QStringLiteral("coldata")));
        ASSERT_TRUE(list);
        // Once the list was opened it holds the items a completion could take.
        list->showPopup();
        list->hidePopup();
        QLineEdit* edit = lineEditOf(dw, QStringLiteral("coldata"));
        ASSERT_TRUE(edit);
        edit->setFocus();
        edit->clear();
        typeText(edit, typed);
        EXPECT_EQ(edit->text(), typed);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(dw->getitemstring(1, QStringLiteral("coldata")).toString(), typed);
    }
}

} // namespace
} // namespace kelo::test
