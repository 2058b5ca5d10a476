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

void registerExportWriters()
{
    DataStore::registerSaveAs(QStringLiteral("psr"), writeReport);
    DataStore::registerSaveAs(QStringLiteral("txt"), writeText);
    DataStore::registerSaveAs(QStringLiteral("htm"), writeHtml);
    DataStore::registerSaveAs(QStringLiteral("xls"), writeExcel5);
}

} // namespace kelo
