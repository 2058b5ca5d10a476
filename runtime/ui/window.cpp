/*
 * Runs a window's life from design values through opening, resizing and activation to closing, for
 * top-level windows, modal windows, MDI frames and their sheets. Geometry and state setters only
 * store values until openWindow applies them; after that they act on outer(), the widget that
 * carries the decoration. The flags open_, shown_, closing_ and closed_ decide which handlers may
 * run, and handlers may themselves close the window, so the flags are tested again after them.
 * Closing goes through doClose, which can be refused, or forceClose, which cannot; both end in
 * finishClose, which clears the reference, ends a modal loop and hands activation on.
 */
#include "window.h"

#include "units.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace kelo {

// Lives on openWindow's stack, so the text outlasts the window that set it. The returned flag
// tells closewithreturn, even with an empty text, from a plain close.
struct ModalResult {
    QString text;
    bool returned = false;
};

namespace {

// Shows a window's outer widget in `state`; `restore` brings a minimised or maximised one back
// to normal, where a first showing only shows it.
void showInState(QWidget* o, WindowState state, bool restore)
{
    switch (state) {
    case WindowState::Maximized:
        o->showMaximized();
        break;
    case WindowState::Minimized:
        o->showMinimized();
        break;
    case WindowState::Normal:
        restore ? o->showNormal() : o->show();
        break;
    }
}

// Marks the widgets a Window builds for itself (MDI area, status bar, menu bar), so that
// applyStacking leaves them where they are.
const char* const kInternal = "kelo_internal";
const char* const kTabOrder = "kelo_taborder";
const char* const kFront = "kelo_front";

// The test is on the Window inside the sub-window, not on the sub-window; null or an empty
// sub-window is no background.
bool isBackground(const QMdiSubWindow* sub) { return sub && sub->widget() && !sub->widget()->isEnabled(); }

QRect screenRect()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

Window::Window(WindowKind kind)
    : QWidget(nullptr)
    , kind_(kind)
{
    // Qt must not end the application because the last of these windows was closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The MDI area is built from the kind passed here; setKind later only stores the new kind.
    if (isFrame())
        buildFrame();
}

Window::~Window()
{
    // Reached with closed_ still false when the window is deleted without a close, for example
    // along with its parent. No handlers run then, but the reference is cleared and the
    // application told, as finishClose would have done.
    if (!closed_) {
        closed_ = true;
        if (clearRef_)
            clearRef_();
        Application::instance().windowClosed(this);
    }
}

void Window::buildFrame()
{
    if (mdi_)
        return;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mdi_ = new QMdiArea(this);
    mdi_->setProperty(kInternal, true);
    mdi_->setFrameShape(QFrame::NoFrame);
    mdi_->setBackground(Colour(Colour::AppWorkspace).resolve());
    // The area's own resize is what counts as the frame's client resize, so it is watched through
    // eventFilter; resizeEvent skips frames.
    mdi_->installEventFilter(this);
    layout->addWidget(mdi_, 1);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &Window::sheetActivated);
    if (kind_ == WindowKind::MDIHelp) {
        status_ = new QStatusBar(this);
        status_->setProperty(kInternal, true);
        status_->setSizeGripEnabled(false);
        micro_ = new QLabel(status_);
        status_->addWidget(micro_, 1);
        layout->addWidget(status_);
    }
}

QMenuBar* Window::menuBar()
{
    if (!menubar_) {
        menubar_ = new QMenuBar(this);
        menubar_->setProperty(kInternal, true);
        // Keeps the menu bar inside the window on platforms that would move it to a global one.
        menubar_->setNativeMenuBar(false);
        if (auto* l = qobject_cast<QBoxLayout*>(layout()))
            l->setMenuBar(menubar_);
    }
    return menubar_;
}

void Window::setDesign(int x, int y, int width, int height) { design_ = QRect(x, y, width, height); }

void Window::setTitle(const QString& title) { setWindowTitle(title); }
QString Window::title() const { return windowTitle(); }

void Window::setBackColor(const Colour& c) { setBackColour(this, c); }

void Window::setWindowstate(WindowState s)
{
    // Before opening, the stored state is enough: openWindow shows the window in it.
    state_ = s;
    if (!isOpen())
        return;
    showInState(outer(), s, true);
}

