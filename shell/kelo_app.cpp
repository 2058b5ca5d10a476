#include "kelo_app.h"

#include "shell/schema.h"
#include "shell/w_login.h"

#include "db/transaction.h"
#include "sys/registry.h"
#include "sys/settings.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/message.h"
#include "ui/window.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <optional>

namespace kelo {

Transaction* sqlca = nullptr;
DynamicDescriptionArea* sqlda = nullptr;
DynamicStagingArea* sqlsa = nullptr;
ErrorObject* error = nullptr;

namespace {
KeloApp* g_application = nullptr;
}

KeloApp* application() { return g_application; }

QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : { 16, 24, 32, 48, 64 }) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        // A blue tile with a white K, drawn with strokes so that no font is needed.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(58, 110, 165));
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        QPen pen(Qt::white, 2.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        p.setPen(pen);
        p.drawLine(QPointF(5, 3.5), QPointF(5, 12.5));
        QPainterPath arms;
        arms.moveTo(11.5, 3.5);
        arms.lineTo(6, 8);
        arms.lineTo(11.5, 12.5);
        p.setBrush(Qt::NoBrush);
        p.drawPath(arms);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void KeloApp::create()
{
    appname = QStringLiteral("kelo");
    QApplication::setWindowIcon(applicationIcon());
    Application::instance().setAppName(appname);
    message_ = new Message;
    Application::instance().setMessage(message_);
    sqlca = new Transaction;
    sqlda = new DynamicDescriptionArea;
    sqlsa = new DynamicStagingArea;
    error = new ErrorObject;
}

void KeloApp::destroy()
{
    delete sqlca;
    sqlca = nullptr;
    delete sqlda;
    sqlda = nullptr;
    delete sqlsa;
    sqlsa = nullptr;
    delete error;
    error = nullptr;
    Application::instance().setMessage(nullptr);
    delete message_;
    message_ = nullptr;
}

void KeloApp::open()
{
    const QString home = currentDirectory();
    const QString separator = QDir::separator();
    const QString ls_dbfile = home + separator + QStringLiteral("kelo.db");
    const QString ls_start = home + separator + QStringLiteral("dbeng8.exe -Q");
    const QString ls_driver = home + separator + QStringLiteral("dbodbc8.dll");

    // Every value is written at every start; a failed write only shows in the connect.
    // The store is held from the first write until the connect has read it back, so a
    // second copy starting at the same moment from another folder cannot slip its own
    // values in between; it is free again before any window or notice waits for the user.
    RegistryStore registry;
    std::optional<RegistryStore::Hold> hold;
    hold.emplace(registry);
    const QString sources = dataSourceKey(QStringLiteral("ODBC Data Sources"));
    const QString source = dataSourceKey(QStringLiteral("kelo"));
    registry.registrySet(sources, QStringLiteral("kelo"), QStringLiteral("Adaptive Server Anywhere 8.0"));
    registry.registrySet(source, QStringLiteral("Driver"), ls_driver);
    registry.registrySet(source, QStringLiteral("Uid"), QStringLiteral("dba"));
    registry.registrySet(source, QStringLiteral("PWD"), Settings::load().databasePassword);
    registry.registrySet(source, QStringLiteral("start"), ls_start);
    registry.registrySet(source, QStringLiteral("DatabaseFile"), ls_dbfile);
    registry.registrySet(source, QStringLiteral("Debug"), QStringLiteral("no"));

    need(sqlca)->dbms = QStringLiteral("ODBC");
    sqlca->autocommit = false;
    sqlca->dbparm = QStringLiteral("ConnectString='DSN=kelo'");
    sqlca->connect(registry, requiredTables());
    hold.reset();

    if (sqlca->sqlcode == 0) {
        kelo::open(w_login);
        return;
    }
    dialogs().messagebox(QStringLiteral("提示"), QStringLiteral("数据库不存在或连接失败") + sqlca->sqlerrtext);
    // No window is open, so the program ends; scripts see the failure in the exit code.
    Application::instance().setExitCode(1);
}

int KeloApp::run()
{
    g_application = this;
    // A restart closes every window first, then the connection, then runs open again.
    const auto startUp = [this] {
        if (sqlca)
            sqlca->disconnect();
        open();
    };
    const int code = Application::instance().start([this] { create(); }, startUp, [this] { destroy(); });
    g_application = nullptr;
    return code;
}

} // namespace kelo
