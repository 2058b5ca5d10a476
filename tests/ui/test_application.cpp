/*
 * Runs the application's event loop and checks how it ends, restarts and unwinds handlers, then
 * tests handlers and scoped registrations on their own. The Application tests give start up to
 * three callbacks; the second one opens windows and queues zero-delay timers, which fire once the
 * loop runs and call restart, halt or close from there. The window pointers are globals and are
 * expected to be null again after the loop. The tests share one Application instance, so the run
 * that opens no window at all depends on earlier runs leaving none behind.
 */
#include "ui/application.h"
#include "ui/handler.h"
#include "ui/window.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace kelo;

namespace {

class Login : public Window {
public:
    int closequeries = 0;
    int onCloseQuery() override
    {
        ++closequeries;
        return 1; // would refuse a normal close
    }
};
Login* w_app_login = nullptr;

class Other : public Window { };
Other* w_app_other = nullptr;

class Modal : public Window {
public:
    Modal()
        : Window(WindowKind::Response)
    {
    }
    // Run from the open event, so a test can queue work that fires while the opener is still
    // waiting in openWindow. It may stay empty; calling an empty std::function would throw.
    std::function<void()> whenOpen;
    void onOpen() override
    {
        if (whenOpen)
            whenOpen();
    }
};
Modal* w_app_modal = nullptr;

} // namespace

TEST(Application, RestartClosesEveryWindowWithoutAskingAndRunsOpenAgain)
{
    int creates = 0, opens = 0, destroys = 0;
    bool afterRestartRan = false;
    QObject ctx;
    const int code = Application::instance().start([&] { ++creates; },
        [&] {
            ++opens;
            open(w_app_login);
            if (opens == 1) {
                open(w_app_other);
                // The zero delay holds the restart back until the loop is running. With ctx as
                // context, a shot still pending when ctx is destroyed is dropped, so the captured
                // locals are not used after the test.
                QTimer::singleShot(0, &ctx, [&] {
                    runHandler([&] {
                        Application::instance().restart();
                        afterRestartRan = true;
                    });
                });
            } else {
                // The second opening ends the test; without this halt the reopened window would
                // keep the loop running.
                QTimer::singleShot(0, &ctx, [] { Application::instance().halt(3); });
            }
        },
        [&] { ++destroys; });
    EXPECT_EQ(code, 3);
    EXPECT_EQ(creates, 1);
    // A restart repeats only the open callback: create and destroy run once for the whole start,
    // however often the windows are reopened.
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(destroys, 1);
    EXPECT_FALSE(afterRestartRan);
    EXPECT_EQ(w_app_login, nullptr);
    EXPECT_EQ(w_app_other, nullptr);
    EXPECT_TRUE(Application::instance().windows().isEmpty());
}

TEST(Application, RestartFromInsideAModalWindowEndsTheHandlerThatOpenedIt)
{
    int opens = 0;
    bool openerResumed = false, restarterResumed = false;
    QObject ctx;
    const int code = Application::instance().start(
        nullptr,
        [&] {
            ++opens;
            open(w_app_other);
            // This is the opening after the restart. It must return before another modal window is
            // built, or the test would restart again and again.
            if (opens == 2) {
                QTimer::singleShot(0, &ctx, [] { Application::instance().halt(5); });
                return;
            }
            QTimer::singleShot(0, &ctx, [&] {
                runHandler([&] {
                    // Created by hand rather than through open, because whenOpen has to be set
                    // before the window opens.
                    auto* m = new Modal();
                    m->whenOpen = [&] {
                        QTimer::singleShot(0, &ctx, [&] {
                            runHandler([&] {
                                Application::instance().restart();
                                restarterResumed = true;
                            });
                        });
                    };
                    w_app_modal = m;
                    // This call is still waiting when the inner handler restarts, so two handlers
                    // are on the stack at that moment. Both flags staying false shows that both
                    // were unwound. The callback clears the global pointer.
                    m->openWindow(nullptr, [] { w_app_modal = nullptr; });
                    openerResumed = true;
                });
            });
        },
        nullptr);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(opens, 2);
    EXPECT_FALSE(openerResumed);
    EXPECT_FALSE(restarterResumed);
    EXPECT_EQ(w_app_modal, nullptr);
}

TEST(Application, LoopEndsWhenTheLastWindowClosesOrOpenLeavesNone)
{
    QObject ctx;
    int code = Application::instance().start(
        nullptr,
        [&] {
            open(w_app_other);
            QTimer::singleShot(0, &ctx, [] { w_app_other->close(); });
        },
        nullptr);
    // No exit code was set in this run, so the result is 0. When the tests share a process, this
    // also shows that a code from an earlier halt does not carry over into a new start.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(w_app_other, nullptr);

    // With no window opened there is nothing to wait for, so start returns at once with the code
    // set in the open callback.
    code = Application::instance().start(
        nullptr, [] { Application::instance().setExitCode(1); }, nullptr);
    EXPECT_EQ(code, 1);
}

