#pragma once
// A kelo installation in a temporary home that is also the working directory, with
// scripted message boxes.
#include "support/testutil.h"

#include "setup.h"
#include "shell/kelo_app.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/window.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>
#include <memory>

namespace kelo::test {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldCwd_ = QDir::currentPath();
        QDir::setCurrent(home.path());
        previous_ = setDialogs(scripted);
    }

    void TearDown() override
    {
        closeAllWindows();
        if (started_)
            app.destroy();
        setDialogs(previous_);
        QDir::setCurrent(oldCwd_);
    }

    // kelo.db with the tables and one user "admin" whose password is `password`.
    void makeDatabase(const QString& password = QStringLiteral("secret"))
    {
        setup::SetupOptions options;
        options.folder = home.path();
        options.user = QStringLiteral("admin");
        options.password = password;
        options.strength = kelo::password::Strength::Minimum;
        const setup::SetupResult result = setup::createDatabase(options);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
    }

    // The application's create and open, without the event loop.
    void startWithoutLoop()
    {
        app.create();
        started_ = true;
        app.open();
    }

    static void closeAllWindows()
    {
        const QList<Window*> windows = Application::instance().windows();
        for (auto it = windows.crbegin(); it != windows.crend(); ++it)
            if (Application::instance().windows().contains(*it))
                (*it)->forceClose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // First, so that every registration the test makes goes with it.
    RegistrationScope registrations;
    TempHome home;
    std::shared_ptr<ScriptedDialogs> scripted = std::make_shared<ScriptedDialogs>();
    KeloApp app;

private:
    QString oldCwd_;
    std::shared_ptr<Dialogs> previous_;
    bool started_ = false;
};

} // namespace kelo::test
