#pragma once
// Every message box and the file-save dialog go through one Dialogs object, so tests
// can swap in a scripted double that answers and records each call.
#include <QList>
#include <QString>
#include <memory>

namespace kelo {

enum class Icon { Information, StopSign, Exclamation, Question, None };
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Returns the number of the button chosen, counting from 1 (Yes = 1, No = 2; OK = 1).
    // `defaultButton` is the number of the preselected button.
    virtual int messagebox(const QString& title, const QString& text, Icon icon = Icon::Information,
        Buttons buttons = Buttons::OK, int defaultButton = 1)
        = 0;
    // The file-save dialog. `filter` lists description,pattern pairs separated by commas
    // ("PSR报表文件(*.psr),*.psr,文本文件(*.txt),*.txt"). Returns 1 with `pathname` (the full
    // path) and `filename` (its last component) set, 0 when cancelled (both empty), -1 on error.
    virtual int getfilesavename(
        const QString& title, QString& pathname, QString& filename, const QString& extension, const QString& filter)
        = 0;
};

// The Dialogs in use (a Qt implementation unless a test replaced it).
Dialogs& dialogs();
// Replaces the Dialogs in use; returns the previous one. Passing null restores the Qt one.
std::shared_ptr<Dialogs> setDialogs(std::shared_ptr<Dialogs> d);

// The scripted test double: answers from queues, records every call.
class ScriptedDialogs : public Dialogs {
public:
    struct MessageCall {
        QString title, text;
        Icon icon;
        Buttons buttons;
        int defaultButton;
    };
    struct SaveCall {
        QString title, extension, filter;
    };

    QList<int> answers; // popped per messagebox; empty = defaultButton
    QList<QString> savePaths; // popped per getfilesavename; "" = cancelled
    QList<MessageCall> messages;
    QList<SaveCall> saves;

    int messagebox(const QString& title, const QString& text, Icon icon, Buttons buttons, int defaultButton) override;
    int getfilesavename(const QString& title, QString& pathname, QString& filename, const QString& extension,
        const QString& filter) override;
};

} // namespace kelo
