/*
 * Drives the login window with simulated keys and mouse events and checks the outcome: either a
 * notice with the form still open, or a closed login and one open frame. SetUp stores two more
 * users beside admin before the application starts, so the list read by the login holds all three.
 * The parameterised test chooses a user, may delete that user through a second connection, types a
 * password and accepts in the way its case names. Notices pile up in the scripted dialogs during a
 * test and are read back through notices().
 */
#include "shell_fixture.h"

#include "db/transaction.h"
#include "shell/w_back.h"
#include "shell/w_login.h"
#include "shell/w_main.h"
#include "sys/password.h"
#include "ui/controls.h"
#include "ui/datawindow.h"
#include "ui/units.h"

#include <QLineEdit>
#include <QTest>
#include <optional>

namespace kelo::test {
namespace {

// How the login starts: a click on 登陆 (with or without typing first), Enter or Tab in
// the password, or the button's event raised while the typed password is still pending.
// PressReleaseOutside: the mouse goes down on 登陆 and comes up outside it.
enum class Accept { Button, Enter, Tab, TypedThenButton, Trigger, PressReleaseOutside };

// One login attempt. A case that deletes its user must name one, and a case that accepts by Enter,
// Tab or Trigger must also type something, since these act on the open password editor.
struct LoginCase {
    const char* name;
    const char16_t* user; // null: nobody chosen
    std::optional<QString> typed; // none: the field is never filled
    Accept accept;
    const char16_t* notice; // null: the login succeeds
    bool deleteUserFirst = false; // by a second connection, once the list is shown
};

void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

class LoginTest : public ShellTest, public ::testing::WithParamInterface<LoginCase> {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        makeDatabase(QStringLiteral("secret"));
        // A separate connection, because the application and its sqlca are not started yet.
        Transaction db;
        ASSERT_EQ(db.connectFile(home.file(QStringLiteral("kelo.db"))), 0) << db.sqlerrtext.toStdString();
        const QString insert
            = QStringLiteral("INSERT INTO \"用户\" (\"用户名\", \"密码\", \"权限\") VALUES (?1, ?2, ?3)");
        ASSERT_EQ(db.execute(insert,
                      { Value::string(QStringLiteral("空白")), Value::string(QString()),
                          Value::string(QStringLiteral("用户")) }),
            0);
        // 临时 gets a real hash of temp1, so in the deletedUser case the refusal comes from the
        // missing user and not from a wrong password.
        ASSERT_EQ(db.execute(insert,
                      { Value::string(QStringLiteral("临时")),
                          Value::string(password::hash(QStringLiteral("temp1"), password::Strength::Minimum)),
                          Value::string(QStringLiteral("用户")) }),
            0);
        // Committed before the start, so that the application's own connection sees the new users
        // when the login fills its list.
        ASSERT_EQ(db.commit(), 0);
        startWithoutLoop();
        ASSERT_NE(w_login, nullptr);
        // Keyboard focus exists only in the active window, and several tests depend on focus
        // entering or leaving the password.
        w_login->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w_login));
    }

    // The name column of the login row holds the user's id, not the name, so tests translate the
    // name here before they call setitem.
    long userId(const QString& name)
    {
        Value id;
        EXPECT_EQ(sqlca->selectValue(QStringLiteral("SELECT \"id\" FROM \"用户\" WHERE \"用户名\" = ?1"),
                      { Value::string(name) }, &id),
            0);
        return id.toLong();
    }

    // Finds the line edit whether the editor widget is one itself or merely contains one, and
    // returns null if there is neither. Tests ask again after each attempt instead of keeping the
    // pointer.
    QLineEdit* passwordEditor()
    {
        auto* edit = qobject_cast<QLineEdit*>(w_login->dw_1->editorWidget(QStringLiteral("pwd")));
        if (!edit && w_login->dw_1->editorWidget(QStringLiteral("pwd")))
            edit = w_login->dw_1->editorWidget(QStringLiteral("pwd"))->findChild<QLineEdit*>();
        return edit;
    }

    // Moves to the column before giving the focus, so that the editor found is the one for the
    // password. The text is typed key by key and stays pending in that editor; keys do not clear
    // what the field already holds.
    void typePassword(const QString& text)
    {
        w_login->dw_1->setcolumn(QStringLiteral("pwd"));
        w_login->dw_1->setfocus();
        QLineEdit* edit = passwordEditor();
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, text);
    }

    void pressLogin() { QTest::mouseClick(w_login->cb_1, Qt::LeftButton); }

    // Lists the texts of all messages since the test began, and checks each title on the way. A
    // second attempt therefore adds to the first one's notices.
    QStringList notices() const
    {
        QStringList texts;
        for (const auto& call : scripted->messages) {
            EXPECT_EQ(call.title, QStringLiteral("提示"));
            texts.append(call.text);
        }
        return texts;
    }

    // The cast says class w_main because the global pointer of the same name hides the type. Each
    // successful cast adds 1 to the count.
    static int framesOpen()
    {
        int n = 0;
        for (Window* w : Application::instance().windows())
            n += qobject_cast<class w_main*>(w) != nullptr;
        return n;
    }
};

