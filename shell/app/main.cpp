#include "attendance/attendance.h"
#include "dw/export.h"
#include "personnel/personnel.h"
#include "shell/kelo_app.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    // Registration is explicit: static initialisers in static libraries are dropped by the linker.
    kelo::registerPersonnelWindows();
    kelo::registerAttendanceWindows();
    kelo::registerExportWriters();
    kelo::KeloApp kelo;
    return kelo.run();
}
