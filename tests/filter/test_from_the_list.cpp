// The employee list's "查询" opens the dialog on its own control; the filter stays there.
#include "filter_fixture.h"
#include "personnel/personnel_fixture.h"

#include "personnel/w_yggl.h"

namespace kelo::test {
namespace {

class QueryFromTheList : public PersonnelTest {
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        choose(QStringLiteral("m_员工信息管理"));
        ASSERT_NE(w_yggl, nullptr);
        list = w_yggl;
    }

    // Presses "查询" and runs `script` in the dialog once it is open.
    void query(const std::function<void(class w_filter*)>& script)
    {
        QObject ctx;
        whenDialogOpens(ctx, script);
        QTest::mouseClick(list->cb_6, Qt::LeftButton);
    }

    long women() const { return count(QStringLiteral("SELECT count(*) FROM \"员工信息\" WHERE \"性别\" = '女'")); }

    class w_yggl* list = nullptr;
};

TEST_F(QueryFromTheList, TheDialogFiltersTheListAndShowsTheConditionsAgain)
{
    const long total = list->dw_1->rowcount();
    ASSERT_GT(women(), 0);
    ASSERT_LT(women(), total);
    bool onTheList = false;
    query([&](class w_filter* f) {
        onTheList = f->idw_befilter == list->dw_1;
        ASSERT_TRUE(enter(f, 1, { "性别", "等于", "女", "" }));
        f->cb_ok->click();
    });
    EXPECT_TRUE(onTheList);
    EXPECT_EQ(kelo::w_filter, nullptr);
    EXPECT_EQ(list->dw_1->describe(QStringLiteral("datawindow.table.filter")), QStringLiteral("(性别    = '女')"));
    EXPECT_EQ(list->dw_1->rowcount(), women());
    for (long r = 1; r <= list->dw_1->rowcount(); ++r)
        EXPECT_EQ(list->dw_1->getitemstring(r, QStringLiteral("性别")).toString(), QStringLiteral("女"));
    EXPECT_TRUE(list->dw_1->updatesEnabled());

    query([&](class w_filter* f) {
        ASSERT_EQ(f->dw_filter->rowcount(), 1);
        EXPECT_EQ(item(f, 1, kColdata), QStringLiteral("女"));
        f->cb_reset->click();
    });
    EXPECT_EQ(list->dw_1->rowcount(), total);
}

} // namespace
} // namespace kelo::test
