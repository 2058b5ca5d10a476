#pragma once
// The application object `kelo`: owns the global objects every window uses and runs
// the start-up (data source registration, connection, login window).
#include <QIcon>
#include <QString>

namespace kelo {

class Transaction;
struct Message;

// Placeholders for the dynamic SQL areas and the error object: created and destroyed
// with the others, read by nobody.
struct DynamicDescriptionArea { };
struct DynamicStagingArea { };
struct ErrorObject { };

// The global objects, alive between the application's create and destroy.
extern Transaction* sqlca;
extern DynamicDescriptionArea* sqlda;
extern DynamicStagingArea* sqlsa;
extern ErrorObject* error;

class KeloApp {
public:
    QString appname;

    void create();
    void open();
    void destroy();

    // The whole life of the program: create, open, the event loop, destroy. The exit
    // code is non-zero when the start-up could not connect.
    int run();

private:
    Message* message_ = nullptr;
};

// The one application object of the running program (null outside run()).
KeloApp* application();

// The program's icon, drawn here (16 to 64 pixels); every window shows it.
QIcon applicationIcon();

} // namespace kelo
