#pragma once
// Installation settings, in a file readable by its user alone:
// $XDG_CONFIG_HOME/kelo/settings.json (else ~/.config/kelo/settings.json).
#include <QString>

namespace kelo {

struct Settings {
    QString databasePassword; // written into the data source as PWD
    QString makerAddress; // the maker's web address shown in the frame's title and status bar

    static QString defaultPath();
    // Missing file or keys give the defaults below.
    static Settings load(const QString& path = defaultPath());
    bool save(const QString& path = defaultPath()) const; // creates the folder, mode 0600

    static constexpr const char* kDefaultMakerAddress = "http://www.marvane.com";
};

QString currentDirectory();

} // namespace kelo
