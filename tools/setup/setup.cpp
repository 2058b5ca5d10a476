#include "setup.h"

#include "db/transaction.h"
#include "sys/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryFile>

#include <cstdio>
#include <sqlite3.h>

namespace kelo::setup {

namespace {

// SQLite's companion files of a database file.
const char* const kCompanions[] = { "-wal", "-shm", "-journal" };

void removeWithCompanions(const QString& path)
{
    QFile::remove(path);
    for (const char* suffix : kCompanions)
        QFile::remove(path + QLatin1String(suffix));
}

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

} // namespace

SetupResult createDatabase(const SetupOptions& options)
{
    SetupResult result;
    const QString folder = options.folder.isEmpty() ? currentDirectory() : options.folder;
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("Cannot create the folder %1").arg(folder);
        return result;
    }
    const QDir dir(folder);
    result.databasePath = dir.filePath(QStringLiteral("kelo.db"));
    if (QFileInfo::exists(result.databasePath) && !options.force) {
        result.error = QStringLiteral("%1 already exists; use --force to replace it").arg(result.databasePath);
        return result;
    }
    if (options.user.isEmpty()) {
        result.error = QStringLiteral("The first user needs a name");
        return result;
    }

    QString plain = options.password.value_or(QString());
    if (plain.isEmpty()) {
        plain = password::generate();
        result.generatedPassword = plain;
    }

    // The temporary file is created with mode 0600, which the database keeps.
    QTemporaryFile temp(dir.filePath(QStringLiteral("kelo.db.XXXXXX")));
    temp.setAutoRemove(false);
    if (!temp.open()) {
        result.error = QStringLiteral("Cannot write in %1").arg(folder);
        result.generatedPassword.clear();
        return result;
    }
    const QString tempPath = temp.fileName();
    temp.close();

    QString error = buildDatabase(tempPath, options, plain);
    if (error.isEmpty()) {
        // Companion files of a replaced database would be replayed into the new one.
        for (const char* suffix : kCompanions)
            QFile::remove(result.databasePath + QLatin1String(suffix));
        if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(result.databasePath).constData())
            != 0)
            error = QStringLiteral("Cannot move the new database to %1").arg(result.databasePath);
    }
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
    if (!QFileInfo::exists(picture) && !writeBackgroundPicture(picture)) {
        result.error = QStringLiteral("Cannot write %1").arg(picture);
        return result;
    }
    result.ok = true;
    return result;
}

bool writeBackgroundPicture(const QString& path)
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
    return image.save(path, "BMP");
}

} // namespace kelo::setup
