/*
 * Loads and saves the installation settings as one JSON object. Loading starts from the defaults
 * and overlays what the file supplies, so a missing or malformed file still gives a complete
 * Settings.
 */
#include "settings.h"

#include "private_file.h"
#include "registry.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace kelo {

namespace {
const char* const kDefaultDatabasePassword = "sql";
}

QString Settings::defaultPath() { return RegistryStore::userConfigDir() + QStringLiteral("/settings.json"); }

Settings Settings::load(const QString& path)
{
    Settings s { QString::fromLatin1(kDefaultDatabasePassword), QString::fromLatin1(kDefaultMakerAddress) };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return s;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonValue password = root.value(QLatin1String("databasePassword"));
    // A number or null under this key keeps the default, while an empty string counts as a value
    // and replaces it.
    if (password.isString())
        s.databasePassword = password.toString();
    const QJsonValue maker = root.value(QLatin1String("makerAddress"));
    if (maker.isString())
        s.makerAddress = maker.toString();
    return s;
}

bool Settings::save(const QString& path) const
{
    // Built afresh, so other keys in the old file do not survive a save.
    QJsonObject root;
    root.insert(QLatin1String("databasePassword"), databasePassword);
    root.insert(QLatin1String("makerAddress"), makerAddress);
    return writePrivateFile(path, QJsonDocument(root).toJson());
}

QString currentDirectory() { return QDir::currentPath(); }

} // namespace kelo
