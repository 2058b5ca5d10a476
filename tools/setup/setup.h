#pragma once
// Creating a kelo installation: the database with its five tables, a first user,
// optional demonstration data, the settings file and the background picture.
#include "sys/password.h"

#include <QString>
#include <optional>

struct sqlite3;

namespace kelo {
class Transaction;
}

namespace kelo::setup {

struct SetupOptions {
    QString folder; // where kelo.db and bj.bmp go; empty = current directory
    QString user = QStringLiteral("admin");
    std::optional<QString> password; // none or empty: a generated one
    bool demo = false;
    bool force = false; // replace an existing kelo.db
    password::Strength strength = password::Strength::Interactive;
};

struct SetupResult {
    bool ok = false;
    QString error;
    QString generatedPassword; // set only when the password was generated
    QString databasePath;
};

// Builds kelo.db in a temporary file beside it and moves it into place only when
// complete; also writes the settings file and bj.bmp when they do not exist yet.
// Without `force` it never replaces a kelo.db, also not one that another run placed
// meanwhile. With `force` it refuses while a program holds the old database open.
// Temporary files that an interrupted run left in the folder are removed first (when
// no other run is busy there). The folder may be missing; its parent may not.
SetupResult createDatabase(const SetupOptions& options);

// Why `name` cannot be the first user's name, empty when it can: blank, wider than the
// column's 50 GBK bytes, or holding a line break or another control character.
QString checkUserName(const QString& name);
// Why `folder` cannot take the installation, empty when it can: an existing folder, or
// a missing one whose parent folder exists.
QString checkFolder(const QString& folder);
// Makes the database at `path` ready to be replaced: refuses (an error text) while a
// program holds it open; else writes its write-ahead log into the file itself, so that
// until the replacement stands nothing committed is lost, and no log remains for the
// replacement to take over. A file that is not a database passes.
QString settleOldDatabase(const QString& path);

// The five tables, empty. Returns an error text, empty on success.
QString createSchema(sqlite3* db);
// Demonstration departments, positions, employees and their attendance, through an
// open transaction of `db`. Returns an error text, empty on success.
QString insertDemoData(Transaction& db);
// A generated background picture in BMP format; false when it cannot be written.
bool writeBackgroundPicture(const QString& path);

} // namespace kelo::setup
