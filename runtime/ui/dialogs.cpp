/*
 * Shows message boxes and the file-save dialog through one exchangeable Dialogs object, with a Qt
 * and a scripted implementation. Callers reach the installed object through dialogs(), setDialogs
 * swaps it, and current() owns it. The Qt message box answers with the chosen button's place in
 * buttonList, so that list fixes the numbers callers see. Both save functions clear the two names
 * first and fill them only when they return 1.
 */
#include "dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace kelo {
namespace {

// The order is part of the result: messagebox returns index + 1, so Cancel is 3 in YesNoCancel but
// 2 in OKCancel. Reordering a list changes the answers callers get.
QList<QMessageBox::StandardButton> buttonList(Buttons b)
{
    switch (b) {
    case Buttons::OK:
        return { QMessageBox::Ok };
    case Buttons::OKCancel:
        return { QMessageBox::Ok, QMessageBox::Cancel };
    case Buttons::YesNo:
        return { QMessageBox::Yes, QMessageBox::No };
    case Buttons::YesNoCancel:
        return { QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel };
    case Buttons::RetryCancel:
        return { QMessageBox::Retry, QMessageBox::Cancel };
    case Buttons::AbortRetryIgnore:
        return { QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore };
    }
    return { QMessageBox::Ok };
}

QString buttonText(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Ok:
        return QStringLiteral("确定");
    case QMessageBox::Cancel:
        return QStringLiteral("取消");
    case QMessageBox::Yes:
        return QStringLiteral("是");
    case QMessageBox::No:
        return QStringLiteral("否");
    case QMessageBox::Retry:
        return QStringLiteral("重试");
    case QMessageBox::Abort:
        return QStringLiteral("中止");
    case QMessageBox::Ignore:
        return QStringLiteral("忽略");
    default:
        return QString();
    }
}

QMessageBox::Icon qtIcon(Icon i)
{
    switch (i) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::StopSign:
        return QMessageBox::Critical;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// "desc,pattern,desc,pattern" -> "desc;;desc"; the descriptions carry their own patterns.
QString qtFilter(const QString& filter)
{
    // Descriptions and patterns are taken in pairs: "Logs,*.log;*.txt" becomes "Logs (*.log
    // *.txt)", because Qt wants the patterns in brackets, separated by spaces. A description that
    // already holds a bracket is used as it stands and its pattern is dropped.
    const QStringList parts = filter.split(QLatin1Char(','));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString desc = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        if (desc.contains(QLatin1Char('(')))
            out << desc;
        else
            out << QStringLiteral("%1 (%2)").arg(desc, QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' ')));
    }
    // An odd number of parts leaves a last description without a pattern; it is passed on alone
    // unless blank.
    if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty())
        out << parts.last().trimmed();
    return out.join(QStringLiteral(";;"));
}

// The window a dialog sits over: the active one, if it is on screen.
QWidget* dialogParent()
{
    QWidget* w = QApplication::activeWindow();
    return w && w->isVisible() ? w : nullptr;
}

// Holds no state, so current() and setDialogs can make a new one whenever they need it.
class QtDialogs : public Dialogs {
public:
    int messagebox(const QString& title, const QString& text, Icon icon, Buttons buttons, int defaultButton) override
    {
        // On the heap behind a guard: the parent may go while the box is open.
        QPointer<QMessageBox> box = new QMessageBox(qtIcon(icon), title, text, QMessageBox::NoButton, dialogParent());
        const auto list = buttonList(buttons);
        QList<QAbstractButton*> made;
        for (auto b : list) {
            QAbstractButton* button = box->addButton(b);
            button->setText(buttonText(b)); // no Qt translations are installed: name them ourselves
            made << button;
        }
        // Button numbers count from 1 and the list from 0. A number out of range sets no default
        // here and leaves the choice to Qt.
        if (defaultButton >= 1 && defaultButton <= made.size())
            box->setDefaultButton(static_cast<QPushButton*>(made[defaultButton - 1]));
        // Pressing Escape or closing the window then counts as choosing Cancel.
        if (list.contains(QMessageBox::Cancel))
            box->setEscapeButton(made[list.indexOf(QMessageBox::Cancel)]);
        box->exec();
        // If the box was destroyed along with its parent, the guard is null: the index becomes -1
        // and the delete below does nothing. The fallback then answers 3 for YesNoCancel and 2 for
        // YesNo.
        const int idx = box ? made.indexOf(box->clickedButton()) : -1;
        delete box;
        if (idx >= 0)
            return idx + 1;
        // Closed without a button: the escape answer if any, otherwise the last button.
        return list.contains(QMessageBox::Cancel) ? list.indexOf(QMessageBox::Cancel) + 1
                                                  : static_cast<int>(list.size());
    }

    int getfilesavename(const QString& title, QString& pathname, QString& filename, const QString& extension,
        const QString& filter) override
    {
        // Cleared before the dialog opens, so a cancel leaves both empty whatever the caller
        // passed in.
        pathname.clear();
        filename.clear();
        QString chosen = QFileDialog::getSaveFileName(dialogParent(), title, QString(), qtFilter(filter));
        if (chosen.isEmpty())
            return 0;
        QFileInfo fi(chosen);
        if (fi.suffix().isEmpty() && !extension.isEmpty())
            chosen += QLatin1Char('.') + extension;
        pathname = chosen;
        filename = QFileInfo(chosen).fileName();
        return 1;
    }
};

// Returns a reference to the owning pointer itself, which is what lets setDialogs replace the
// object. The Qt implementation is created on the first call.
std::shared_ptr<Dialogs>& current()
{
    static std::shared_ptr<Dialogs> d = std::make_shared<QtDialogs>();
    return d;
}

} // namespace

// The reference is borrowed: once setDialogs has replaced the object, it stays valid only while
// some shared_ptr, such as the one returned there, still holds it.
Dialogs& dialogs() { return *current(); }

std::shared_ptr<Dialogs> setDialogs(std::shared_ptr<Dialogs> d)
{
    // Copied before the assignment, which would otherwise drop this owner of the old object.
    // Passing the result back to setDialogs reinstalls it.
    auto previous = current();
    current() = d ? std::move(d) : std::make_shared<QtDialogs>();
    return previous;
}

int ScriptedDialogs::messagebox(
    const QString& title, const QString& text, Icon icon, Buttons buttons, int defaultButton)
{
    // Recorded before the queue is looked at, so calls answered by default are listed too. A
    // queued answer is returned unchecked and must be a number that fits `buttons`.
    messages.append({ title, text, icon, buttons, defaultButton });
    if (answers.isEmpty())
        return defaultButton;
    return answers.takeFirst();
}

int ScriptedDialogs::getfilesavename(
    const QString& title, QString& pathname, QString& filename, const QString& extension, const QString& filter)
{
    saves.append({ title, extension, filter });
    pathname.clear();
    filename.clear();
    if (savePaths.isEmpty())
        return 0;
    // An empty entry is used up like any other, so a cancel can be scripted between two saves:
    // "a.txt", "", "b.txt".
    QString path = savePaths.takeFirst();
    if (path.isEmpty())
        return 0;
    // A suffix already in the path wins; "report" with extension "psr" becomes "report.psr". The
    // extension is given without its dot.
    if (QFileInfo(path).suffix().isEmpty() && !extension.isEmpty())
        path += QLatin1Char('.') + extension;
    pathname = path;
    filename = QFileInfo(path).fileName();
    return 1;
}

} // namespace kelo
