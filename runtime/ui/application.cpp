/*
 * Runs the program from its create handler to its destroy handler, with one event loop between
 * them. Windows report their opening and closing here, and the loop ends when no top-level window
 * remains. While closeAll() empties the list, closingAll_ holds back both that check and any
 * change of the active window.
 */
#include "application.h"

#include "fonts.h"
#include "handler.h"
#include "window.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <utility>

namespace kelo {

Application& Application::instance()
{
    static Application app;
    return app;
}

Application::Application()
{
    SheetOpeners::setOwned(&sheets_);
    ViewCatalog::setOwned(&views_);
    SaveAsWriters::setOwned(&writers_);
    // Our own loop decides when the program ends; Qt's last-window rule would also end
    // modal loops and message boxes.
    if (qApp)
        QApplication::setQuitOnLastWindowClosed(false);
}

Application::~Application()
{
    SheetOpeners::setOwned(nullptr);
    ViewCatalog::setOwned(nullptr);
    SaveAsWriters::setOwned(nullptr);
}

void Application::registerSheet(const QString& item, SheetOpener opener)
{
    SheetOpeners::current().add(item, std::move(opener));
}

void SheetOpeners::add(const QString& item, SheetOpener opener)
{
    if (opener)
        openers_.insert(item, std::move(opener));
    else
        openers_.remove(item);
}

int Application::start(std::function<void()> create, std::function<void()> open, std::function<void()> destroy)
{
    if (running_)
        return -1;
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutions();
    running_ = true;
    halted_ = false;
    exitCode_ = 0;
    open_ = std::move(open);

    runHandler(create);
    if (!halted_)
        runHandler(open_);
    if (!halted_ && hasTopLevel()) {
        QEventLoop loop;
        loop_ = &loop;
        LoopScope scope;
        loop.exec();
        loop_ = nullptr;
    }
    closeAll();
    runHandler(destroy);
    open_ = nullptr;
    running_ = false;
    halted_ = false;
    // Deferred deletions normally run from the event loop, which has ended by now, so they are
    // flushed here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return exitCode_;
}

void Application::closeAll()
{
    closingAll_ = true;
    // Sheets go with their frames; close top-level windows last-opened first.
    while (!windows_.isEmpty()) {
        Window* w = windows_.last();
        w->forceClose();
        // Makes the loop advance even if forceClose() left w in the list; the pointer is only
        // compared, not followed.
        windows_.removeAll(w);
    }
    active_ = nullptr;
    closingAll_ = false;
}

void Application::restart()
{
    // Raised before the windows go, so code in a modal loop can see the change as soon as it
    // resumes.
    ++generation_;
    closeAll();
    if (open_)
        runHandler(open_);
    // closeAll() suppressed this check, so it is made up for once the open handler has had its
    // chance to open a window.
    quitIfNoWindow();
    endHandler();
}

void Application::halt(int exitCode)
{
    ++generation_;
    exitCode_ = exitCode;
    halted_ = true;
    closeAll();
    if (loop_)
        loop_->exit(exitCode);
    endHandler();
}

bool Application::hasTopLevel() const
{
    // A window with a frame is a sheet and does not keep the program running.
    for (Window* w : windows_)
        if (!w->frame())
            return true;
    return false;
}

void Application::quitIfNoWindow()
{
    if (!closingAll_ && loop_ && !hasTopLevel())
        loop_->exit(exitCode_);
}

void Application::windowOpened(Window* w)
{
    if (!windows_.contains(w))
        windows_.append(w);
}

void Application::windowClosed(Window* w)
{
    windows_.removeAll(w);
    if (active_ == w)
        active_ = nullptr;
    quitIfNoWindow();
}

void Application::setActive(Window* w)
{
    if (!w || w == active_ || closingAll_)
        return;
    // Either handler may close or delete windows, hence the guarded pointers. active_ changes
    // before the handlers run, so a nested call for the same window returns at once, and activate
    // is skipped if the deactivate handler made another window active.
    QPointer<Window> previous = active_;
    active_ = w;
    QPointer<Window> guard = w;
    if (previous && previous->isOpen())
        runHandler([&] { previous->onDeactivate(); });
    if (guard && guard->isOpen() && active_ == guard)
        runHandler([&] { guard->onActivate(); });
}

void Application::forgetActive(Window* w)
{
    if (active_ == w)
        active_ = nullptr;
}

} // namespace kelo
