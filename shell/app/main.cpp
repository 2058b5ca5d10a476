#include "shell/kelo_app.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    kelo::KeloApp kelo;
    return kelo.run();
}