WindowState Window::windowstate() const
{
    if (!isOpen())
        return state_;
    // Asks the widget rather than state_, because the user may have changed the state since.
    // Minimised is tested first, as Qt can report a minimised window as maximised too.
    const Qt::WindowStates s = outer()->windowState();
    if (s & Qt::WindowMinimized)
        return WindowState::Minimized;
    if (s & Qt::WindowMaximized)
        return WindowState::Maximized;
    return WindowState::Normal;
}

// The widget with the title bar and border: the sub-window for a sheet, the window itself
// otherwise. Moves, flags and state changes must go to it.
QWidget* Window::outer() const { return sub_ ? static_cast<QWidget*>(sub_) : const_cast<Window*>(this); }

// A second handler under the same name replaces the first.
void Window::setEvent(const QString& name, std::function<void()> handler) { events_.insert(name, std::move(handler)); }

int Window::triggerevent(const QString& name)
{
    // Built-in names match in any case and win over a user event of the same name; user names must
    // match setEvent's spelling exactly. "close" here only runs onClose and does not close the
    // window, and the answer of "closequery" is dropped.
    const QString n = name.toLower();
    if (n == QLatin1String("open"))
        runHandler([this] { onOpen(); });
    else if (n == QLatin1String("activate"))
        runHandler([this] { onActivate(); });
    else if (n == QLatin1String("deactivate"))
        runHandler([this] { onDeactivate(); });
    else if (n == QLatin1String("closequery"))
        runHandler([this] { onCloseQuery(); });
    else if (n == QLatin1String("close"))
        runHandler([this] { onClose(); });
    else if (n == QLatin1String("resize")) {
        const QSize s = clientSizeUnits();
        runHandler([this, s] { onResize(sizeType(), s.width(), s.height()); });
    } else if (events_.contains(name))
        runHandler(events_.value(name));
    else
        return -1;
    return 1;
}

// ---- geometry ----

QRect Window::outerUnits() const
{
    if (!isOpen())
        return design_;
    // Both rectangles include the decoration. A sheet's is relative to its frame's area, a
    // top-level window's to the screen.
    const QRect px = sub_ ? sub_->geometry() : frameGeometry();
    return QRect(units::fromPixels(px.topLeft()), units::fromPixels(px.size()));
}

int Window::x() const { return outerUnits().x(); }
int Window::y() const { return outerUnits().y(); }
int Window::width() const { return outerUnits().width(); }
int Window::height() const { return outerUnits().height(); }

int Window::move(int x, int y)
{
    if (!isOpen()) {
        // Not open yet, so the design moves instead; centring, if set, still replaces it at
        // opening.
        design_.moveTo(x, y);
        return 1;
    }
    outer()->move(units::toPixelsX(x), units::toPixelsY(y));
    return 1;
}

int Window::resize(int width, int height)
{
    if (!isOpen()) {
        design_.setSize(QSize(width, height));
        return 1;
    }
    QSize px(units::toPixelsX(width), units::toPixelsY(height));
    if (sub_) {
        // Equal minimum and maximum sizes mean setFixedSize was used. A plain resize would be
        // clamped to the old size, so the fixed size itself is changed.
        if (sub_->minimumSize() == sub_->maximumSize())
            sub_->setFixedSize(px);
        else
            sub_->resize(px);
    } else {
        // The designed size is the outer one; take the decoration off for the client area.
        const QSize deco = frameGeometry().size() - size();
        // With a frame of 816 x 639 around a client of 800 x 600, the decoration is 16 x 39, and
        // asking for 400 x 300 gives a client of 384 x 261. The lower bound keeps a request
        // smaller than the decoration from going to zero or below.
        const QSize client = (px - deco).expandedTo(QSize(1, 1));
        if (minimumSize() == maximumSize())
            setFixedSize(client); // not resizable by the user, still by the program
        else
            QWidget::resize(client);
    }
    return 1;
}

int Window::setredraw(bool on)
{
    redraw_ = on;
    setUpdatesEnabled(on);
    return 1;
}

// Negative when the pointer is left of the window.
int Window::pointerx() const { return units::fromPixelsX(mapFromGlobal(QCursor::pos()).x()); }
int Window::pointery() const { return units::fromPixelsY(mapFromGlobal(QCursor::pos()).y()); }

QSize Window::clientSizeUnits() const
{
    const QSize px = mdi_ ? mdi_->size() : size();
    return units::fromPixels(px);
}

int Window::sizeType() const
{
    const Qt::WindowStates s = outer()->windowState();
    if (s & Qt::WindowMinimized)
        return 1;
    if (s & Qt::WindowMaximized)
        return 2;
    return 0;
}

