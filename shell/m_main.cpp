/*
 * Builds the frame's menu from one table and acts on a chosen item by its name. Captions double as
 * keys: itemName puts "m_" before them, and the result ties together the table, the QAction, the
 * registered opener and the comparisons in clicked. Changing a caption therefore means changing
 * every literal and registration that uses it. The constructor wires each leaf to clicked, which
 * restarts, halts, or fetches an opener from the Application and hands it the frame.
 */
#include "m_main.h"

#include "kelo_app.h"

#include "db/transaction.h"
#include "ui/application.h"
#include "ui/handler.h"
#include "ui/window.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace kelo {

namespace {

struct GroupDef {
    const char16_t* caption;
    const char16_t* items[3];
};

const GroupDef kMenu[] = {
    { u"基础信息", { u"部门信息管理", u"职务信息管理", u"员工信息管理" } },
    { u"考勤管理", { u"考勤信息管理", u"考勤信息查询", u"考勤信息统计" } },
    { u"工资管理", { u"工资计算", u"月工资排名", u"工资表" } },
    { u"系统管理", { u"用户管理", u"重新登陆", u"退出" } },
};

QString itemName(const QString& caption) { return QStringLiteral("m_") + caption; }

} // namespace

void registerSheet(const QString& item, SheetOpener opener)
{
    Application::instance().registerSheet(item, std::move(opener));
}

QStringList m_main::sheetItems()
{
    QStringList names;
    for (const GroupDef& def : kMenu)
        for (const char16_t* text : def.items)
            names.append(itemName(QString::fromUtf16(text)));
    // Twelve leaves less these two commands, which clicked handles itself, make the ten sheet
    // items. removeOne ignores a name it does not find, so the literals must match the table
    // exactly.
    names.removeOne(QStringLiteral("m_重新登陆"));
    names.removeOne(QStringLiteral("m_退出"));
    return names;
}

m_main::m_main(Window* frame)
    : QObject(frame)
    , frame_(frame)
    , bar_(frame->menuBar())
{
    for (const GroupDef& def : kMenu) {
        const QString caption = QString::fromUtf16(def.caption);
        // The bar is the menu's parent and may delete it before this object goes, hence the
        // QPointer in Group.
        Group group { new QMenu(caption, bar_), {} };
        group.menu->setObjectName(itemName(caption));
        for (const char16_t* text : def.items) {
            const QString leaf = QString::fromUtf16(text);
            QAction* action = group.menu->addAction(leaf);
            action->setObjectName(itemName(leaf));
            // The name is captured by value, since the slot runs long after this loop's locals are
            // gone.
            connect(action, &QAction::triggered, this,
                [this, name = action->objectName()] { runHandler([&] { clicked(name); }); });
            group.items.append(action);
        }
        bar_->addMenu(group.menu);
        groups_.append(group);
    }
}

m_main::~m_main()
{
    // A menu already deleted with the bar reads as null here, and deleting null does nothing.
    for (const Group& group : groups_)
        delete group.menu.data();
}

QStringList m_main::groups() const
{
    QStringList names;
    for (const Group& group : groups_)
        if (group.menu)
            names.append(group.menu->objectName());
    return names;
}

QStringList m_main::items(const QString& groupName) const
{
    QStringList names;
    for (const Group& group : groups_) {
        // The actions belong to their menu: once it is gone, the pointers in items dangle and must
        // not be read.
        if (!group.menu || group.menu->objectName() != groupName)
            continue;
        for (const QAction* action : group.items)
            names.append(action->objectName());
    }
    return names;
}

QAction* m_main::item(const QString& name) const
{
    for (const Group& group : groups_) {
        if (!group.menu)
            continue;
        // A group's name gives the action that stands for its drop-down in the bar, not a leaf.
        if (group.menu->objectName() == name)
            return group.menu->menuAction();
        for (QAction* action : group.items)
            if (action->objectName() == name)
                return action;
    }
    return nullptr;
}

void m_main::clicked(const QString& name)
{
    if (name == QStringLiteral("m_重新登陆")) {
        // Closes every window, then the connection, then starts up again.
        Application::instance().restart();
        return;
    }
    if (name == QStringLiteral("m_退出")) {
        Application::instance().halt(0);
        return;
    }
    const SheetOpener opener = Application::instance().sheetOpener(name);
    if (opener)
        opener(frame_);
}

} // namespace kelo
