#pragma once
// Writing files so that a reader never sees half of one: the content goes to a temporary
// file beside the target (named <name>.tmp-XXXXXX), is flushed to disk and renamed over
// the target. A symbolic link at the target is replaced, never written through.
#include <QByteArray>
#include <QString>

namespace kelo {

enum class Placing {
    Replace, // an existing file is replaced
    NoReplace, // fails with the reason "File exists" when the target appeared meanwhile
};

// Creates the temporary file for `target` (mode `mode`, opened for writing) and returns its
// descriptor, or -1 with `why` set. `tempPath` receives its name.
int createTemporaryFile(const QString& target, unsigned mode, QString* tempPath, QString* why);
// Moves the finished temporary file to `target`. False with `why` set on failure (the
// temporary file then stays for the caller to remove).
bool placeFile(const QString& tempPath, const QString& target, Placing placing, QString* why);
// Writes `data` to `target` through a temporary file. False with `why` set when anything
// fails; the old file then stays and no temporary file is left.
bool writeFileAtomically(
    const QString& target, const QByteArray& data, unsigned mode, Placing placing, QString* why = nullptr);
// Removes the temporary files of `target` that an interrupted writer left behind, with
// the companion files a database engine keeps beside them (-journal, -wal, -shm).
void removeTemporaryFiles(const QString& target);
// True when `name` is the name of a temporary file of a target named `targetName`.
bool isTemporaryFileOf(const QString& name, const QString& targetName);

// A user's own configuration: the folder is created with mode 0700 when missing and the
// file is replaced atomically with mode 0600. False with `why` set when anything fails.
bool writePrivateFile(const QString& path, const QByteArray& data, QString* why = nullptr);
// Creates `folder` (and its parents) with mode 0700 where missing.
bool makePrivateFolder(const QString& folder, QString* why);

// The system's text for the current errno.
QString lastErrorText();

} // namespace kelo
