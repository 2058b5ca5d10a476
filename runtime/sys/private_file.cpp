/*
 * Writes files so that the target name holds either its old content or the complete new one. Data
 * goes to a randomly named temporary file beside the target, is flushed, and only then takes over
 * the target name. Leftovers of interrupted writes are recognised by name and can be swept.
 */
#include "private_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo {

namespace {

const char kTemporaryMark[] = ".tmp-";
constexpr int kRandomChars = 6;
// The empty entry stands for the temporary file itself, the others for the side files SQLite keeps
// next to a database.
const char* const kCompanions[] = { "", "-journal", "-wal", "-shm" };

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

void setWhy(QString* why, const QString& text)
{
    if (why)
        *why = text;
}

// Makes a completed rename survive a power cut.
void syncFolderOf(const QString& path)
{
    const int fd = ::open(encoded(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// write may take only part of the data, so the loop advances by what was accepted and retries
// after a signal.
bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

QString lastErrorText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// For target "a.db", "a.db.tmp-Ab3dE9" qualifies, while a longer or shorter ending does not.
bool isTemporaryFileOf(const QString& name, const QString& targetName)
{
    const QString prefix = targetName + QLatin1String(kTemporaryMark);
    if (!name.startsWith(prefix) || name.size() != prefix.size() + kRandomChars)
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    }
    return true;
}

// Returns an open descriptor the caller must close. The name extends the full target path, so the
// file lies in the same folder and a later rename stays within one file system. O_EXCL refuses an
// existing name, and only that case draws a new one.
int createTemporaryFile(const QString& target, unsigned mode, QString* tempPath, QString* why)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = target + QLatin1String(kTemporaryMark);
        for (int i = 0; i < kRandomChars; ++i)
            name += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof(alphabet) - 1))]);
        const int fd = ::open(
            encoded(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode & 0777));
        if (fd >= 0) {
            // The mode asked for, whatever the umask: private content is never readable by others.
            ::fchmod(fd, mode_t(mode & 0777));
            *tempPath = name;
            return fd;
        }
        if (errno != EEXIST) {
            setWhy(why, lastErrorText());
            return -1;
        }
    }
    setWhy(why, QString::fromLocal8Bit(std::strerror(EEXIST)));
    return -1;
}

bool placeFile(const QString& tempPath, const QString& target, Placing placing, QString* why)
{
    const QByteArray from = encoded(tempPath);
    const QByteArray to = encoded(target);
    if (placing == Placing::Replace) {
        if (std::rename(from.constData(), to.constData()) != 0) {
            setWhy(why, lastErrorText());
            return false;
        }
    } else if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        // EINVAL and ENOSYS can mean the flag or the call is not supported; any other error, such
        // as an existing target, is final.
        if (errno != EINVAL && errno != ENOSYS) {
            setWhy(why, lastErrorText());
            return false;
        }
        // A file system without a no-replace rename: a hard link also refuses an existing name.
        if (::link(from.constData(), to.constData()) != 0) {
            setWhy(why, lastErrorText());
            return false;
        }
        ::unlink(from.constData());
    }
    syncFolderOf(target);
    return true;
}

bool writeFileAtomically(const QString& target, const QByteArray& data, unsigned mode, Placing placing, QString* why)
{
    QString temp;
    const int fd = createTemporaryFile(target, mode, &temp, why);
    if (fd < 0)
        return false;
    // fsync must come before the rename, or a crash could leave the target name on incomplete
    // content.
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // Read errno now, since close may change it.
    if (!ok)
        setWhy(why, lastErrorText());
    // A failed close counts as a failed write, but an earlier reason in `why` is kept.
    if (::close(fd) != 0 && ok) {
        setWhy(why, lastErrorText());
        ok = false;
    }
    if (ok)
        ok = placeFile(temp, target, placing, why);
    if (!ok)
        ::unlink(encoded(temp).constData());
    return ok;
}

// Cannot tell a leftover from a file still being written, so call it while no write to this target
// is running.
void removeTemporaryFiles(const QString& target)
{
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    const QString targetName = info.fileName();
    const QStringList names = folder.entryList(
        { targetName + QLatin1String(kTemporaryMark) + QLatin1Char('*') }, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        for (const char* companion : kCompanions) {
            const QString suffix = QLatin1String(companion);
            // The wildcard is only a rough filter: "a.db.tmp-Ab3dE9-wal" counts because it passes
            // the strict test once "-wal" is cut off.
            if (name.endsWith(suffix) && isTemporaryFileOf(name.chopped(suffix.size()), targetName)) {
                ::unlink(encoded(folder.filePath(name)).constData());
                break;
            }
        }
    }
}

// Creates missing parents first, each with mode 0700; a folder that already exists is accepted
// with its permissions unchanged.
bool makePrivateFolder(const QString& folder, QString* why)
{
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    struct stat st { };
    if (::stat(encoded(clean).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        setWhy(why, QString::fromLocal8Bit(std::strerror(ENOTDIR)));
        return false;
    }
    if (errno != ENOENT) {
        setWhy(why, lastErrorText());
        return false;
    }
    // The root is its own parent, which ends the recursion.
    const QString parent = QFileInfo(clean).path();
    if (parent != clean && !makePrivateFolder(parent, why))
        return false;
    // EEXIST is accepted because another process may have created the folder since the stat.
    if (::mkdir(encoded(clean).constData(), 0700) != 0 && errno != EEXIST) {
        setWhy(why, lastErrorText());
        return false;
    }
    return true;
}

bool writePrivateFile(const QString& path, const QByteArray& data, QString* why)
{
    return makePrivateFolder(QFileInfo(path).absolutePath(), why)
        && writeFileAtomically(path, data, 0600, Placing::Replace, why);
}

} // namespace kelo
