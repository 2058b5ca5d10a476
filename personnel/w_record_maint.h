#pragma once
// The record maintenance window: five buttons "增加", "删除", "修改" (which turns into
// "取消" while modifying), "确定" and "关闭" over one DataWindow control `dw_1`. Every
// record window is an instance of this class, configured by its mode, title and view:
//   table mode   a sheet over a whole table, read-only at open (w_bmwh, w_zwwh, w_yhwh);
//   editor mode  a modal window over one record, its key in message().number_parm, only
//                "确定" and "关闭" shown; read-only after a successful save;
//   entry mode   a plain window with a blank row at open, "增加", "确定" and "关闭" shown;
//                "增加" is enabled by a successful save and appends another blank row.
// The window's state lives in its controls: the protection of dw_1's columns, the enabled
// flags of cb_1 to cb_4 and the caption of cb_3:
//   browse     protected  cb_1 on   cb_2 on   cb_3 "修改" on   cb_4 off
//   adding     editable   cb_1 on   cb_2 off  cb_3 "修改" off  cb_4 on  (entry mode: cb_1 off)
//   modifying  editable   cb_1 off  cb_2 off  cb_3 "取消" on   cb_4 on
// Saves and deletes go through commitUpdate (save.h). "关闭" never asks.
//
//   class w_demo : public w_record_maint {
//   public:
//       w_demo() : w_record_maint(Mode::Table, QStringLiteral("..."), QStringLiteral("dw_demo")) { }
//   };
#include "ui/window.h"

#include <QString>

namespace kelo {

class CommandButton;
class DataWindow;
class GroupBox;

class w_record_maint : public Window {
    Q_OBJECT
public:
    enum class Mode { Table, Editor, Entry };

    // `dataobject` is the view dw_1 shows.
    w_record_maint(Mode mode, const QString& title, const QString& dataobject);

    Mode mode() const { return mode_; }

    CommandButton* cb_5 = nullptr; // "关闭"
    CommandButton* cb_4 = nullptr; // "确定"
    CommandButton* cb_3 = nullptr; // "修改" / "取消"
    CommandButton* cb_2 = nullptr; // "删除"
    CommandButton* cb_1 = nullptr; // "增加"
    DataWindow* dw_1 = nullptr;
    GroupBox* gb_1 = nullptr;

    void onOpen() override;

    // The handlers of the buttons, by the window's mode where they differ.
    void of_addrow();
    void of_delete();
    void of_togglemodify();
    void of_save();

private:
    // Appends a blank row, makes it current and enables only what adding allows.
    void appendRow();

    Mode mode_;
};

} // namespace kelo
