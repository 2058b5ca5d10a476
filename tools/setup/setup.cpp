#include "setup.h"

#include "core/gbk.h"
#include "db/transaction.h"
#include "sys/private_file.h"
#include "sys/settings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace kelo::setup {

namespace {

// SQLite's companion files of a database file.
const char* const kCompanions[] = { "-wal", "-shm", "-journal" };
constexpr int kUserNameBytes = 50; // the width of 用户.用户名

void removeWithCompanions(const QString& path)
{
    QFile::remove(path);
    for (const char* suffix : kCompanions)
        QFile::remove(path + QLatin1String(suffix));
}

// Held for a whole run on the installation folder. A run that finds itself alone first
// removes what interrupted runs left behind; other runs meanwhile keep their files.
class FolderLock {
public:
    explicit FolderLock(const QDir& folder)
        : fd_(::open(QFile::encodeName(folder.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ < 0)
            return;
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            removeTemporaryFiles(folder.filePath(QStringLiteral("kelo.db")));
            removeTemporaryFiles(folder.filePath(QStringLiteral("bj.bmp")));
        }
        ::flock(fd_, LOCK_SH); // waits only while another run removes its leftovers
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

// Creates the tables in the empty file at `path`, then fills it through a Transaction,
// which also proves that the result is a database the program connects to.
QString buildDatabase(const QString& path, const SetupOptions& options, const QString& plainPassword)
{
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString why = raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QStringLiteral("out of memory");
        sqlite3_close_v2(raw);
        return why;
    }
    const QString schemaError = createSchema(raw);
    sqlite3_close_v2(raw);
    if (!schemaError.isEmpty())
        return schemaError;

    Transaction db;
    if (db.connectFile(path) != 0)
        return db.sqlerrtext;
    const QString hashed = password::hash(plainPassword, options.strength);
    if (hashed.isEmpty())
        return QStringLiteral("Cannot hash the password");
    if (db.execute(QStringLiteral("INSERT INTO \"用户\" (\"用户名\", \"密码\", \"权限\") VALUES (?1, ?2, ?3)"),
            { Value::string(options.user), Value::string(hashed), Value::string(QStringLiteral("管理员")) })
        != 0)
        return db.sqlerrtext;
    if (options.demo) {
        const QString demoError = insertDemoData(db);
        if (!demoError.isEmpty())
            return demoError;
    }
    if (db.commit() != 0)
        return db.sqlerrtext;
    db.disconnect();
    return {};
}

// Moves the finished database to `target`: without `force` only when no file of that
// name exists, even one that appeared while this run was building.
QString placeDatabase(const QString& tempPath, const QString& target, bool force)
{
    QString why;
    if (!force || (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())) {
        if (placeFile(tempPath, target, Placing::NoReplace, &why))
            return {};
        if (QFileInfo::exists(target))
            return QStringLiteral("%1 appeared while this run was building; nothing was replaced (use --force to "
                                  "replace it)")
                .arg(target);
        return QStringLiteral("Cannot move the new database to %1 (%2)").arg(target, why);
    }
    const QString refused = settleOldDatabase(target);
    if (!refused.isEmpty())
        return refused;
    if (!placeFile(tempPath, target, Placing::Replace, &why))
        return QStringLiteral("Cannot move the new database to %1 (%2)").arg(target, why);
    return {};
}

// A BMP file shorter than the size its own header gives.
bool isCutOffBitmap(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(6);
    if (header.size() < 6 || !header.startsWith("BM"))
        return false;
    const auto byte = [&](int i) { return quint32(quint8(header.at(i))); };
    const quint32 declared = byte(2) | byte(3) << 8 | byte(4) << 16 | byte(5) << 24;
    return file.size() < qint64(declared);
}

QByteArray backgroundPicture()
{
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, image.height());
    gradient.setColorAt(0, QColor(58, 110, 165));
    gradient.setColorAt(1, QColor(214, 228, 242));
    painter.fillRect(image.rect(), gradient);
    // Text needs the font database, which exists only with a GUI application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont font;
        font.setPixelSize(96);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 255, 200));
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("kelo"));
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        return {};
    return bytes;
}

} // namespace

QString checkUserName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("the user name is blank");
    for (const QChar c : name) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return QStringLiteral("the user name holds a line break or another control character");
    }
    const int bytes = gbk::byteLength(name);
    if (bytes > kUserNameBytes)
        return QStringLiteral("the user name takes %1 bytes; at most %2 fit (a Chinese character takes 2)")
            .arg(bytes)
            .arg(kUserNameBytes);
    return {};
}