TEST(Application, HaltInsideHandlerEndsItAndNoHandlerRunsAfter)
{
    bool after = false;
    QObject ctx;
    const int code = Application::instance().start(
        nullptr,
        [&] {
            open(w_app_login);
            QTimer::singleShot(0, &ctx, [&] {
                runHandler([&] {
                    Application::instance().halt(7);
                    after = true;
                });
            });
        },
        nullptr);
    EXPECT_EQ(code, 7);
    EXPECT_FALSE(after);
    EXPECT_EQ(w_app_login, nullptr);
}

TEST(Handler, NullObjectEndsOnlyTheInnermostHandler)
{
    Window* missing = nullptr;
    bool innerAfter = false, outerAfter = false;
    const bool ok = runHandler([&] {
        const bool inner = runHandler([&] {
            // need does not come back from a null pointer, so close is never called. The inner
            // runHandler absorbs the end and returns false, and the outer body carries on.
            need(missing)->close();
            innerAfter = true;
        });
        EXPECT_FALSE(inner);
        outerAfter = true;
    });
    EXPECT_TRUE(ok);
    EXPECT_FALSE(innerAfter);
    EXPECT_TRUE(outerAfter);
    EXPECT_FALSE(inHandler());
    endHandler(); // outside a handler: nothing happens
}

TEST(Handler, HandlerEndUnwindsEveryNestedHandler)
{
    bool outerAfter = false;
    EXPECT_FALSE(runHandler([&] {
        // Unlike a null object, endHandler goes past the inner runHandler too: that call never
        // returns to the outer body, and the outer runHandler reports false.
        runHandler([] { endHandler(); });
        outerAfter = true;
    }));
    EXPECT_FALSE(outerAfter);
}

// An expected end is silent; anything else ends the handler too, but is said on
// standard error with its text.
TEST(Handler, UnexpectedErrorsAreWrittenToStandardError)
{
    struct Case {
        std::function<void()> body;
        const char* said; // empty: nothing written
    };
    const Case cases[] = {
        { [] { need(static_cast<Window*>(nullptr))->close(); }, "" },
        { [] { throw std::runtime_error("disk on fire"); },
            "kelo: a handler ended on an unexpected error: disk on fire\n" },
        { [] { throw 42; }, "kelo: a handler ended on an unexpected error of unknown kind\n" },
    };
    for (const Case& c : cases) {
        bool after = false;
        // googletest allows one stderr capture at a time, so each case starts its own and collects
        // it before the next begins.
        testing::internal::CaptureStderr();
        const bool ok = runHandler([&] {
            c.body();
            after = true;
        });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.said));
        EXPECT_FALSE(ok);
        EXPECT_FALSE(after);
        // A handler that ended on an exception must still count as left, or later code would
        // believe it is inside one.
        EXPECT_FALSE(inHandler());
    }
}

// The application object owns the registrations; a scope sets them aside and gives
// them back, dropping what was registered inside it.
TEST(Registrations, AScopeSetsAsideAndRestores)
{
    Application& app = Application::instance();
    EXPECT_EQ(&SheetOpeners::current(), &app.sheets());
    EXPECT_EQ(&ViewCatalog::current(), &app.views());
    EXPECT_EQ(&SaveAsWriters::current(), &app.writers());
    const auto writer = [](const DataStore&, const QString&, bool, QString*, QString*) { return true; };
    {
        RegistrationScope outer;
        EXPECT_NE(&SheetOpeners::current(), &app.sheets());
        EXPECT_NE(&ViewCatalog::current(), &app.views());
        EXPECT_NE(&SaveAsWriters::current(), &app.writers());
        int opened = 0;
        app.registerSheet(QStringLiteral("m_a"), [&](Window*) { ++opened; });
        SaveAsWriters::current().add(QStringLiteral("t_a"), writer);
        {
            RegistrationScope inner;
            // The inner scope starts empty: entries of the outer one are hidden, not inherited.
            EXPECT_FALSE(app.sheetOpener(QStringLiteral("m_a")));
            EXPECT_FALSE(SaveAsWriters::current().find(QStringLiteral("t_a")));
            app.registerSheet(QStringLiteral("m_b"), [](Window*) {});
            SaveAsWriters::current().add(QStringLiteral("t_b"), writer);
            EXPECT_TRUE(app.sheetOpener(QStringLiteral("m_b")));
        }
        EXPECT_FALSE(app.sheetOpener(QStringLiteral("m_b")));
        EXPECT_FALSE(SaveAsWriters::current().find(QStringLiteral("t_b")));
        // Lookup ignores case: the writer added as t_a is found as T_A, and it is visible again
        // now that the inner scope has ended.
        EXPECT_TRUE(SaveAsWriters::current().find(QStringLiteral("T_A")));
        ASSERT_TRUE(app.sheetOpener(QStringLiteral("m_a")));
        app.sheetOpener(QStringLiteral("m_a"))(nullptr);
        EXPECT_EQ(opened, 1);
        // Registering an empty opener under a known name makes the lookup come back empty again.
        app.registerSheet(QStringLiteral("m_a"), nullptr);
        EXPECT_FALSE(app.sheetOpener(QStringLiteral("m_a")));
    }
    // Nothing registered inside reached the application's own.
    EXPECT_EQ(&SaveAsWriters::current(), &app.writers());
    EXPECT_FALSE(app.writers().find(QStringLiteral("t_a")));
    EXPECT_FALSE(app.sheets().find(QStringLiteral("m_a")));
}
