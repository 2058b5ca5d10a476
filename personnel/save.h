#pragma once
// The one way a handler writes its rows: update, then COMMIT, else ROLLBACK, then the
// notice. Every save and delete of the system goes through it.
#include <QString>

namespace kelo {

class DataStore;
class DataWindow;
class Transaction;

// The notice texts of one kind of write.
struct SaveNotice {
    QString succeeded;
    QString failed;
};
SaveNotice saveNotice(); // "保存成功" / "保存失败"
SaveNotice deleteNotice(); // "删除成功" / "删除失败"

// Writes the pending rows through `trans` and ends the unit of work there. The rows'
// statuses are cleared only once COMMIT has succeeded: a failed update or a failed
// COMMIT is rolled back and leaves every row, status and delete buffer as it was, so
// the next try writes the same rows once. Then a notice box titled "提示" with
// `notice.succeeded` or `notice.failed`. Returns 1 when the rows are kept, -1 when not.
// The control's form accepts its pending edit first.
int commitUpdate(DataWindow& dw, Transaction& trans, const SaveNotice& notice);
int commitUpdate(DataStore& ds, Transaction& trans, const SaveNotice& notice);

} // namespace kelo