TEST_F(LoginTest, OpensWithOneEmptyRowAndTheUserList)
{
    EXPECT_EQ(w_login->title(), QStringLiteral("系统登陆"));
    EXPECT_EQ(w_login->dw_1->rowcount(), 1);
    EXPECT_TRUE(w_login->dw_1->getitemnumber(1, QStringLiteral("name")).isNull());
    EXPECT_TRUE(w_login->dw_1->getitemstring(1, QStringLiteral("pwd")).isNull());
    DataStore* users = w_login->dw_1->getchild(QStringLiteral("name"));
    ASSERT_NE(users, nullptr);
    // admin from makeDatabase and the two users added in SetUp.
    EXPECT_EQ(users->rowcount(), 3);
    EXPECT_FALSE(w_login->is_ok);
    EXPECT_EQ(w_login->st_4->text(), QStringLiteral("M a r v a n e"));
    EXPECT_EQ(w_login->cb_1->text(), QStringLiteral("登陆"));
    EXPECT_EQ(w_login->cb_2->text(), QStringLiteral("退出"));
    EXPECT_FALSE(w_login->cb_1->isDefault() || w_login->cb_2->isDefault());
    // The focus may lie on an editor inside dw_1, so the test asks for an ancestor instead of dw_1
    // itself.
    EXPECT_TRUE(w_login->dw_1->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(w_login->dw_1->getcolumnname(), QStringLiteral("name"));
}

TEST_F(LoginTest, ShowsTheProgramsOwnIcon)
{
    const QIcon shown = w_login->windowIcon();
    ASSERT_FALSE(shown.isNull());
    // Copies of one QIcon share a cache key, so equal keys mean the window shows the application's
    // icon and not a similar one.
    EXPECT_EQ(shown.cacheKey(), QApplication::windowIcon().cacheKey());
    const QImage small = shown.pixmap(16, 16).toImage();
    // Checked first because the loops below read all 16 by 16 pixels.
    ASSERT_EQ(small.size(), QSize(16, 16));
    // Drawn, not blank: the tile's blue and the letter's white are both there.
    bool blue = false, white = false;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QColor c = small.pixelColor(x, y);
            // The limits leave room for smoothed edges, and a single matching pixel is enough.
            // Blue must also be fully opaque, so a transparent background cannot count as the
            // tile.
            blue = blue || (c.blue() > 140 && c.red() < 90 && c.alpha() == 255);
            white = white || (c.red() > 240 && c.green() > 240 && c.blue() > 240);
        }
    EXPECT_TRUE(blue);
    EXPECT_TRUE(white);
}

