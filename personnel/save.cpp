/*
 * Writes pending changes to the database and tells the user the result. Both commitUpdate forms
 * run the update and hand its result to finish, which commits or rolls back.
 */
#include "save.h"

#include "db/transaction.h"
#include "dw/datastore.h"
#include "ui/datawindow.h"
#include "ui/dialogs.h"

namespace kelo {

namespace {

int finish(int updated, DataStore& ds, Transaction& trans, const SaveNotice& notice)
{
    // A failed update never reaches the commit. Change flags are reset only after the commit, so a
    // failed save keeps its changes pending for another try.
    if (updated == 1 && trans.commit() == 0) {
        ds.resetupdate();
        dialogs().messagebox(QStringLiteral("提示"), notice.succeeded);
        return 1;
    }
    trans.rollback();
    dialogs().messagebox(QStringLiteral("提示"), notice.failed);
    return -1;
}

} // namespace

SaveNotice saveNotice() { return { QStringLiteral("保存成功"), QStringLiteral("保存失败") }; }
SaveNotice deleteNotice() { return { QStringLiteral("删除成功"), QStringLiteral("删除失败") }; }

int commitUpdate(DataWindow& dw, Transaction& trans, const SaveNotice& notice)
{
    return finish(dw.update(true, false), dw.store(), trans, notice);
}

int commitUpdate(DataStore& ds, Transaction& trans, const SaveNotice& notice)
{
    return finish(ds.update(true, false), ds, trans, notice);
}

} // namespace kelo
