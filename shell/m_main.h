#pragma once
// The frame's menu bar: four groups of three items. Ten items open a function window as
// a sheet of the frame; the windows register their openers with registerSheet.
#include "ui/application.h"

#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;

namespace kelo {

// Gives the sheet item named `item` (e.g. "m_部门信息管理") its window, in the
// application object's registrations (Application::registerSheet); a null opener
// takes it away. An item without an opener does nothing when chosen.
void registerSheet(const QString& item, SheetOpener opener);

class m_main : public QObject {
    Q_OBJECT
public:
    // The ten items that open a window as a sheet, in menu order.
    static QStringList sheetItems();

    // Builds the menu into the frame's menu bar.
    explicit m_main(Window* frame);
    ~m_main() override;

    // Item names ("m_" + caption) of the bar, in order, and of one group's drop-down.
    QStringList groups() const;
    QStringList items(const QString& group) const;
    QAction* item(const QString& name) const; // null when there is none
    QMenuBar* bar() const { return bar_.data(); }

    // The clicked event of a leaf item.
    void clicked(const QString& name);

private:
    struct Group {
        QPointer<QMenu> menu;
        QList<QAction*> items;
    };
    Window* frame_;
    QPointer<QMenuBar> bar_;
    QList<Group> groups_;
};

} // namespace kelo
