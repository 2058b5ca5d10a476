#pragma once
// Windows. A window class derives from Window, creates its controls in its constructor
// (and they go with it), overrides the event handlers it needs, and has one global
// reference `W* w_xxx = nullptr;`. The open functions below keep that reference: they set
// it when the window opens, activate the open window instead of opening a second, and the
// window clears it when it closes.
//
// Geometry is in layout units (units.h): x, y and the outer width and height, as designed.
// A sheet's position is relative to its frame's client area, a top-level window's to the
// screen. onResize reports the new client area: the window's own area, or for an MDI frame
// the area its sheets live in.
//
// Opening runs, in order: the design geometry and stacking are applied (the control created
// first lies on top, as designed; see bringToFront), the tab order is set, onOpen runs
// (before the window is shown), the window is shown (its first onResize), activated
// (onActivate), and the first tab stop gets the focus unless a handler placed it. A response
// window is modal: its open returns only once it has closed, with closewithreturn's text in
// message().string_parm ("" after a plain close). When a window closes, the window that was
// active before it (or the frame's next sheet) becomes active again and its onActivate runs.
//
// A disabled sheet is a background sheet: it is never activated, clicks on it go nowhere and
// every other sheet stays above it.
//
// Handlers of other widgets' signals (a DataWindow's clicked, a QAction) should run through
// guarded()/runHandler (handler.h) so that a null-object error, halt or restart ends them.
//
//   class w_demo : public Window {
//   public:
//       w_demo() {
//           setDesign(0, 0, 1751, 1852); setTitle("..."); setCentered(true); setResizable(false);
//           cb_1 = new CommandButton(this); cb_1->place(69, 52, 315, 92); cb_1->setTaborder(10);
//           cb_1->onClicked = [this] { close(); };
//       }
//       void onOpen() override { ... message().number_parm ... }
//       CommandButton* cb_1;
//   };
//   w_demo* w_demo_ref = nullptr;   ...   opensheet(w_demo_ref, w_main);
#include "application.h"
#include "handler.h"
#include "style.h"

#include <QHash>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenuBar;
class QStatusBar;
class QEventLoop;

namespace kelo {

enum class WindowKind {
    Main, // a top-level window, or a sheet when opened with opensheet
    Child, // treated as Main
    Popup, // treated as Main
    Response, // modal
    MDI, // an MDI frame
    MDIHelp // an MDI frame with a status bar (setmicrohelp)
};

enum class WindowState { Normal, Maximized, Minimized };

class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(WindowKind kind = WindowKind::Main);
    ~Window() override;

    // ---- design (set in the constructor) ----
    void setKind(WindowKind kind) { kind_ = kind; }
    WindowKind kind() const { return kind_; }
    bool isFrame() const { return kind_ == WindowKind::MDI || kind_ == WindowKind::MDIHelp; }
    void setDesign(int x, int y, int width, int height); // units, outer size
    void setTitle(const QString& title);
    QString title() const;
    void setTitleBar(bool on) { titlebar_ = on; }
    void setControlMenu(bool on) { controlmenu_ = on; }
    void setMinBox(bool on) { minbox_ = on; }
    void setMaxBox(bool on) { maxbox_ = on; }
    void setResizable(bool on) { resizable_ = on; }
    void setBorder(bool on) { border_ = on; }
    void setBackColor(const Colour& c);
    // The state the window opens in; after opening it changes the window's state.
    void setWindowstate(WindowState s);
    WindowState windowstate() const;
    // Centred when it opens (replaces the designed x and y): on the screen, or a sheet in its
    // frame's client area (never above or left of it).
    void setCentered(bool on) { centered_ = on; }

    // ---- events: override; each runs as a handler (handler.h) ----
    virtual void onOpen() { }
    virtual void onActivate() { }
    virtual void onDeactivate() { }
    // sizetype: 0 normal, 1 minimised, 2 maximised; sizes in units of the client area.
    virtual void onResize(int sizetype, int newwidth, int newheight)
    {
        (void)sizetype, (void)newwidth, (void)newheight;
    }
    // Return 1 to refuse closing.
    virtual int onCloseQuery() { return 0; }
    virtual void onClose() { }

    // User events by name, for triggerevent.
    void setEvent(const QString& name, std::function<void()> handler);
    // Runs the named event ("open", "activate", "deactivate", "closequery", "close", "resize" or
    // a user event) as a handler: 1 when it exists, -1 when not.
    int triggerevent(const QString& name);

    // ---- functions (units) ----
    int x() const;
    int y() const;
    int width() const; // outer
    int height() const; // outer
    int move(int x, int y);
    int resize(int width, int height); // outer size
    int setredraw(bool on);
    // Closes the window: onCloseQuery may refuse (-1), then onClose runs and the window goes.
    // For a frame its sheets close first. 1 when closed.
    int close();
    // close() leaving text in message().string_parm for the opener of a response window.
    // Inside the window's own onCloseQuery/onClose it only sets the text (the close goes on).
    int closewithreturn(const QString& text);
    // Makes the window (sheet) the active one and brings it to the front.
    int bringtotop();
    // The pointer position relative to the window's client area.
    int pointerx() const;
    int pointery() const;
    bool isOpen() const { return open_ && !closed_; }

