#pragma once
// The list window: a read-only list over a whole table, read again whenever the window
// becomes active, with buttons that open the entry window ("增加", cb_1), delete the
// current row (cb_2, of_listdelete), open the editor on it (cb_4, of_listmodify), export
// (cb_3, of_export), optionally query (cb_6) and close (cb_5, "退出"). A filter set on dw_1 stays in
// force across every retrieve. An instance gives its design and the hooks below.
//
//   class w_demo : public w_record_list {
//   public:
//       w_demo() : w_record_list({ QStringLiteral("..."), QStringLiteral("dw_demo"), QStringLiteral("增加"), true }) {
//       }
//   protected:
//       void of_openentry() override { open(w_demo_add); }
//       void of_openeditor(double id) override { open(w_demo_xg, id); }
//   };
#include "ui/application.h"
#include "ui/window.h"

#include <QString>

namespace kelo {

class CommandButton;
class DataWindow;
class GroupBox;

class w_record_list : public Window {
    Q_OBJECT
public:
    struct Design {
        QString title;
        QString dataobject; // the view dw_1 shows
        QString addCaption; // cb_1
        bool query = false; // with the "查询" button cb_6, which moves "退出" further right
    };
    explicit w_record_list(const Design& design);

    CommandButton* cb_6 = nullptr; // "查询"; null without it
    CommandButton* cb_4 = nullptr; // "修改"
    CommandButton* cb_2 = nullptr; // "删除"
    CommandButton* cb_1 = nullptr; // add
    DataWindow* dw_1 = nullptr;
    CommandButton* cb_3 = nullptr; // "导出"
    GroupBox* gb_1 = nullptr;
    CommandButton* cb_5 = nullptr; // "退出"

    void onOpen() override;
    void onActivate() override;

    void of_listmodify();
    void of_listdelete();

protected:
    // The name the confirmations show for `row`; by default its 员工姓名.
    virtual QString of_rowname(long row) const;
    // cb_1: opens the entry window.
    virtual void of_openentry() = 0;
    // Opens the editor modally on the record whose key is `id`.
    virtual void of_openeditor(double id) = 0;
    // cb_6 clicked.
    virtual void cb_6_clicked() { }
};

// Opens a list window as a sheet of `frame`; when it is open already it comes forward
// and reads its rows again, also when it is the active sheet already.
template <class W> int opensheetRetrieving(W*& ref, Window* frame)
{
    const bool wasActive = ref && Application::instance().activeWindow() == ref;
    const int result = opensheet(ref, frame);
    if (wasActive && ref)
        ref->triggerevent(QStringLiteral("activate"));
    return result;
}

} // namespace kelo
