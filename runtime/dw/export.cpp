#include "export.h"

#include "export_p.h"

#include <QSaveFile>

namespace kelo {

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

void registerExportWriters(SaveAsWriters& writers)
{
    writers.add(QStringLiteral("psr"), writeReport);
    writers.add(QStringLiteral("txt"), writeText);
    writers.add(QStringLiteral("htm"), writeHtml);
    writers.add(QStringLiteral("xls"), writeExcel5);
}

} // namespace kelo
