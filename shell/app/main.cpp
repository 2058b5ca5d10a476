#include "attendance/attendance.h"
#include "dw/export.h"
#include "personnel/personnel.h"
#include "shell/kelo_app.h"
#include "ui/application.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The program reads no command line, and neither does Qt: it sees the program name
    // alone, so its own options (-platform, -style, -reverse ...) change nothing.
    static char fallbackName[] = "kelo";
    int qtArgc = 1;
    char* qtArgv[] = { argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr };
    QApplication qapp(qtArgc, qtArgv);
    // Registration is explicit: static initialisers in static libraries are dropped by the
    // linker. What is registered goes to the registries the application object owns.
    kelo::Application& app = kelo::Application::instance();
    kelo::registerPersonnelWindows();
    kelo::registerAttendanceWindows();
    kelo::registerExportWriters(app.writers());
    kelo::KeloApp kelo;
    return kelo.run();
}