QString checkFolder(const QString& folder)
{
    if (folder.isEmpty())
        return QStringLiteral("the folder name is empty");
    const QFileInfo info(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    if (info.exists())
        return info.isDir() ? QString() : QStringLiteral("%1 is not a folder").arg(folder);
    if (!QFileInfo(info.absolutePath()).isDir())
        return QStringLiteral("the folder %1 does not exist (only the last folder of the name is created)")
            .arg(info.absolutePath());
    return {};
}

QString settleOldDatabase(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(db);
        return QStringLiteral("Cannot open the old %1 (%2)").arg(path, why);
    }
    sqlite3_busy_timeout(db, 0);
    // Exclusive locking mode: the first read takes the file for this connection alone, which
    // fails while a running program holds it open, and keeps any other from opening it now.
    sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    const int read = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    const int code = sqlite3_errcode(db);
    const QString readError = QString::fromUtf8(sqlite3_errmsg(db));
    if (read != SQLITE_OK) {
        sqlite3_close_v2(db);
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            return QStringLiteral("%1 is in use by a running kelo; close it and try again").arg(path);
        if (code == SQLITE_NOTADB) {
            // Not a database: its companion files hold nothing, and the new file must not take them over.
            QFile::remove(path + QStringLiteral("-wal"));
            QFile::remove(path + QStringLiteral("-journal"));
            return {};
        }
        return QStringLiteral("Cannot read the old %1 (%2)").arg(path, readError);
    }
    // Fold the write-ahead log into the file itself: until the new file stands, everything
    // committed stays in the old one, and no log is left for the new file to take over.
    sqlite3_stmt* st = nullptr;
    QString mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=DELETE", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    const QString modeError = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close_v2(db);
    if (mode != QStringLiteral("delete") || QFileInfo::exists(path + QStringLiteral("-wal")))
        return QStringLiteral("Cannot close the write-ahead log of the old %1 (%2)").arg(path, modeError);
    return {};
}

SetupResult createDatabase(const SetupOptions& options)
{
    SetupResult result;
    const QString folder = options.folder.isEmpty() ? currentDirectory() : options.folder;
    result.error = checkUserName(options.user);
    if (result.error.isEmpty())
        result.error = checkFolder(folder);
    if (!result.error.isEmpty())
        return result;
    // Another run may create the folder at the same moment: only a folder that still is not there fails.
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder) && !QFileInfo(folder).isDir()) {
        result.error = QStringLiteral("Cannot create the folder %1 (%2)").arg(folder, lastErrorText());
        return result;
    }
    const QDir dir(folder);
    const FolderLock lock(dir);
    result.databasePath = dir.filePath(QStringLiteral("kelo.db"));
    if (QFileInfo::exists(result.databasePath) && !options.force) {
        result.error = QStringLiteral("%1 already exists; use --force to replace it").arg(result.databasePath);
        return result;
    }

    QString plain = options.password.value_or(QString());
    if (plain.isEmpty()) {
        plain = password::generate();
        result.generatedPassword = plain;
    }

    // The temporary file has mode 0600, which the database keeps.
    QString tempPath, why;
    const int fd = createTemporaryFile(result.databasePath, 0600, &tempPath, &why);
    if (fd < 0) {
        result.error = QStringLiteral("Cannot write in %1 (%2)").arg(folder, why);
        result.generatedPassword.clear();
        return result;
    }
    ::close(fd);

    QString error = buildDatabase(tempPath, options, plain);
    if (error.isEmpty())
        error = placeDatabase(tempPath, result.databasePath, options.force);
    if (!error.isEmpty()) {
        removeWithCompanions(tempPath);
        result.error = error;
        result.generatedPassword.clear();
        return result;
    }

    if (!QFileInfo::exists(Settings::defaultPath())) {
        const Settings defaults = Settings::load(Settings::defaultPath());
        if (!defaults.save()) {
            result.error = QStringLiteral("Cannot write the settings file %1").arg(Settings::defaultPath());
            return result;
        }
    }
    const QString picture = dir.filePath(QStringLiteral("bj.bmp"));
    if (isCutOffBitmap(picture))
        QFile::remove(picture); // an earlier run ran out of space while writing it
    if (!QFileInfo::exists(picture) && !writeBackgroundPicture(picture)) {
        result.error = QStringLiteral("Cannot write %1").arg(picture);
        return result;
    }
    result.ok = true;
    return result;
}

bool writeBackgroundPicture(const QString& path)
{
    const QByteArray bytes = backgroundPicture();
    // Another run may have placed one meanwhile: a picture standing there is what counts.
    return (!bytes.isEmpty() && writeFileAtomically(path, bytes, 0644, Placing::NoReplace)) || QFileInfo(path).isFile();
}

} // namespace kelo::setup