void Window::sendResize()
{
    // Size changes made while the window is being set up, before it is shown, are not reported.
    if (!open_ || closed_ || !shown_)
        return;
    const int type = sizeType();
    const QSize s = clientSizeUnits();
    // Packs the state into the width so that one comparison covers both: 500 units wide gives 2000
    // when normal and 2002 when maximised. Factor 4 leaves room for the three state values.
    const QSize key(s.width() * 4 + type, s.height());
    if (key == lastReported_)
        return;
    // Stored before the handler runs, so an onResize that triggers the same size again does not
    // call itself.
    lastReported_ = key;
    runHandler([this, type, s] { onResize(type, s.width(), s.height()); });
}

void Window::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (!mdi_)
        sendResize();
}

void Window::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // A change of state must be reported even if the size stays the same; if a resize event has
    // already reported it, sendResize drops the repeat.
    if (e->type() == QEvent::WindowStateChange)
        sendResize();
}

bool Window::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == mdi_ && e->type() == QEvent::Resize)
        sendResize();
    return QWidget::eventFilter(watched, e);
}

bool Window::event(QEvent* e)
{
    // Sheets are left out because their activation comes through sheetActivated. A frame passes
    // activation on to its active sheet, if it has one.
    if (e->type() == QEvent::WindowActivate && !sub_ && isOpen()) {
        Window* sheet = activeSheet();
        Application::instance().setActive(sheet ? sheet : this);
    }
    return QWidget::event(e);
}

// ---- frames and sheets ----

int Window::setmicrohelp(const QString& text)
{
    // Only a frame built as MDIHelp has the label.
    if (!micro_)
        return -1;
    micro_->setText(text);
    return 1;
}

QString Window::microhelp() const { return micro_ ? micro_->text() : QString(); }

QList<Window*> Window::sheets() const
{
    QList<Window*> out;
    if (!mdi_)
        return out;
    // Oldest sheet first, which doClose relies on when it walks the list backwards. The result is
    // a copy, so sheets may close while a caller loops over it.
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (auto* w = qobject_cast<Window*>(sub->widget()); w && w->isOpen())
            out << w;
    return out;
}

Window* Window::activeSheet() const
{
    if (!mdi_)
        return nullptr;
    QMdiSubWindow* sub = mdi_->activeSubWindow();
    auto* w = sub ? qobject_cast<Window*>(sub->widget()) : nullptr;
    // An active background sheet, or one already closed, counts as none.
    return w && w->isOpen() && !isBackground(sub) ? w : nullptr;
}

void Window::keepBackgroundBehind()
{
    if (!mdi_)
        return;
    // Each one is sent to the very bottom in turn, so among several background sheets the newest
    // ends lowest.
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (isBackground(sub))
            sub->lower();
}

void Window::sheetActivated(QMdiSubWindow* sub)
{
    keepBackgroundBehind();
    // Qt reports null when no sheet is active. While the frame closes, its sheets go one by one
    // and none of them should be activated on the way.
    if (!sub || closing_)
        return;
    if (isBackground(sub)) {
        // The background never becomes active: hand activation to the topmost real sheet.
        QMdiSubWindow* best = nullptr;
        // Stacking order runs from bottom to top, so the last match is the topmost.
        for (QMdiSubWindow* s : mdi_->subWindowList(QMdiArea::StackingOrder))
            if (!isBackground(s) && s->isVisible())
                best = s;
        // This calls the slot again with a real sheet, or with null when there is none, so it
        // cannot loop on the background.
        mdi_->setActiveSubWindow(best);
        return;
    }
    auto* w = qobject_cast<Window*>(sub->widget());
    // A sheet can be activated by Qt before it is shown; the shown_ test holds onActivate back
    // until onOpen has finished.
    if (w && w->isOpen() && w->shown_)
        Application::instance().setActive(w);
}

int Window::bringtotop()
{
    if (!isOpen())
        return -1;
    if (sub_) {
        // A background sheet counts as handled but stays where it is.
        if (!isEnabled())
            return 1;
        // The frame comes up first, since an active sheet in a frame that is behind other windows
        // would not be seen.
        frame_->raise();
        frame_->activateWindow();
        sub_->raise();
        frame_->mdi_->setActiveSubWindow(sub_);
        frame_->keepBackgroundBehind();
        Application::instance().setActive(this);
        return 1;
    }
    raise();
    activateWindow();
    Window* sheet = activeSheet();
    Application::instance().setActive(sheet ? sheet : this);
    return 1;
}

// ---- opening ----

