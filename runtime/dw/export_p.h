#pragma once
// Inside of the saveas writers, shared by their source files.
#include "dw/datastore.h"

#include <QByteArray>
#include <QString>

namespace kelo {

// Writes `bytes` at `path` through a temporary file in the same folder, renamed
// over `path` once every byte is on disk: a failed write leaves no file behind and
// an existing file as it was. False with `error` set (the reason) on failure.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error);

bool writeText(const DataStore& store, const QString& path, bool headings, QString* error, QString* warning);
bool writeHtml(const DataStore& store, const QString& path, bool headings, QString* error, QString* warning);
bool writeExcel5(const DataStore& store, const QString& path, bool headings, QString* error, QString* warning);
bool writeReport(const DataStore& store, const QString& path, bool headings, QString* error, QString* warning);

} // namespace kelo
