/*
 * Opens, activates, resizes and closes main windows, MDI sheets and response windows, and checks
 * which handlers ran and how often. The test windows count their own handler calls, and the
 * file-level pointers tell whether a window is open: opening sets them and closing makes them null
 * again. Because those pointers outlive a test, the fixture closes the remaining windows after
 * each one and runs the pending deletions.
 */
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/units.h"
#include "ui/window.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kelo;

namespace {

// processEvents leaves deferred deletions waiting when no event loop is running, so they are sent
// explicitly. Without this, closed windows could live on into the next test.
void flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Counts {
    int open = 0, activate = 0, deactivate = 0, closequery = 0, close = 0, resize = 0;
    // The answer onCloseQuery gives, not a count: 0 lets the window close, 1 keeps it open.
    int refuse = 0;
    // In design units, as onResize receives them, not in pixels.
    QSize lastResize;
};

class Probe : public Window {
public:
    explicit Probe(WindowKind kind = WindowKind::Main)
        : Window(kind)
    {
        // x, y, width and height in design units; tests convert them with units::toPixels before
        // comparing with real geometry.
        setDesign(100, 80, 1200, 800);
    }
    Counts c;
    std::function<void()> whenOpen;
    void onOpen() override
    {
        // Counted before whenOpen runs, since that function may already close the window.
        ++c.open;
        if (whenOpen)
            whenOpen();
    }
    void onActivate() override { ++c.activate; }
    void onDeactivate() override { ++c.deactivate; }
    int onCloseQuery() override
    {
        ++c.closequery;
        return c.refuse;
    }
    void onClose() override { ++c.close; }
    void onResize(int, int w, int h) override
    {
        ++c.resize;
        c.lastResize = QSize(w, h);
    }
};

class Frame : public Probe {
public:
    Frame()
        : Probe(WindowKind::MDIHelp)
    {
        setDesign(0, 0, 2519, 1576);
    }
};
class SheetA : public Probe {
public:
    // opensheet creates the object itself, so a test cannot configure it beforehand. The
    // constructor reads this flag instead, and the test resets it after opening.
    static inline bool nextCentred = false;
    SheetA()
    {
        if (nextCentred) {
            setCentered(true);
            setResizable(false);
        }
    }
};
class SheetB : public Probe { };
// A disabled sheet without title bar or border is what the frame is expected to treat as its
// background.
class Back : public Probe {
public:
    Back()
    {
        setTitleBar(false);
        setBorder(false);
        setEnabled(false);
    }
};
class Dialog : public Probe {
public:
    // Copied into whenOpen by the constructor, because open creates the dialog and runs its open
    // handler before the test gets hold of it.
    static inline std::function<void()> whenOpenNext;
    Dialog()
        : Probe(WindowKind::Response)
    {
        setDesign(0, 0, 1000, 600);
        whenOpen = whenOpenNext;
    }
    QString onCloseText;
    void onClose() override
    {
        Probe::onClose();
        // Null means a plain close. Any other text, even an empty one, is returned from within the
        // close handler, while the window is already closing.
        if (!onCloseText.isNull())
            closewithreturn(onCloseText);
    }
};

Frame* w_frame = nullptr;
SheetA* w_a = nullptr;
SheetB* w_b = nullptr;
Back* w_bg = nullptr;
Dialog* w_dlg = nullptr;
Probe* w_plain = nullptr;

class WindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (Window* w : Application::instance().windows())
            w->forceClose();
        flush();
        // A pointer left set would make the next test's open reuse the old window instead of
        // creating one.
        EXPECT_EQ(w_frame, nullptr);
        EXPECT_EQ(w_a, nullptr);
        EXPECT_EQ(w_plain, nullptr);
    }
};

} // namespace

TEST_F(WindowTest, OneInstancePerClassAndReferenceClearedOnClose)
{
    ASSERT_EQ(open(w_plain), 1);
    Probe* first = w_plain;
    EXPECT_EQ(first->c.open, 1);
    EXPECT_EQ(first->c.activate, 1);
    // With the pointer still set, open keeps the same window: the open handler does not run again
    // and the window is listed once.
    ASSERT_EQ(open(w_plain), 1);
    EXPECT_EQ(w_plain, first);
    EXPECT_EQ(first->c.open, 1);
    EXPECT_EQ(Application::instance().windows().count(first), 1);

    // A refused close returns -1 and leaves the pointer alone.
    first->c.refuse = 1;
    EXPECT_EQ(first->close(), -1);
    EXPECT_EQ(w_plain, first);
    first->c.refuse = 0;
    EXPECT_EQ(first->close(), 1);
    // The count is still readable here because the closed object lives until flush runs the
    // deferred deletion.
    EXPECT_EQ(first->c.close, 1);
    EXPECT_EQ(w_plain, nullptr);
    flush();
}

