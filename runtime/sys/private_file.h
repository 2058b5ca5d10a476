#pragma once
// Files that hold a user's own configuration: readable and writable by that user alone.
#include <QByteArray>
#include <QString>

namespace kelo {

// Replaces `path` atomically with `data`; creates the folder (mode 0700) and leaves
// the file with mode 0600. False when anything fails (the old file then stays).
bool writePrivateFile(const QString& path, const QByteArray& data);

} // namespace kelo