TEST_F(LoginTest, ControlsAtTheirPlacesAndInTheirOrder)
{
    struct Control {
        QWidget* widget;
        QRect units;
        int taborder;
    };
    // Listed from top to bottom, the reverse of children(). The loop relies on this order: each
    // control must have a lower index than the one before it.
    const QList<Control> controls {
        { w_login->dw_1, { 119, 296, 1143, 224 }, 20 },
        { w_login->st_4, { 242, 44, 1129, 96 }, 0 },
        { w_login->st_1, { 0, 0, 1979, 200 }, 0 },
        { w_login->cb_2, { 827, 584, 242, 92 }, 40 },
        { w_login->cb_1, { 338, 584, 229, 92 }, 30 },
        { w_login->gb_1, { 96, 240, 1216, 496 }, 10 },
    };
    const QObjectList stacking = w_login->children(); // bottom first
    qsizetype above = stacking.size();
    for (const Control& c : controls) {
        const QRect placed = c.widget->geometry();
        // Positions are rounded to whole pixels, so reading them back in units can be off by a
        // little.
        EXPECT_NEAR(units::fromPixelsX(placed.x()), c.units.x(), 3);
        EXPECT_NEAR(units::fromPixelsY(placed.y()), c.units.y(), 3);
        EXPECT_NEAR(units::fromPixelsX(placed.width()), c.units.width(), 3);
        EXPECT_NEAR(units::fromPixelsY(placed.height()), c.units.height(), 3);
        EXPECT_EQ(taborder(c.widget), c.taborder);
        // The control created first lies on top.
        const qsizetype at = stacking.indexOf(c.widget);
        EXPECT_LT(at, above);
        above = at;
    }
    EXPECT_FALSE(w_login->gb_1->isEnabled());
    EXPECT_NEAR(w_login->width(), 1454, 5);
    EXPECT_NEAR(w_login->height(), 860, 5);
}

TEST_P(LoginTest, Login)
{
    const LoginCase& c = GetParam();
    if (c.user)
        w_login->dw_1->setitem(1, QStringLiteral("name"), Value::fromLong(userId(QString::fromUtf16(c.user))));
    // The list was read during SetUp, so the chosen id is still in the form while its row vanishes
    // from the database.
    if (c.deleteUserFirst) {
        // Another running copy deletes the user after our list was read.
        Transaction other;
        ASSERT_EQ(other.connectFile(home.file(QStringLiteral("kelo.db"))), 0) << other.sqlerrtext.toStdString();
        ASSERT_EQ(other.execute(QStringLiteral("DELETE FROM \"用户\" WHERE \"用户名\" = ?1"),
                      { Value::string(QString::fromUtf16(c.user)) }),
            0);
        ASSERT_EQ(other.commit(), 0);
    }
    if (c.typed)
        typePassword(*c.typed);
    switch (c.accept) {
    // Both ways click the button; they differ in whether the case typed a password before.
    case Accept::Button:
    case Accept::TypedThenButton:
        pressLogin();
        break;
    case Accept::Enter:
        QTest::keyClick(passwordEditor(), Qt::Key_Return);
        break;
    case Accept::Tab:
        QTest::keyClick(passwordEditor(), Qt::Key_Tab);
        break;
    case Accept::PressReleaseOutside:
        // The press takes the focus out of the password, and the release at (-30, -30) lies
        // outside the button, so no click follows. The login has to come from the loss of focus
        // alone.
        QTest::mousePress(w_login->cb_1, Qt::LeftButton);
        QTest::mouseRelease(w_login->cb_1, Qt::LeftButton, {}, QPoint(-30, -30));
        QCoreApplication::processEvents();
        break;
    case Accept::Trigger:
        // Raising the event directly moves no focus, so the typed text is still in the editor and
        // the login must pick it up from there.
        ASSERT_TRUE(w_login->dw_1->isEditing());
        w_login->cb_1->triggerevent(QStringLiteral("clicked"));
        break;
    }

    if (c.notice) {
        // Comparing the whole list also proves that the notice came once, although a mouse click
        // both moves the focus and presses the button.
        EXPECT_EQ(notices(), QStringList { QString::fromUtf16(c.notice) });
        ASSERT_NE(w_login, nullptr);
        EXPECT_FALSE(w_login->is_ok);
        EXPECT_EQ(w_main, nullptr);
        if (c.typed) { // the form keeps what was typed for the next try
            EXPECT_EQ(w_login->dw_1->getitemstring(1, QStringLiteral("pwd")).toString(), *c.typed);
        }
    } else {
        EXPECT_TRUE(notices().isEmpty()) << notices().join('|').toStdString();
        EXPECT_EQ(w_login, nullptr);
        ASSERT_NE(w_main, nullptr);
        // Leaving the field and clicking the button in one action must not open two frames.
        EXPECT_EQ(framesOpen(), 1);
        EXPECT_EQ(w_main->mdipicturename, QStringLiteral("bj.bmp"));
        EXPECT_TRUE(w_main->mdiisfullscreen);
        ASSERT_NE(w_main->mdipicture, nullptr);
        EXPECT_TRUE(w_main->mdipicture->isfullscreen);
    }
}

