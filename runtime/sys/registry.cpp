/*
 * Keeps string values in one JSON file and rewrites the whole file for each change. A write takes
 * the lock, loads and checks the file, edits the arrays in memory and hands the result to
 * writePrivateFile, which puts the new file in place in one step. Reads take no lock, since they
 * meet either the old file or the new one. The lock is counted, so a caller's Hold and the one
 * inside registrySet nest on a single descriptor.
 */
#include "registry.h"

#include "private_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kelo {

namespace {

// How long a start waits for another program that holds the store.
constexpr int kLockWaitMs = 10000;
constexpr int kLockPollMs = 10;

// Missing is an ordinary first start with no keys. Damaged was read in full but has the wrong
// content, so a write may move it aside; Unreadable may still hold good values and must stay where
// it is.
enum class Loaded { Ok, Missing, Damaged, Unreadable };

bool isString(const QJsonObject& o, const char* field) { return o.value(QLatin1String(field)).isString(); }

// On disk: {"keys": [{"key": path, "values": [{"name": n, "value": v}, ...]}, ...]}.
// Arrays, not objects, so the order values were first written survives.
bool wellShaped(const QJsonDocument& doc)
{
    // Text that is not JSON parses to a null document, which is no object, so syntax errors are
    // caught here as well.
    if (!doc.isObject() || !doc.object().value(QLatin1String("keys")).isArray())
        return false;
    for (const QJsonValue& k : doc.object().value(QLatin1String("keys")).toArray()) {
        const QJsonObject key = k.toObject();
        if (!k.isObject() || !isString(key, "key") || !key.value(QLatin1String("values")).isArray())
            return false;
        for (const QJsonValue& v : key.value(QLatin1String("values")).toArray())
            if (!v.isObject() || !isString(v.toObject(), "name") || !isString(v.toObject(), "value"))
                return false;
    }
    return true;
}

// Fills `keys` only for Ok. After any other result the caller's array is still empty, and
// searching it finds nothing.
Loaded loadKeys(const QString& path, QJsonArray* keys, QString* why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // exists() follows links, so a link to nowhere counts as absent; the second test keeps it
        // from passing as a missing store.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return Loaded::Missing;
        *why = QStringLiteral("The data source store cannot be read (%1)").arg(file.errorString());
        return Loaded::Unreadable;
    }
    const QByteArray bytes = file.readAll();
    // readAll() gives no failure of its own. Without this check a read that broke off halfway
    // would look like a damaged store and be moved aside.
    if (file.error() != QFileDevice::NoError) {
        *why = QStringLiteral("The data source store cannot be read (%1)").arg(file.errorString());
        return Loaded::Unreadable;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!wellShaped(doc)) {
        *why = QStringLiteral("The data source store is damaged");
        return Loaded::Damaged;
    }
    *keys = doc.object().value(QLatin1String("keys")).toArray();
    return Loaded::Ok;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Returns the index of the first match, or -1.
qsizetype findEntry(const QJsonArray& array, const char* field, const QString& name)
{
    const QLatin1String fieldName(field);
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (sameName(array.at(i).toObject().value(fieldName).toString(), name))
            return i;
    }
    return -1;
}

// Moves a damaged store out of the way so that its content can still be looked at.
bool keepDamaged(const QString& path, QString* why)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    // rename() overwrites its destination, so a free name is sought first: a second damaged store
    // within the same second gets the suffix -2, a third -3. The link test covers links whose
    // target is gone.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0) {
        *why = QStringLiteral("The data source store is damaged and cannot be moved aside (%1)").arg(lastErrorText());
        return false;
    }
    std::fprintf(stderr, "kelo: the registry store was damaged; it is kept as %s and a new one is started\n",
        QFile::encodeName(aside).constData());
    return true;
}

} // namespace

RegistryStore::RegistryStore()
    : path_(userConfigDir() + QStringLiteral("/registry.json"))
{
}

RegistryStore::RegistryStore(const QString& filePath)
    : path_(filePath)
{
}

RegistryStore::~RegistryStore()
{
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

QString RegistryStore::userConfigDir()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset or relative XDG_CONFIG_HOME falls back to ~/.config.
    const QString base = QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/kelo");
}

