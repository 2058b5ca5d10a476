// Runs the program in a fresh installation under a temporary home and saves pictures
// of the login window and of the frame after a login: kelo-screenshot <output folder>.
#include "db/transaction.h"
#include "setup.h"
#include "shell/kelo_app.h"
#include "shell/w_login.h"
#include "shell/w_main.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/datawindow.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

// Prints the outcome with the path and hands it back, so callers can add a failed picture to their
// count.
bool save(QWidget* w, const QString& path)
{
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // Both variables are set before QApplication exists, so paths worked out from them fall inside
    // the temporary folder, which is deleted when main returns.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    QApplication qapp(argc, argv);
    // Read before setCurrent: without an argument the pictures go to the folder the program was
    // started from, not into the temporary home.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir::setCurrent(home.path());

    kelo::setup::SetupOptions options;
    options.password = QStringLiteral("secret");
    options.demo = true;
    options.strength = kelo::password::Strength::Minimum;
    const kelo::setup::SetupResult made = kelo::setup::createDatabase(options);
    if (!made.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(made.error));
        return 2;
    }

    using namespace kelo;
    int failures = 0;
    // Only queued here; the steps run once run() below is processing events. The lambda works on
    // main's own locals by reference, which stay alive until run() returns.
    QTimer::singleShot(300, [&] {
        if (!w_login) {
            ++failures;
            Application::instance().halt(3);
            return;
        }
        Value id;
        // The fresh database holds a single user, so the query needs no condition. The name column
        // is then given that user's id, not the name.
        sqlca->selectValue(QStringLiteral("SELECT \"id\" FROM \"用户\""), {}, &id);
        w_login->dw_1->setitem(1, QStringLiteral("name"), id);
        w_login->dw_1->setcolumn(QStringLiteral("pwd"));
        w_login->dw_1->setfocus();
        if (auto* edit = qobject_cast<QLineEdit*>(w_login->dw_1->editorWidget(QStringLiteral("pwd"))))
            QTest::keyClicks(edit, QStringLiteral("secret"));
        // Waiting this way keeps events running, so the typed text is painted before the picture
        // is taken.
        QTest::qWait(200);
        failures += !save(w_login, out + "/login.png");
        // Whole-screen pictures are saved without being counted; only those taken through save()
        // add to failures.
        QApplication::primaryScreen()->grabWindow(0).save(out + "/login-screen.png");
        w_login->cb_1->triggerevent(QStringLiteral("clicked"));
        QTest::qWait(800);
        // Still null here when the login did not open the frame.
        if (!w_main) {
            ++failures;
        } else {
            failures += !save(w_main, out + "/frame.png");
            if (QMenu* group = w_main->menuBar()->actions().value(3)->menu()) {
                w_main->menuBar()->setActiveAction(w_main->menuBar()->actions().value(3));
                QTest::qWait(300);
                QApplication::primaryScreen()->grabWindow(0).save(out + "/menu-screen.png");
                // Closes the popup before the window changes state for the last picture.
                group->hide();
            }
            w_main->setWindowstate(WindowState::Normal);
            QTest::qWait(800);
            failures += !save(w_main, out + "/frame-normal.png");
        }
        Application::instance().halt(failures);
    });
    KeloApp kelo;
    return kelo.run();
}
