#pragma once
// The message object: carries parameters between windows. The application object of the
// shell owns one and registers it with Application::setMessage; opening a window with a
// parameter sets the matching field before the window's open handler runs, and a response
// window's closewithreturn leaves its text in string_parm. object_parm is cleared once that
// open handler has run, and reads null as soon as its object is destroyed.
#include <QObject>
#include <QPointer>
#include <QString>

namespace kelo {

struct Message {
    double number_parm = 0;
    QPointer<QObject> object_parm; // e.g. a DataWindow control handed to a dialog
    QString string_parm;

    // object_parm as a T, or null when it holds none or another kind of object.
    template <class T> T* object() const { return dynamic_cast<T*>(object_parm.data()); }
};

} // namespace kelo