    // ---- MDI frames ----
    int setmicrohelp(const QString& text);
    QString microhelp() const;
    QMdiArea* mdiArea() const { return mdi_; }
    QStatusBar* statusBar() const { return status_; }
    QMenuBar* menuBar(); // created on first use
    QList<Window*> sheets() const;
    Window* activeSheet() const;

    // ---- sheets ----
    Window* frame() const { return frame_; }
    QMdiSubWindow* subWindow() const { return sub_; }

    // ---- used by the open templates ----
    // Opens this window (plain when frame is null, else as a sheet of frame). clearRef runs
    // when the window closes. Returns 1, or -1 when it cannot open (closed in its own onOpen
    // counts as opened). For a response window this returns after it closed.
    int openWindow(Window* frame, std::function<void()> clearRef);
    // Closes without running closequery or close handlers (restart, halt).
    void forceClose();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int doClose(bool force);
    void finishClose();
    void applyStacking();
    void applyTabOrder();
    void focusFirstTabStop();
    void buildFrame();
    void applyFlags();
    void maximizeWithoutWindowManager();
    void sendResize();
    QSize clientSizeUnits() const;
    int sizeType() const;
    void sheetActivated(QMdiSubWindow* sub);
    void keepBackgroundBehind();
    QWidget* outer() const;
    QRect outerUnits() const; // the outer geometry in units (the design until open)

    WindowKind kind_;
    QRect design_ { 0, 0, 800, 600 }; // units
    bool titlebar_ = true, controlmenu_ = true, minbox_ = true, maxbox_ = true, resizable_ = true, border_ = true;
    bool centered_ = false;
    WindowState state_ = WindowState::Normal;
    bool open_ = false, closed_ = false, closing_ = false, shown_ = false;
    bool redraw_ = true;
    QHash<QString, std::function<void()>> events_;
    std::function<void()> clearRef_;
    Window* frame_ = nullptr;
    QMdiSubWindow* sub_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QStatusBar* status_ = nullptr;
    QMenuBar* menubar_ = nullptr;
    QLabel* micro_ = nullptr;
    struct ModalResult* modalResult_ = nullptr;
    QEventLoop* modalLoop_ = nullptr;
    QPointer<Window> previousActive_;
    QSize lastReported_ { -1, -1 };
};

// Keeps w above its siblings also after its window applies the designed stacking.
void bringToFront(QWidget* w);
// The tab position of a control (0: no tab stop). Windows apply the order when they open.
void setTaborder(QWidget* w, int taborder);
int taborder(const QWidget* w);
// The Window a widget belongs to, or null.
Window* windowOf(const QWidget* w);

// The screen as the environment reports it, in pixels.
struct Environment {
    int screenwidth = 0;
    int screenheight = 0;
};
Environment getenvironment();
// The screen size in layout units.
QSize screenSize();

// Close functions on a window reference: a null reference is a null-object error.
inline int close(Window* w) { return need(w)->close(); }
inline int closewithreturn(Window* w, const QString& text) { return need(w)->closewithreturn(text); }

namespace detail {
inline void setParm(double v) { message().number_parm = v; }
inline void setParm(QObject* v) { message().object_parm = v; }
inline void setParm(const QString& v) { message().string_parm = v; }

template <class W> int openInto(W*& ref, Window* frame)
{
    if (ref) {
        message().object_parm = nullptr; // no open handler runs to take it
        ref->bringtotop();
        return 1;
    }
    W* w = new W();
    ref = w;
    return w->openWindow(frame, [&ref, w] {
        if (ref == w)
            ref = nullptr;
    });
}
} // namespace detail

// Opens a window of class W into its global reference; when it is open already, activates it.
template <class W> int open(W*& ref) { return detail::openInto(ref, nullptr); }
// Opens with message().number_parm, object_parm or string_parm set first.
template <class W> int open(W*& ref, double number_parm)
{
    detail::setParm(number_parm);
    return detail::openInto(ref, nullptr);
}
template <class W> int open(W*& ref, QObject* object_parm)
{
    detail::setParm(object_parm);
    return detail::openInto(ref, nullptr);
}
template <class W> int open(W*& ref, const QString& string_parm)
{
    detail::setParm(string_parm);
    return detail::openInto(ref, nullptr);
}
// Opens a window as a sheet of an MDI frame at its designed place and size.
template <class W> int opensheet(W*& ref, Window* frame)
{
    if (!need(frame)->isFrame())
        return -1;
    return detail::openInto(ref, frame);
}
template <class W, class P> int opensheet(W*& ref, Window* frame, const P& parm)
{
    if (!need(frame)->isFrame())
        return -1;
    detail::setParm(parm);
    return detail::openInto(ref, frame);
}

} // namespace kelo