// wrongCase and trailingBlank differ from the stored secret by one letter's case and by one blank,
// so passwords are neither folded nor trimmed. nobodyChosenEnter types a valid password and still
// gets the notice about the user, so that check comes first. deletedUser gets the same notice as a
// wrong password.
INSTANTIATE_TEST_SUITE_P(Cases, LoginTest,
    ::testing::Values(LoginCase { "nobodyChosen", nullptr, std::nullopt, Accept::Button, u"请选择登陆人员" },
        LoginCase { "nobodyChosenEnter", nullptr, QStringLiteral("secret"), Accept::Enter, u"请选择登陆人员" },
        LoginCase { "wrongCase", u"admin", QStringLiteral("Secret"), Accept::TypedThenButton, u"密码不正确" },
        LoginCase { "trailingBlank", u"admin", QStringLiteral("secret "), Accept::Enter, u"密码不正确" },
        LoginCase { "rightByEnter", u"admin", QStringLiteral("secret"), Accept::Enter, nullptr },
        LoginCase { "rightByTab", u"admin", QStringLiteral("secret"), Accept::Tab, nullptr },
        LoginCase { "rightByButton", u"admin", QStringLiteral("secret"), Accept::TypedThenButton, nullptr },
        LoginCase { "wrongWhilePending", u"admin", QStringLiteral("nope"), Accept::Trigger, u"密码不正确" },
        LoginCase {
            "wrongReleasedOutside", u"admin", QStringLiteral("nope"), Accept::PressReleaseOutside, u"密码不正确" },
        LoginCase { "rightReleasedOutside", u"admin", QStringLiteral("secret"), Accept::PressReleaseOutside, nullptr },
        LoginCase { "rightWhilePending", u"admin", QStringLiteral("secret"), Accept::Trigger, nullptr },
        LoginCase { "deletedUser", u"临时", QStringLiteral("temp1"), Accept::TypedThenButton, u"密码不正确", true },
        LoginCase { "neverFilledAgainstEmpty", u"空白", std::nullopt, Accept::Button, u"密码不正确" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginTest, AutomaticLoginWorksAgainAfterAFailure)
{
    typePassword(QStringLiteral("x"));
    QTest::keyClick(passwordEditor(), Qt::Key_Return);
    ASSERT_EQ(notices(), QStringList { QStringLiteral("请选择登陆人员") });

    w_login->dw_1->setitem(1, QStringLiteral("name"), Value::fromLong(userId(QStringLiteral("admin"))));
    typePassword(QStringLiteral("y"));
    QTest::keyClick(passwordEditor(), Qt::Key_Return);
    ASSERT_EQ(notices().size(), 2);
    EXPECT_EQ(notices().last(), QStringLiteral("密码不正确"));

    // The form keeps the refused text, so the field is emptied to make sure that secret stands
    // there alone.
    passwordEditor()->clear();
    typePassword(QStringLiteral("secret"));
    QTest::keyClick(passwordEditor(), Qt::Key_Return);
    EXPECT_EQ(notices().size(), 2);
    EXPECT_EQ(w_login, nullptr);
    EXPECT_NE(w_main, nullptr);
}

TEST_F(LoginTest, AFailedPasswordNeverShowsInClear)
{
    // The focus leaving the field starts the login; after the notice the typed
    // password stays in the form, masked.
    w_login->dw_1->setitem(1, QStringLiteral("name"), Value::fromLong(userId(QStringLiteral("admin"))));
    typePassword(QStringLiteral("nope"));
    // Only the focus moves to the exit button, which is not pressed, so the window must stay open
    // after the notice.
    w_login->cb_2->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(notices(), QStringList { QStringLiteral("密码不正确") });
    ASSERT_NE(w_login, nullptr);
    QLineEdit* edit = passwordEditor();
    ASSERT_NE(edit, nullptr);
    // displayText() returns the characters as shown, with masking applied, whereas text() would
    // return the password itself.
    EXPECT_FALSE(edit->displayText().contains(QStringLiteral("nope"))) << edit->displayText().toStdString();
}

TEST_F(LoginTest, ExitClosesTheLastWindow)
{
    w_login->cb_2->triggerevent(QStringLiteral("clicked"));
    EXPECT_EQ(w_login, nullptr);
    EXPECT_TRUE(Application::instance().windows().isEmpty());
}

} // namespace
} // namespace kelo::test