TEST_F(WindowTest, SheetOpensAtDesignedPlaceAndSizeAndActivatesWhenOpenedAgain)
{
    ASSERT_EQ(open(w_frame), 1);
    ASSERT_EQ(opensheet(w_a, w_frame), 1);
    ASSERT_EQ(opensheet(w_b, w_frame), 1);
    ASSERT_NE(w_a->subWindow(), nullptr);
    EXPECT_EQ(w_a->subWindow()->geometry(), units::toPixels(QRect(100, 80, 1200, 800)));
    EXPECT_EQ(w_a->frame(), w_frame);
    EXPECT_EQ(Application::instance().activeWindow(), w_b);
    // Opening the second sheet took activation away from this one, exactly once.
    EXPECT_EQ(w_a->c.deactivate, 1);

    SheetA* a = w_a;
    const int activations = a->c.activate;
    EXPECT_EQ(opensheet(w_a, w_frame), 1);
    EXPECT_EQ(w_a, a);
    EXPECT_EQ(a->c.open, 1);
    EXPECT_EQ(a->c.activate, activations + 1);
    EXPECT_EQ(w_frame->activeSheet(), a);
    EXPECT_EQ(w_frame->sheets().size(), 2);

    // Closing the frame closes its sheets, without activating one on the way.
    SheetB* b = w_b;
    opensheet(w_b, w_frame); // the sheet closed first is the active one
    // Read after the second sheet was activated again, so a difference can only come from closing
    // the frame.
    const int aActivations = a->c.activate, bActivations = b->c.activate;
    EXPECT_EQ(w_frame->close(), 1);
    EXPECT_EQ(a->c.close, 1);
    EXPECT_EQ(b->c.close, 1);
    EXPECT_EQ(a->c.activate, aActivations);
    EXPECT_EQ(b->c.activate, bActivations);
    EXPECT_EQ(w_a, nullptr);
    EXPECT_EQ(w_b, nullptr);
    flush();
}

TEST_F(WindowTest, BackgroundSheetStaysBehindAndIsNeverActive)
{
    ASSERT_EQ(open(w_frame), 1);
    ASSERT_EQ(opensheet(w_a, w_frame), 1);
    ASSERT_EQ(opensheet(w_bg, w_frame), 1);
    ASSERT_EQ(opensheet(w_b, w_frame), 1);
    EXPECT_EQ(w_bg->c.activate, 0);
    // StackingOrder lists from the bottom up, so the first entry is the rearmost sheet.
    const auto stacking = w_frame->mdiArea()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(stacking.size(), 3);
    EXPECT_EQ(stacking.first(), w_bg->subWindow());

    // Asking the MDI area directly goes round the window's own methods; the background must not
    // become active that way either.
    w_frame->mdiArea()->setActiveSubWindow(w_bg->subWindow());
    EXPECT_NE(w_frame->mdiArea()->activeSubWindow(), w_bg->subWindow());
    EXPECT_EQ(w_bg->c.activate, 0);
    // The call reports success, yet the sheet stays at the bottom.
    EXPECT_EQ(w_bg->bringtotop(), 1);
    EXPECT_EQ(w_frame->mdiArea()->subWindowList(QMdiArea::StackingOrder).first(), w_bg->subWindow());

    // Closing the active sheet hands activation to the other real sheet, not the background.
    SheetA* a = w_a;
    const int before = a->c.activate;
    w_b->close();
    EXPECT_EQ(Application::instance().activeWindow(), a);
    EXPECT_EQ(a->c.activate, before + 1);
    EXPECT_EQ(w_bg->c.activate, 0);
}

