#pragma once
// The per-user registry store: string values under key paths such as
// "hkey_current_user\software\odbc\odbc.ini\kelo". Key paths and value names compare
// without regard to letter case. Kept in one file readable and writable by its user
// alone: $XDG_CONFIG_HOME/kelo/registry.json (else ~/.config/kelo/registry.json).
//
// Several programs may write the store at once: every read-change-write runs under a
// lock (a file beside the store), so no writer loses another's value. A store that is
// not valid JSON, or not of the store's shape, is moved aside to
// registry.json.damaged-<time> with one line on standard error before a write starts a
// new one. A symbolic link in the store's place is replaced by the store, never written
// through.
#include <QString>
#include <optional>

namespace kelo {

class RegistryStore {
public:
    // The store of the current user.
    RegistryStore();
    explicit RegistryStore(const QString& filePath);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    const QString& filePath() const { return path_; }
    // Writes one value (creating the key), keeping every other value. 1 = success, -1 =
    // failure (problem() says why; the store is then unchanged).
    int registrySet(const QString& key, const QString& valueName, const QString& value);
    // None when the store, the key or the value is missing, or the store cannot be read
    // (problem() then says why).
    std::optional<QString> registryGet(const QString& key, const QString& valueName) const;
    // Value names of a key in the order they were first written.
    QStringList valueNames(const QString& key) const;

    // Why the last failed write, or a read that could not read the store, failed; empty
    // after a successful write. Names no path.
    const QString& problem() const { return problem_; }

    // While a Hold lives, this object holds the store's lock: no other program writes the
    // store, so what this object writes is what it reads back. Writes of this object
    // take the held lock; without a Hold each write takes the lock for itself.
    class Hold {
    public:
        explicit Hold(RegistryStore& store);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        bool held() const { return held_; }

    private:
        RegistryStore& store_;
        bool held_;
    };

    static QString userConfigDir(); // $XDG_CONFIG_HOME/kelo or ~/.config/kelo

private:
    bool lock();
    void unlock();

    QString path_;
    mutable QString problem_;
    int lockFd_ = -1;
    int lockDepth_ = 0;
};

} // namespace kelo
