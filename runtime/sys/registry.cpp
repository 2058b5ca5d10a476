#include "registry.h"

#include "private_file.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kelo {

namespace {

// On disk: {"keys": [{"key": path, "values": [{"name": n, "value": v}, ...]}, ...]}.
// Arrays, not objects, so the order values were first written survives.
QJsonArray loadKeys(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject())
        return {};
    return doc.object().value(QLatin1String("keys")).toArray();
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

qsizetype findEntry(const QJsonArray& array, const char* field, const QString& name)
{
    const QLatin1String fieldName(field);
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (sameName(array.at(i).toObject().value(fieldName).toString(), name))
            return i;
    }
    return -1;
}

QJsonArray valuesOf(const QString& path, const QString& key)
{
    const QJsonArray keys = loadKeys(path);
    const qsizetype k = findEntry(keys, "key", key);
    return k < 0 ? QJsonArray() : keys.at(k).toObject().value(QLatin1String("values")).toArray();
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

QString RegistryStore::userConfigDir()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString base = QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/kelo");
}

int RegistryStore::registrySet(const QString& key, const QString& valueName, const QString& value)
{
    QJsonArray keys = loadKeys(path_);
    qsizetype k = findEntry(keys, "key", key);
    QJsonObject entry;
    if (k < 0) {
        entry.insert(QLatin1String("key"), key);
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
        QJsonObject item = values.at(v).toObject();
        item.insert(QLatin1String("value"), value);
        values.replace(v, item);
    }
    entry.insert(QLatin1String("values"), values);
    keys.replace(k, entry);

    QJsonObject root;
    root.insert(QLatin1String("keys"), keys);
    return writePrivateFile(path_, QJsonDocument(root).toJson()) ? 1 : -1;
}

std::optional<QString> RegistryStore::registryGet(const QString& key, const QString& valueName) const
{
    const QJsonArray values = valuesOf(path_, key);
    const qsizetype v = findEntry(values, "name", valueName);
    if (v < 0)
        return std::nullopt;
    return values.at(v).toObject().value(QLatin1String("value")).toString();
}

QStringList RegistryStore::valueNames(const QString& key) const
{
    QStringList names;
    const QJsonArray values = valuesOf(path_, key);
    for (const QJsonValue& item : values)
        names << item.toObject().value(QLatin1String("name")).toString();
    return names;
}

} // namespace kelo