bool RegistryStore::lock()
{
    // A nested call only counts. Opening the file again would give a second descriptor, whose
    // flock() conflicts with the first one even within this process, and the wait would run out.
    if (lockDepth_ > 0) {
        ++lockDepth_;
        return true;
    }
    QString why;
    if (!makePrivateFolder(QFileInfo(path_).absolutePath(), &why)) {
        problem_ = QStringLiteral("The data source store cannot be written (%1)").arg(why);
        return false;
    }
    const QByteArray lockName = QFile::encodeName(path_ + QStringLiteral(".lock"));
    // Close-on-exec keeps a started child program from inheriting the descriptor, which would hold
    // the lock after this process closes its own. A link at the lock's name makes the open fail.
    const int fd = ::open(lockName.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        problem_ = QStringLiteral("The data source store cannot be locked (%1)").arg(lastErrorText());
        return false;
    }
    // Tries at once and then after each pause: 10000 / 10 gives up to 1000 pauses, so the last try
    // comes after about ten seconds. An interrupted call is retried like a busy one.
    for (int waited = 0;; waited += kLockPollMs) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            break;
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= kLockWaitMs) {
            // The message is built before close(), which may change errno.
            problem_ = errno == EWOULDBLOCK
                ? QStringLiteral("The data source store is held by another program")
                : QStringLiteral("The data source store cannot be locked (%1)").arg(lastErrorText());
            ::close(fd);
            return false;
        }
        QThread::msleep(kLockPollMs);
    }
    lockFd_ = fd;
    lockDepth_ = 1;
    // Only a writer holding the lock can know that no other writer is midway.
    removeTemporaryFiles(path_);
    return true;
}

void RegistryStore::unlock()
{
    // With two holds the first unlock takes the depth from 2 to 1 and keeps the lock; the second
    // reaches 0 and closes the descriptor.
    if (lockDepth_ == 0 || --lockDepth_ > 0)
        return;
    ::close(lockFd_); // releases the lock
    lockFd_ = -1;
}

RegistryStore::Hold::Hold(RegistryStore& store)
    : store_(store)
    , held_(store.lock())
{
}

RegistryStore::Hold::~Hold()
{
    // A Hold whose lock() failed must not unlock, or it would lower a count it never raised.
    if (held_)
        store_.unlock();
}

int RegistryStore::registrySet(const QString& key, const QString& valueName, const QString& value)
{
    // Taken before loading, so that no other writer can change the file between the read and the
    // write below.
    const Hold hold(*this);
    if (!hold.held())
        return -1;

    QJsonArray keys;
    QString why;
    const Loaded loaded = loadKeys(path_, &keys, &why);
    // A store that cannot be read is left alone: replacing it would lose its values.
    if (loaded == Loaded::Unreadable || (loaded == Loaded::Damaged && !keepDamaged(path_, &why))) {
        problem_ = why;
        return -1;
    }

    qsizetype k = findEntry(keys, "key", key);
    QJsonObject entry;
    if (k < 0) {
        entry.insert(QLatin1String("key"), key);
        // The size before appending is the index the new entry will have.
        k = keys.size();
        keys.append(entry);
    } else {
        entry = keys.at(k).toObject();
    }

    QJsonArray values = entry.value(QLatin1String("values")).toArray();
    const qsizetype v = findEntry(values, "name", valueName);
    if (v < 0) {
        QJsonObject item;
        item.insert(QLatin1String("name"), valueName);
        item.insert(QLatin1String("value"), value);
        values.append(item);
    } else {
        // Qt's JSON containers hand out copies, so the changed item goes back into `values`, then
        // `values` into the entry and the entry into `keys`. Replacing in place keeps the position
        // and the letter case of the first write.
        QJsonObject item = values.at(v).toObject();
        item.insert(QLatin1String("value"), value);
        values.replace(v, item);
    }
    entry.insert(QLatin1String("values"), values);
    keys.replace(k, entry);

    QJsonObject root;
    root.insert(QLatin1String("keys"), keys);
    if (!writePrivateFile(path_, QJsonDocument(root).toJson(), &why)) {
        problem_ = QStringLiteral("The data source store cannot be written (%1)").arg(why);
        return -1;
    }
    problem_.clear();
    return 1;
}

std::optional<QString> RegistryStore::registryGet(const QString& key, const QString& valueName) const
{
    QJsonArray keys;
    QString why;
    const Loaded loaded = loadKeys(path_, &keys, &why);
    if (loaded == Loaded::Unreadable || loaded == Loaded::Damaged)
        problem_ = why;
    const qsizetype k = findEntry(keys, "key", key);
    if (k < 0)
        return std::nullopt;
    const QJsonArray values = keys.at(k).toObject().value(QLatin1String("values")).toArray();
    const qsizetype v = findEntry(values, "name", valueName);
    if (v < 0)
        return std::nullopt;
    return values.at(v).toObject().value(QLatin1String("value")).toString();
}

QStringList RegistryStore::valueNames(const QString& key) const
{
    QJsonArray keys;
    QString why;
    loadKeys(path_, &keys, &why);
    QStringList names;
    const qsizetype k = findEntry(keys, "key", key);
    if (k < 0)
        return names;
    for (const QJsonValue& item : keys.at(k).toObject().value(QLatin1String("values")).toArray())
        names << item.toObject().value(QLatin1String("name")).toString();
    return names;
}

} // namespace kelo