void Window::applyFlags()
{
    // Must run before the window is shown, because setWindowFlags hides a visible widget. It also
    // needs sub_ set already, as the flags of a sheet go to its sub-window.
    Qt::WindowFlags f = sub_ ? Qt::SubWindow : kind_ == WindowKind::Response ? Qt::Dialog : Qt::Window;
    if (!titlebar_ && !border_) {
        f |= Qt::FramelessWindowHint;
    } else {
        // Turns off Qt's default decoration, so that only the parts asked for below appear.
        f |= Qt::CustomizeWindowHint;
        if (titlebar_)
            f |= Qt::WindowTitleHint;
        if (controlmenu_)
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (minbox_)
            f |= Qt::WindowMinimizeButtonHint;
        if (maxbox_)
            f |= Qt::WindowMaximizeButtonHint;
    }
    outer()->setWindowFlags(f);
}

void Window::applyStacking()
{
    if (isFrame())
        return;
    // Collected first because raise() reorders children(), which must not change under the loop.
    QList<QWidget*> controls;
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && !w->property(kInternal).toBool())
            controls << w;
    // The control created first lies on top.
    for (auto it = controls.crbegin(); it != controls.crend(); ++it)
        (*it)->raise();
    // Second pass, after the designed order is in place: controls marked by bringToFront go above
    // the rest, the last created of them on top.
    for (QWidget* w : controls)
        if (w->property(kFront).toBool())
            w->raise();
}

namespace {
// Direct child controls with a tab value above 0, in rising order; equal values keep their order
// among the children.
QList<QWidget*> tabStops(const QWidget* window)
{
    QList<QWidget*> stops;
    for (QObject* o : window->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && taborder(w) > 0)
            stops << w;
    std::stable_sort(
        stops.begin(), stops.end(), [](const QWidget* a, const QWidget* b) { return taborder(a) < taborder(b); });
    return stops;
}
} // namespace

