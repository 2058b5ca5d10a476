#pragma once
// A demo installation, logged in as admin, with the frame open and scripted dialogs;
// and a way to make the next COMMIT fail.
#include "shell/shell_fixture.h"

#include "db/transaction.h"
#include "personnel/personnel.h"
#include "shell/kelo_app.h"
#include "shell/m_main.h"
#include "shell/w_login.h"
#include "shell/w_main.h"
#include "ui/controls.h"
#include "ui/datawindow.h"

#include <QStringList>

namespace kelo::test {

class PersonnelTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        setup::SetupOptions options;
        options.folder = home.path();
        options.user = QStringLiteral("admin");
        options.password = QStringLiteral("secret");
        options.demo = true;
        options.strength = kelo::password::Strength::Minimum;
        const setup::SetupResult result = setup::createDatabase(options);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        registerPersonnelWindows();
        startWithoutLoop();
        ASSERT_NE(w_login, nullptr);
        ASSERT_NE(sqlca, nullptr);
        ASSERT_TRUE(login());
    }

    // Chooses a sheet item of the frame's menu.
    static void choose(const QString& item) { need(need(w_main)->menuid)->clicked(item); }

    // Logs in as `user` with `pwd`; true when the frame opened.
    static bool login(const QString& user = QStringLiteral("admin"), const QString& pwd = QStringLiteral("secret"))
    {
        Value id;
        if (sqlca->selectValue(
                QStringLiteral("SELECT \"id\" FROM \"用户\" WHERE \"用户名\" = ?1"), { Value::string(user) }, &id)
            != 0)
            return false;
        w_login->dw_1->setitem(1, QStringLiteral("name"), id);
        w_login->dw_1->setitem(1, QStringLiteral("pwd"), Value::string(pwd));
        w_login->cb_1->triggerevent(QStringLiteral("clicked"));
        return w_main != nullptr;
    }

    static long count(const QString& sql, const QList<Value>& binds = {})
    {
        Value v;
        sqlca->selectValue(sql, binds, &v);
        sqlca->commit();
        return v.toLong();
    }

    // From now on every COMMIT that follows a write to `table` fails: a deferred
    // reference that cannot be met is checked only at COMMIT.
    static void failCommitsAfterWritesTo(const QString& table)
    {
        const QString guard = QStringLiteral("CREATE TABLE IF NOT EXISTS t_guard (ref INTEGER REFERENCES "
                                             "t_guard_parent(id) DEFERRABLE INITIALLY DEFERRED)");
        ASSERT_EQ(
            sqlca->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS t_guard_parent (id INTEGER PRIMARY KEY)"), {}),
            0);
        ASSERT_EQ(sqlca->execute(guard, {}), 0);
        for (const char* event : { "INSERT", "UPDATE", "DELETE" })
            ASSERT_EQ(sqlca->execute(QStringLiteral("CREATE TRIGGER \"t_guard_%1\" AFTER %1 ON \"%2\" BEGIN "
                                                    "INSERT INTO t_guard (ref) VALUES (-1); END")
                                         .arg(QLatin1String(event), table),
                          {}),
                0);
        ASSERT_EQ(sqlca->commit(), 0);
        ASSERT_EQ(sqlca->execute(QStringLiteral("PRAGMA foreign_keys=ON"), {}), 0);
        ASSERT_FALSE(sqlca->inUnitOfWork()); // the pragma does nothing inside one
    }

    static void allowCommits()
    {
        for (const char* event : { "INSERT", "UPDATE", "DELETE" })
            sqlca->execute(QStringLiteral("DROP TRIGGER IF EXISTS \"t_guard_%1\"").arg(QLatin1String(event)), {});
        ASSERT_EQ(sqlca->commit(), 0);
    }

    // The text of the last message box shown ("" when none), and forgets them all.
    QString lastMessage()
    {
        const QStringList texts = takeMessages();
        return texts.isEmpty() ? QString() : texts.last();
    }

    // The texts of the message boxes shown so far, and forgets them.
    QStringList takeMessages()
    {
        QStringList texts;
        for (const auto& m : scripted->messages)
            texts << m.text;
        scripted->messages.clear();
        return texts;
    }
};

} // namespace kelo::test
