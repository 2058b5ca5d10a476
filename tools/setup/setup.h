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
SetupResult createDatabase(const SetupOptions& options);

// The five tables, empty. Returns an error text, empty on success.
QString createSchema(sqlite3* db);
// Demonstration departments, positions, employees and their attendance, through an
// open transaction of `db`. Returns an error text, empty on success.
QString insertDemoData(Transaction& db);
// A generated background picture in BMP format; false when it cannot be written.
bool writeBackgroundPicture(const QString& path);

} // namespace kelo::setup
