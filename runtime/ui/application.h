#pragma once
// The process object: runs the application object's handlers and the event loop, and keeps
// the list of open windows (each window registers itself when it opens and leaves when it
// closes; see window.h).
#include "dw/datastore.h"
#include "dw/viewdef.h"
#include "message.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class QEventLoop;

namespace kelo {

class Window;

// Opens one window class as a sheet of `frame` (activating it when it is open already).
using SheetOpener = std::function<void(Window* frame)>;

// The window each sheet item of the frame's menu opens (item names such as
// "m_部门信息管理"): a registry (dw/registry.h) the application object owns.
class SheetOpeners : public Registry<SheetOpeners> {
public:
    // A null opener removes the item's.
    void add(const QString& item, SheetOpener opener);
    // The item's opener; empty when none is registered.
    SheetOpener find(const QString& item) const { return openers_.value(item); }

private:
    QHash<QString, SheetOpener> openers_;
};

class Application {
public:
    static Application& instance();

    // Installs the font substitutions, runs create and open (as handlers), then the event loop
    // until the last top-level window has closed or halt() is called; then destroy. When open
    // leaves no window open, the loop is not entered. Returns the exit code (0 unless halt or
    // setExitCode said otherwise). Not re-entrant.
    int start(std::function<void()> create, std::function<void()> open, std::function<void()> destroy);

    // Closes every window at once without asking (no closequery or close handler runs), then
    // runs the open handler given to start again. Inside a handler, the running handlers end
    // after it (the caller's code after restart() does not run). The windows are gone
    // before the open handler runs, so the shell's, which disconnects its transaction
    // before connecting again, never pulls the connection from under an open window.
    void restart();

    // Ends the application at once: every window goes without any of its handlers running,
    // the event loop ends and start() returns exitCode. Inside a handler the running
    // handlers end too.
    void halt(int exitCode = 0);

    void setExitCode(int code) { exitCode_ = code; }
    int exitCode() const { return exitCode_; }
    bool halted() const { return halted_; }
    // True while start() runs.
    bool running() const { return running_; }
    // Bumped by restart and halt: code waiting in a modal loop checks it to know the world moved on.
    int generation() const { return generation_; }

    void setAppName(const QString& name) { appname_ = name; }
    QString appname() const { return appname_; }

    // The message object in use. Before setMessage (or after setMessage(nullptr)) a private one.
    void setMessage(Message* m) { message_ = m; }
    Message& message() { return message_ ? *message_ : ownMessage_; }

    // Open windows, in opening order (sheets included).
    QList<Window*> windows() const { return windows_; }
    // The active window: the active sheet of the active frame, or the active top-level window.
    Window* activeWindow() const { return active_; }

    // Registrations of this run, owned here and not by globals so that a test can scope
    // them (RegistrationScope): the sheet openers, the view catalogue (findView reads
    // through it) and the saveas writers. Each is in use (current()) unless a scope's is.
    SheetOpeners& sheets() { return sheets_; }
    ViewCatalog& views() { return views_; }
    SaveAsWriters& writers() { return writers_; }
    // Into / from the sheet openers in use.
    void registerSheet(const QString& item, SheetOpener opener);
    SheetOpener sheetOpener(const QString& item) const { return SheetOpeners::current().find(item); }

    // --- used by Window ---
    void windowOpened(Window* w);
    void windowClosed(Window* w);
    // Makes w the active window, running deactivate on the previous one and activate on w
    // when it changes. Null is ignored.
    void setActive(Window* w);
    // Forgets w as the active window without running anything (it is going away).
    void forgetActive(Window* w);

private:
    Application();
    ~Application();
    void closeAll();
    void quitIfNoWindow();
    bool hasTopLevel() const;

    SheetOpeners sheets_;
    ViewCatalog views_;
    SaveAsWriters writers_;
    QList<Window*> windows_;
    Window* active_ = nullptr;
    Message* message_ = nullptr;
    Message ownMessage_;
    QString appname_;
    std::function<void()> open_;
    QEventLoop* loop_ = nullptr;
    int exitCode_ = 0;
    int generation_ = 0;
    bool halted_ = false;
    bool running_ = false;
    bool closingAll_ = false;
};

// While it lives, the registrations made before it are set aside: it starts with no
// sheet openers, an empty view catalogue and no saveas writers, and on leaving it the
// earlier ones are back and those made inside are gone. Test fixtures hold one, so no
// test leaves a registration behind.
class RegistrationScope {
    SheetOpeners::Scope sheets_;
    ViewCatalog::Scope views_;
    SaveAsWriters::Scope writers_;
};

// Shorthand for Application::instance().message(): the `message` object.
inline Message& message() { return Application::instance().message(); }

} // namespace kelo