TEST_F(WindowTest, ResponseWindowReturnsTextAndSheetIsActivatedAgain)
{
    ASSERT_EQ(open(w_frame), 1);
    ASSERT_EQ(opensheet(w_a, w_frame), 1);
    SheetA* a = w_a;
    const int before = a->c.activate;
    // Context for the timers below: one still pending when the test ends is dropped with it.
    QObject ctx;

    // The open handler sees the parameter and runs before the window shows; open returns
    // only once the window has closed.
    bool openedHidden = false;
    double parm = 0;
    Dialog::whenOpenNext = [&] {
        // Relies on w_dlg being set before the open handler runs.
        openedHidden = !w_dlg->isVisible();
        parm = message().number_parm;
        // The zero timer fires inside the event loop that open runs while the dialog is up.
        // Something has to close the dialog from there, or open would not return.
        QTimer::singleShot(0, &ctx, [] { w_dlg->closewithreturn("性别 = '男'"); });
    };
    // An old text that the returned one has to replace.
    message().string_parm = "stale";
    ASSERT_EQ(open(w_dlg, 42.0), 1);
    EXPECT_TRUE(openedHidden);
    EXPECT_EQ(parm, 42.0);
    EXPECT_EQ(w_dlg, nullptr);
    EXPECT_EQ(message().string_parm, "性别 = '男'");
    // One activation for each dialog closed; the second dialog below brings it to before + 2.
    EXPECT_EQ(a->c.activate, before + 1);
    EXPECT_EQ(Application::instance().activeWindow(), a);

    // A plain close leaves an empty text.
    Dialog::whenOpenNext = [&] { QTimer::singleShot(0, &ctx, [] { w_dlg->close(); }); };
    ASSERT_EQ(open(w_dlg, 1.0), 1);
    EXPECT_EQ(message().string_parm, "");
    EXPECT_EQ(a->c.activate, before + 2);

    // The title bar's close box runs the close handlers, which may hand back a text.
    Dialog::whenOpenNext = [&] {
        w_dlg->onCloseText = "取消";
        // The qualified call skips the window's own close() and takes Qt's path, as the close box
        // does.
        QTimer::singleShot(0, &ctx, [] { w_dlg->QWidget::close(); });
    };
    ASSERT_EQ(open(w_dlg), 1);
    EXPECT_EQ(w_dlg, nullptr);
    EXPECT_EQ(message().string_parm, "取消");
    // The static outlives this test while its handler captures locals by reference, so it is
    // cleared before they go.
    Dialog::whenOpenNext = nullptr;
}

TEST_F(WindowTest, FrameResizeReportsClientAreaInUnits)
{
    ASSERT_EQ(open(w_frame), 1);
    // At least one: opening may lay the frame out more than once.
    ASSERT_GE(w_frame->c.resize, 1);
    EXPECT_EQ(w_frame->c.lastResize, units::fromPixels(w_frame->mdiArea()->size()));
    w_frame->resize(2000, 1400);
    flush();
    // Compared with the MDI area, not with 2000 by 1400, which is the size of the whole window.
    EXPECT_EQ(w_frame->c.lastResize, units::fromPixels(w_frame->mdiArea()->size()));
    EXPECT_EQ(w_frame->setmicrohelp("www.example.com"), 1);
    EXPECT_EQ(w_frame->microhelp(), "www.example.com");
}

TEST_F(WindowTest, ObjectParmCarriesAWidgetToTheOpenHandlerOnly)
{
    StaticText label(nullptr);
    // Created by hand because whenOpen must be in place before opening. The pointer is therefore
    // set here too, and the callback clears it on close.
    Probe* w = new Probe();
    StaticText* seen = nullptr;
    CommandButton* wrongKind = nullptr;
    w->whenOpen = [&] {
        seen = message().object<StaticText>();
        // Asking for another widget type gives null, not a wrongly cast pointer.
        wrongKind = message().object<CommandButton>();
    };
    w_plain = w;
    message().object_parm = &label;
    ASSERT_EQ(w->openWindow(nullptr, [] { w_plain = nullptr; }), 1);
    EXPECT_EQ(seen, &label);
    EXPECT_EQ(wrongKind, nullptr);
    EXPECT_TRUE(message().object_parm.isNull()); // cleared after the open handler

    // A parameter whose object is gone reads null, never a dangling pointer.
    auto* gone = new StaticText(nullptr);
    message().object_parm = gone;
    delete gone;
    EXPECT_EQ(message().object<StaticText>(), nullptr);
}

