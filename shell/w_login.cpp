/*
 * Checks a chosen user and password against the database and replaces this window with the frame.
 * A login starts from the 登陆 button or from itemchanged on the password field, and both end in
 * cb_1_clicked. Two flags keep these routes from running it twice: is_ok is set while a login
 * runs, and loginWhenReleased_ postpones one until a mouse press on the button has ended. After a
 * refusal is_ok is cleared so the user can try again; after a success it stays set.
 */
#include "w_login.h"

#include "kelo_app.h"
#include "w_main.h"

#include "db/transaction.h"
#include "sys/password.h"
#include "ui/controls.h"
#include "ui/datawindow.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>

namespace kelo {

// The variable hides the class of the same name, so the type must be written "class w_login" from
// here on.
class w_login* w_login = nullptr;

namespace {

CommandButton* button(
    QWidget* parent, const QRect& place, const QString& text, int taborder, std::function<void()> clicked)
{
    return commandButton(parent, place, text, songti10(), taborder, std::move(clicked));
}

} // namespace

w_login::w_login()
    : Window(WindowKind::Main)
{
    setDesign(0, 0, 1454, 860);
    setCentered(true);
    setTitle(QStringLiteral("系统登陆"));
    setTitleBar(true);
    setControlMenu(true);
    setMinBox(false);
    setMaxBox(false);
    setResizable(false);
    setBackColor(Colour::ButtonFace);

    dw_1 = new DataWindow(this);
    dw_1->setdataobject(QStringLiteral("dw_login"));
    dw_1->setBorder(false);
    // The control has no scroll bars: the form's lower edge is simply cut off.
    dw_1->setScrollBars(false, false);
    dw_1->setUnitGeometry(119, 296, 1143, 224);
    setTaborder(dw_1, 20);
    dw_1->itemchanged
        = [this](long row, const QString& column, const QString& data) { return dw_1_itemchanged(row, column, data); };

    st_4 = new StaticText(this);
    st_4->place(242, 44, 1129, 96);
    st_4->setText(QStringLiteral("M a r v a n e"));
    st_4->setFontSpec(FontSpec { QStringLiteral("黑体"), 16, 400 });
    st_4->setTextColor(Colour::WindowText);
    st_4->setBackColor(Colour::White);
    st_4->setAlignment(Alignment::Left);

    st_1 = new StaticText(this);
    st_1->place(0, 0, 1979, 200);
    st_1->setFontSpec(songti10());
    st_1->setBackColor(Colour::White);

    // Creation order is not tab order: the form has 20, 登陆 30 and 退出 40.
    cb_2 = button(this, QRect(827, 584, 242, 92), QStringLiteral("退出"), 40, [this] { cb_2_clicked(); });
    cb_1 = button(this, QRect(338, 584, 229, 92), QStringLiteral("登陆"), 30, [this] { cb_1_clicked(); });
    cb_1->installEventFilter(this);

    gb_1 = new GroupBox(this);
    gb_1->place(96, 240, 1216, 496);
    gb_1->setFontSpec(songti10());
    gb_1->setBackColor(Colour::ButtonFace);
    gb_1->setEnabled(false);
    gb_1->setTaborder(10);
}

void w_login::onOpen()
{
    dw_1->settransobject(sqlca);
    // The user fills in this row; cb_1_clicked reads name and pwd from the current row.
    dw_1->insertrow(0);
}

int w_login::dw_1_itemchanged(long row, const QString& column, const QString& data)
{
    Q_UNUSED(row);
    Q_UNUSED(data);
    if (column == QStringLiteral("pwd") && !is_ok) {
        // A mouse press on 登陆 moved the focus here: the login runs once, when that press
        // ends, as the button's click or, released elsewhere, by itself (eventFilter).
        const bool pressingLogin
            = QApplication::focusWidget() == cb_1 && (QGuiApplication::mouseButtons() & Qt::LeftButton);
        if (pressingLogin)
            loginWhenReleased_ = true;
        else
            cb_1->triggerevent(QStringLiteral("clicked"));
    }
    return 0;
}

bool w_login::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cb_1 && event->type() == QEvent::MouseButtonRelease && loginWhenReleased_) {
        // Whether this release clicks the button is known only after the button has seen it.
        QTimer::singleShot(0, this, [this] {
            // A release over the button has by now run cb_1_clicked, which cleared the flag, so
            // nothing more happens. After a release elsewhere the flag is still set and the login
            // starts here.
            if (loginWhenReleased_)
                cb_1->triggerevent(QStringLiteral("clicked"));
        });
    }
    return Window::eventFilter(watched, event);
}

void w_login::cb_1_clicked()
{
    loginWhenReleased_ = false;
    // A postponed or repeated click may arrive after a successful login has closed the window.
    if (!isOpen())
        return;
    // Must come before accepttext, which can raise itemchanged for a password still being edited;
    // with is_ok false that would start a second login inside this one.
    is_ok = true;
    const long ll_row = dw_1->getrow();
    dw_1->accepttext();
    // The name column yields a number, the user's id, which the query below binds to ?1.
    const Value ll_id = dw_1->getitemnumber(ll_row, QStringLiteral("name"));
    const Value ls_pwd = dw_1->getitemstring(ll_row, QStringLiteral("pwd"));

    if (ll_id.isNull()) {
        dialogs().messagebox(QStringLiteral("提示"), QStringLiteral("请选择登陆人员"));
        is_ok = false;
        return;
    }

    Value ls_stored;
    const long code = need(sqlca)->selectValue(QStringLiteral("SELECT \"密码\" FROM \"用户\" WHERE \"id\" = ?1"),
        { Value::fromLong(ll_id.toLong()) }, &ls_stored);
    // Keeps a null apart from an empty text when the two passwords are compared.
    const auto text = [](const Value& v) -> std::optional<QString> {
        if (v.isNull())
            return std::nullopt;
        return v.toString();
    };
    // A non-zero code from the query leads to the same notice as a password that does not match.
    if (code == 0 && password::matches(text(ls_pwd), text(ls_stored))) {
        // The frame opens before this window closes, so there is no moment without an open window.
        open(w_main);
        need(w_main)->setpicture(QStringLiteral("bj.bmp"), true);
        kelo::close(this);
        return;
    }
    dialogs().messagebox(QStringLiteral("提示"), QStringLiteral("密码不正确"));
    is_ok = false;
}

void w_login::cb_2_clicked() { kelo::close(this); }

} // namespace kelo
