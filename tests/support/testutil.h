#pragma once
// Shared test helpers.
#include <QString>
#include <QTemporaryDir>

namespace kelo::test {

// A fresh temporary folder that also serves as $HOME and $XDG_CONFIG_HOME for the
// duration of the object, so registry and settings files never touch the real ones.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    QString configDir() const; // $XDG_CONFIG_HOME

private:
    QTemporaryDir dir_;
    QByteArray oldHome_, oldConfig_;
    bool hadHome_ = false, hadConfig_ = false;
};

} // namespace kelo::test
