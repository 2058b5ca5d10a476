#pragma once
// The per-user registry store: string values under key paths such as
// "hkey_current_user\software\odbc\odbc.ini\kelo". Key paths and value names compare
// without regard to letter case. Kept in one file readable and writable by its user
// alone: $XDG_CONFIG_HOME/kelo/registry.json (else ~/.config/kelo/registry.json).
#include <QString>
#include <optional>

namespace kelo {

class RegistryStore {
public:
    // The store of the current user.
    RegistryStore();
    explicit RegistryStore(const QString& filePath);

    const QString& filePath() const { return path_; }
    // Writes one value (creating the key), keeping every other value. 1 = success, -1 = failure.
    int registrySet(const QString& key, const QString& valueName, const QString& value);
    std::optional<QString> registryGet(const QString& key, const QString& valueName) const;
    // Value names of a key in the order they were first written.
    QStringList valueNames(const QString& key) const;

    static QString userConfigDir(); // $XDG_CONFIG_HOME/kelo or ~/.config/kelo

private:
    QString path_;
};

} // namespace kelo