void Window::applyTabOrder()
{
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // taborder() gives 0 both for a control set to 0 and for one never set, so the property
        // itself is checked. Only an explicit 0 loses tab focus, and focus by click stays.
        if (w && !w->isWindow() && w->property(kTabOrder).isValid() && taborder(w) == 0)
            w->setFocusPolicy(static_cast<Qt::FocusPolicy>(w->focusPolicy() & ~Qt::TabFocus));
    }
    const QList<QWidget*> stops = tabStops(this);
    // Links neighbours in ascending order: values 30, 10 and 20 give the calls 10 to 20, then 20
    // to 30.
    for (int i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

void Window::focusFirstTabStop()
{
    QWidget* f = QApplication::focusWidget();
    if (f && (f == this || isAncestorOf(f)))
        return;
    // A handler may have called setFocus while the window was not active yet; Qt remembers that
    // child here, and it must not be overridden.
    if (focusWidget())
        return;
    for (QWidget* w : tabStops(this))
        if (w->isEnabled() && !w->isHidden()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

int Window::openWindow(Window* frame, std::function<void()> clearRef)
{
    clearRef_ = std::move(clearRef);
    Application& app = Application::instance();
    const bool modal = kind_ == WindowKind::Response;
    // Modal windows and frames cannot be sheets, and a frame without an MDI area cannot hold any;
    // they open as top-level windows.
    if (frame && (modal || isFrame() || !frame->mdi_))
        frame = nullptr;
    frame_ = frame;
    // Taken before this window is activated, so finishClose can hand activation back to it.
    previousActive_ = app.activeWindow();

    if (frame_) {
        sub_ = frame_->mdi_->addSubWindow(this);
        // finishClose disposes of the sub-window, so Qt must not delete it on close as well.
        sub_->setAttribute(Qt::WA_DeleteOnClose, false);
        applyFlags();
        if (!isEnabled())
            sub_->setEnabled(false);
        const QSize px = units::toPixels(design_.size());
        sub_->resize(px);
        if (!resizable_)
            sub_->setFixedSize(px);
        QPoint pos = units::toPixels(design_.topLeft());
        if (centered_) {
            // Centred in the frame's client area, the title bar never above its top.
            const QSize area = frame_->mdi_->size();
            // An area of 1000 x 700 and a sheet of 383 x 463 give 308, 118.
            pos = QPoint(qMax(0, (area.width() - px.width()) / 2), qMax(0, (area.height() - px.height()) / 2));
        }
        sub_->move(pos);
    } else {
        applyFlags();
        QWidget::resize(units::toPixels(design_.size()));
        QPoint pos = units::toPixels(design_.topLeft());
        if (centered_) {
            const QRect s = screenRect();
            // The available area may not start at 0, 0, so its origin is added.
            pos = QPoint(s.x() + (s.width() - QWidget::width()) / 2, s.y() + (s.height() - QWidget::height()) / 2);
        }
        QWidget::move(pos);
        // A fixed size would stop a maximised window from filling the screen.
        if (!resizable_ && state_ != WindowState::Maximized)
            setFixedSize(QWidget::size());
        if (modal)
            setWindowModality(Qt::ApplicationModal);
    }
    applyStacking();
    applyTabOrder();
    // Set before onOpen, so that the handler can already close the window or change the real
    // widget.
    open_ = true;
    app.windowOpened(this);

    const int generation = app.generation();
    ModalResult result;
    if (modal)
        modalResult_ = &result;
    // Called on every way out once the window may have closed: only locals from here on.
    auto finish = [&] {
        // Tested first, so that an opening overtaken by a restart or halt leaves the message's
        // text alone.
        if (app.generation() != generation) {
            endHandler(); // restart or halt ran meanwhile: the opener's handler ends too
            return 1;
        }
        if (modal)
            app.message().string_parm = result.returned ? result.text : QString();
        return 1;
    };

    runHandler([this] { onOpen(); });
    app.message().object_parm = nullptr; // it was for this open handler only
    // A modal window closed in its own onOpen leaves here and never enters the loop below.
    if (closed_ || app.generation() != generation)
        return finish();

    // Show: the first resize comes here.
    shown_ = true;
    // shown_ is already true, so resize events raised by showing get through to onResize.
    showInState(outer(), state_, false);
    if (sub_)
        show();
    else if (state_ == WindowState::Maximized)
        maximizeWithoutWindowManager();
    else if (state_ == WindowState::Normal && frameGeometry().size() != QWidget::size())
        resize(design_.width(), design_.height()); // the decoration is known now: outer size as designed
    // Makes sure the first onResize comes even if showing raised no resize event; a size already
    // reported is dropped.
    sendResize();
    if (closed_)
        return finish();
    if (sub_)
        frame_->keepBackgroundBehind();
    // A background sheet is shown but not activated.
    if (!sub_ || isEnabled())
        bringtotop();
    if (closed_)
        return finish();
    focusFirstTabStop();

    if (modal) {
        // Blocks here until finishClose ends the loop. The window may be deleted by then, so what
        // follows uses the local result instead of members.
        QEventLoop loop;
        modalLoop_ = &loop;
        LoopScope scope;
        loop.exec(QEventLoop::DialogExec);
    }
    return finish();
}

void Window::maximizeWithoutWindowManager()
{
    // With no window manager (a bare X server) nobody acts on the maximise request; then
    // the window takes the screen itself.
    const QSize asked = QWidget::size();
    // The timer is tied to this window and is dropped if the window is deleted first. An unchanged
    // size after the delay is taken to mean that the request had no effect.
    QTimer::singleShot(200, this, [this, asked] {
        if (isOpen() && (windowState() & Qt::WindowMaximized) && QWidget::size() == asked
            && asked != screenRect().size())
            setGeometry(screenRect());
    });
}

// ---- closing ----

int Window::close()
{
    // Also refuses a close() made from the window's own closequery or close handler, which would
    // otherwise start the sequence again.
    if (!isOpen() || closing_)
        return -1;
    return doClose(false);
}

int Window::closewithreturn(const QString& text)
{
    if (closing_ && !closed_) {
        // Called from the window's own closequery or close handler: the close is under way,
        // only the text is new.
        if (modalResult_) {
            modalResult_->text = text;
            modalResult_->returned = true;
        }
        return 1;
    }
    if (!isOpen())
        return -1;
    if (modalResult_) {
        // Stored before closing, because finishClose drops the pointer. A window that is not modal
        // has no result, and the text is ignored.
        modalResult_->text = text;
        modalResult_->returned = true;
    }
    const int rc = doClose(false);
    // The pointer is still set only if the close was refused; the window stays open, and a later
    // plain close must not deliver this text.
    if (rc != 1 && modalResult_)
        modalResult_->returned = false;
    return rc;
}

void Window::forceClose()
{
    if (closed_)
        return;
    // Set before the sheets go, so that each sheet's finishClose sees its frame closing and does
    // not activate another sheet.
    closing_ = true;
    if (mdi_)
        for (Window* s : sheets())
            s->forceClose();
    finishClose();
}

int Window::doClose(bool force)
{
    if (force) {
        forceClose();
        return 1;
    }
    // Stays set through the handlers and the closing of the sheets; each refusal has to clear it,
    // or the window could not be closed again.
    closing_ = true;
    int refuse = 0;
    runHandler([&] { refuse = onCloseQuery(); });
    // The handler may have led to a forced close, which has already done everything.
    if (closed_)
        return 1;
    if (refuse == 1) {
        closing_ = false;
        return -1;
    }
    if (mdi_) {
        const QList<Window*> list = sheets();
        // Newest sheet first. With sheets A, B and C, if C closes and B refuses, C stays closed, A
        // is not asked and the frame stays open. Each sheet is tested again because an earlier
        // one's handlers may have closed it.
        for (auto it = list.crbegin(); it != list.crend(); ++it)
            if ((*it)->isOpen() && !(*it)->closing_ && (*it)->doClose(false) != 1) {
                closing_ = false;
                return -1;
            }
    }
    runHandler([this] { onClose(); });
    finishClose();
    return 1;
}

void Window::finishClose()
{
    // onClose may already have ended in a forced close, so a second pass does nothing.
    if (closed_)
        return;
    closed_ = true;
    closing_ = false;
    Application& app = Application::instance();
    // Read before forgetActive, which is told to drop this window.
    const bool wasActive = app.activeWindow() == this;
    app.forgetActive(this);
    // From here on, opening through the same reference creates a new window.
    if (clearRef_)
        clearRef_();
    if (modalLoop_) {
        // Only asks the loop to end; openWindow goes on after the current handlers have returned.
        modalLoop_->exit(0);
        modalLoop_ = nullptr;
    }
    modalResult_ = nullptr;
    Window* frame = frame_;
    if (sub_) {
        sub_->hide();
        frame_->mdi_->removeSubWindow(sub_);
        sub_->deleteLater();
        sub_ = nullptr;
    }
    hide();
    app.windowClosed(this);
    // Deferred, because callers further up the stack, such as doClose and openWindow, still read
    // closed_ after this.
    deleteLater();

    // Closing a window that was not active leaves activation where it is.
    if (!wasActive || app.halted())
        return;
    // Hand activation back: to the frame's topmost remaining sheet, else to the window that
    // was active when this one opened, else to the frame.
    if (frame && frame->closing_)
        return; // the frame is going with all its sheets
    if (frame && frame->isOpen()) {
        QMdiSubWindow* best = nullptr;
        for (QMdiSubWindow* s : frame->mdi_->subWindowList(QMdiArea::StackingOrder))
            if (!isBackground(s) && s->isVisible())
                best = s;
        if (auto* w = best ? qobject_cast<Window*>(best->widget()) : nullptr)
            w->bringtotop();
        else
            app.setActive(frame);
        return;
    }
    // Not reached for a sheet whose frame is open. The pointer turns null by itself if that window
    // has been deleted.
    if (previousActive_ && previousActive_->isOpen())
        previousActive_->bringtotop();
}

void Window::closeEvent(QCloseEvent* e)
{
    // Ignored even when the window does close, since finishClose hides and deletes it; a refusal
    // then needs nothing more.
    e->ignore();
    if (isOpen() && !closing_)
        doClose(false);
}

// ---- free functions ----

void bringToFront(QWidget* w)
{
    if (!w)
        return;
    // The mark is for applyStacking, which would otherwise undo this raise when the window opens.
    w->setProperty(kFront, true);
    w->raise();
}

void setTaborder(QWidget* w, int t)
{
    if (w)
        w->setProperty(kTabOrder, t);
}

int taborder(const QWidget* w)
{
    const QVariant v = w ? w->property(kTabOrder) : QVariant();
    return v.isValid() ? v.toInt() : 0;
}

Window* windowOf(const QWidget* w)
{
    // Starts at the parent, so a sheet gives its frame and not itself, and a top-level window
    // gives null.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* win = qobject_cast<Window*>(p))
            return win;
    return nullptr;
}

Environment getenvironment()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // The whole screen, where screenRect leaves out areas the desktop reserves, such as a taskbar.
    const QSize size = s ? s->geometry().size() : QSize(1024, 768);
    return { size.width(), size.height() };
}

QSize screenSize()
{
    const Environment e = getenvironment();
    // A screen of 1920 x 1080 at 96 DPI gives 8774 x 4320 units.
    return units::fromPixels(QSize(e.screenwidth, e.screenheight));
}

} // namespace kelo