TEST_F(WindowTest, FirstCreatedControlLiesOnTopAndTabOrderFollowsValues)
{
    Probe* w = new Probe();
    // Both labels cover the point (20, 20). Qt puts later siblings on top, so opening the window
    // has to reverse the stacking for this one to be found.
    auto* top = new StaticText(w);
    top->place(0, 0, 400, 200);
    auto* band = new StaticText(w);
    band->place(0, 0, 800, 400);
    auto* second = new CommandButton(w);
    // Created before the button with value 10, so creation order alone would give the wrong tab
    // order.
    second->setTaborder(20);
    second->place(0, 500, 300, 90);
    auto* first = new CommandButton(w);
    first->setTaborder(10);
    first->place(400, 500, 300, 90);
    w_plain = w;
    ASSERT_EQ(w->openWindow(nullptr, [] { w_plain = nullptr; }), 1);
    EXPECT_EQ(w->childAt(units::toPixels(QPoint(20, 20))), top);
    EXPECT_EQ(w->focusWidget(), first);
    QWidget* next = first->nextInFocusChain();
    // The focus chain also holds widgets that Tab does not stop at, such as labels; they are
    // skipped.
    while (next && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    EXPECT_EQ(next, second);
}

TEST_F(WindowTest, SheetCloseBoxRunsTheCloseHandlers)
{
    ASSERT_EQ(open(w_frame), 1);
    ASSERT_EQ(opensheet(w_a, w_frame), 1);
    SheetA* a = w_a;
    a->c.refuse = 1;
    // Closing the subwindow stands for its close box; the sheet's onCloseQuery must still be asked
    // and can refuse.
    a->subWindow()->close();
    EXPECT_EQ(w_a, a);
    EXPECT_EQ(a->c.closequery, 1);
    a->c.refuse = 0;
    a->subWindow()->close();
    EXPECT_EQ(w_a, nullptr);
    EXPECT_EQ(a->c.close, 1);
    EXPECT_TRUE(w_frame->sheets().isEmpty());
    flush();
}

TEST_F(WindowTest, FixedSizeWindowIsStillResizedByTheProgram)
{
    auto* w = new Probe();
    w->setResizable(false);
    w_plain = w;
    ASSERT_EQ(w->openWindow(nullptr, [] { w_plain = nullptr; }), 1);
    EXPECT_EQ(w->frameGeometry().size(), units::toPixels(QSize(1200, 800)));
    w->resize(914, 400);
    EXPECT_EQ(w->frameGeometry().size(), units::toPixels(QSize(914, 400)));
    // Equal limits keep the user from resizing, so a resize by the program has to move both to the
    // new size.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    w->move(457, 40);
    EXPECT_EQ(w->x(), 457);
}

TEST_F(WindowTest, ComingBackToTheFrameActivatesItsActiveSheet)
{
    ASSERT_EQ(open(w_frame), 1);
    ASSERT_EQ(opensheet(w_a, w_frame), 1);
    SheetA* a = w_a;
    ASSERT_EQ(open(w_plain), 1);
    EXPECT_EQ(Application::instance().activeWindow(), w_plain);
    const int before = a->c.activate;
    // The active window reported is the sheet, not the frame that Qt activated.
    QApplication::setActiveWindow(w_frame); // as a click on the frame does
    EXPECT_EQ(Application::instance().activeWindow(), a);
    EXPECT_EQ(a->c.activate, before + 1);
    // The frame is active already, so the sheet gets no second activation.
    QApplication::setActiveWindow(w_frame);
    EXPECT_EQ(a->c.activate, before + 1);
}

TEST_F(WindowTest, WindowClosingItselfInOpenReturnsAtOnce)
{
    bool openerGoesOn = false;
    // The dialog closes before it is shown, so no later close can end a wait; open has to notice
    // this itself.
    Dialog::whenOpenNext = [] { w_dlg->closewithreturn("早退"); };
    runHandler([&] {
        EXPECT_EQ(open(w_dlg), 1);
        // Reached only if open hands control back to the statement after it.
        openerGoesOn = true;
    });
    Dialog::whenOpenNext = nullptr;
    EXPECT_TRUE(openerGoesOn);
    EXPECT_EQ(w_dlg, nullptr);
    EXPECT_EQ(message().string_parm, "早退");
}

TEST_F(WindowTest, CentredFixedSheetSitsInTheMiddleOfTheClientArea)
{
    ASSERT_EQ(open(w_frame), 1);
    SheetA::nextCentred = true;
    ASSERT_EQ(opensheet(w_a, w_frame), 1);
    SheetA::nextCentred = false;
    const QSize area = w_frame->mdiArea()->size();
    const QRect g = w_a->subWindow()->geometry();
    EXPECT_EQ(g.size(), units::toPixels(QSize(1200, 800)));
    // Half the spare room on each axis, never negative: an area 1000 wide and a sheet 600 wide
    // give 200, while an area 500 wide gives 0 instead of -50.
    EXPECT_EQ(g.topLeft(), QPoint(qMax(0, (area.width() - g.width()) / 2), qMax(0, (area.height() - g.height()) / 2)));
    EXPECT_EQ(w_a->subWindow()->minimumSize(), w_a->subWindow()->maximumSize());
    // The fixed size binds the user, not the program.
    w_a->resize(600, 400);
    EXPECT_EQ(w_a->subWindow()->size(), units::toPixels(QSize(600, 400)));
}
