/*
 * Saves the rows of a list to a file chosen by the user and reports each outcome that needs
 * attention. An empty list stops before the file dialog, and an unsupported ending stops before
 * anything is written.
 */
#include "of_export.h"

#include "ui/datawindow.h"
#include "ui/dialogs.h"

namespace kelo {

void of_export(DataWindow& dw_1)
{
    QString ls_path, ls_file, ls_ext;
    if (!(dw_1.rowcount() > 0)) {
        dialogs().messagebox(QStringLiteral("错误"), QStringLiteral("当前没有可以导出的数据"), Icon::Exclamation);
        return;
    }
    dialogs().getfilesavename(QStringLiteral("数据另存"), ls_path, ls_file, QStringLiteral("psr"),
        QStringLiteral("PSR报表文件(*.psr),*.psr,文本文件(*.txt),*.txt,网页文件(*.htm),*.htm,"
                       "Excel电子表格(*.xls),*.xls"));
    // A blank path counts as no file chosen and ends the export without a message.
    if (ls_path.trimmed().isEmpty())
        return;
    // Lower case makes the comparison ignore letter case: a path ending in .XLS gives xls, which
    // is also the format passed to saveas.
    ls_ext = ls_path.right(3).toLower();
    if (ls_ext != QLatin1String("psr") && ls_ext != QLatin1String("txt") && ls_ext != QLatin1String("htm")
        && ls_ext != QLatin1String("xls")) {
        dialogs().messagebox(QStringLiteral("SaveReport"),
            QStringLiteral("The type of file saved is identified by the extension.Use'.psr'forPSReport,'.txt'forText,"
                           "'.htm'for HTML Table,or'.xls'for Excel5"),
            Icon::Exclamation);
        return;
    }
    // A save that fails is told, never passed over as if it had worked; a file
    // that could not hold every item as shown says so too.
    if (dw_1.saveas(ls_path, ls_ext, true) != 1) {
        dialogs().messagebox(QStringLiteral("错误"),
            QStringLiteral("文件“") + ls_path + QStringLiteral("”没有保存:\r\n") + dw_1.store().dberror(),
            Icon::Exclamation);
        return;
    }
    // Reached only after a successful save, so the file exists even when this message appears.
    if (!dw_1.store().saveaswarning().isEmpty())
        dialogs().messagebox(QStringLiteral("提示"), dw_1.store().saveaswarning(), Icon::Exclamation);
}

} // namespace kelo
