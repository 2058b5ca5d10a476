/*
 * Checks both kinds of dialogs behind dialogs(): the scripted ones, which answer from queues and
 * record their calls, and the Qt ones, which show real windows. setDialogs() chooses between them
 * for the whole program, so a test that installs scripted dialogs has to undo it. For the Qt ones
 * a timer is set up before the blocking call; it finds the modal window, reads it and closes it,
 * which lets the call return.
 */
#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace kelo;

namespace {

// Runs `probe` on the first modal widget once it shows.
void whenModal(std::function<void(QWidget*)> probe)
{
    // A modal dialog blocks its caller but runs an event loop of its own, and the timer fires
    // inside that loop. This is why whenModal() has to be called before the dialog is opened.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, probe] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // Stopped before the probe runs, so that one call serves one dialog even if the probe
            // processes events. deleteLater() is needed because the timer is still emitting its
            // signal here.
            timer->stop();
            timer->deleteLater();
            probe(w);
        }
    });
    timer->start(10);
}

struct Restore {
    // A destructor also runs when an ASSERT leaves the test early, so the Qt dialogs come back in
    // that case too.
    ~Restore() { setDialogs(nullptr); }
};

} // namespace

TEST(ScriptedDialogs, AnswersFromQueueThenDefaultAndRecords)
{
    auto scripted = std::make_shared<ScriptedDialogs>();
    Restore restore;
    setDialogs(scripted);
    // One queued answer for three calls. The first returns 2 from the queue although its default
    // is 1; the queue is then empty, and the others return their default buttons, 2 and 1.
    scripted->answers = { 2 };
    EXPECT_EQ(dialogs().messagebox("提示", "删除吗?", Icon::Question, Buttons::YesNo, 1), 2);
    EXPECT_EQ(dialogs().messagebox("提示", "再删?", Icon::Question, Buttons::YesNo, 2), 2);
    EXPECT_EQ(dialogs().messagebox("提示", "好"), 1);
    ASSERT_EQ(scripted->messages.size(), 3);
    EXPECT_EQ(scripted->messages[0].title, "提示");
    EXPECT_EQ(scripted->messages[0].text, "删除吗?");
    EXPECT_EQ(scripted->messages[0].icon, Icon::Question);
    EXPECT_EQ(scripted->messages[0].buttons, Buttons::YesNo);
    EXPECT_EQ(scripted->messages[1].defaultButton, 2);
    EXPECT_EQ(scripted->messages[2].buttons, Buttons::OK);
}

TEST(ScriptedDialogs, SavePathsGiveNameCancelAndEmptyQueue)
{
    ScriptedDialogs d;
    // A path without an extension gets the one asked for, so list becomes list.psr, while x.txt
    // keeps its own. An empty entry means cancelled, and so does the fourth call, which finds the
    // queue empty.
    d.savePaths = { "/tmp/a/list", "", "/tmp/b/x.txt" };
    struct Case {
        int rc;
        QString path, file;
    } cases[] = { { 1, "/tmp/a/list.psr", "list.psr" }, { 0, "", "" }, { 1, "/tmp/b/x.txt", "x.txt" }, { 0, "", "" } };
    for (const Case& c : cases) {
        // Filled beforehand to show that a cancelled call empties both names and does not leave
        // them as they were.
        QString path = "old", file = "old";
        EXPECT_EQ(d.getfilesavename("导出", path, file, "psr", "PSR(*.psr),*.psr"), c.rc);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(file, c.file);
    }
    // The two cancelled calls are recorded as well.
    ASSERT_EQ(d.saves.size(), 4);
    EXPECT_EQ(d.saves[0].title, "导出");
    EXPECT_EQ(d.saves[0].extension, "psr");
    EXPECT_EQ(d.saves[0].filter, "PSR(*.psr),*.psr");
}

TEST(Dialogs, SetDialogsReturnsPreviousAndNullRestoresQt)
{
    auto a = std::make_shared<ScriptedDialogs>();
    auto first = setDialogs(a);
    EXPECT_EQ(&dialogs(), a.get());
    auto back = setDialogs(nullptr);
    EXPECT_EQ(back.get(), a.get());
    // Null does not leave the program without dialogs: dialogs() still returns an object, and it
    // is no longer a scripted one.
    EXPECT_EQ(dynamic_cast<ScriptedDialogs*>(&dialogs()), nullptr);
    (void)first;
}

TEST(QtDialogs, MessageBoxShowsTitleTextAndPreselectsDefault)
{
    struct Case {
        Buttons buttons;
        int defaultButton;
        QMessageBox::StandardButton expected;
        QStringList captions;
    } cases[] = { { Buttons::YesNo, 2, QMessageBox::No, { "是", "否" } },
        { Buttons::YesNo, 1, QMessageBox::Yes, { "是", "否" } }, { Buttons::OK, 1, QMessageBox::Ok, { "确定" } } };
    for (const Case& c : cases) {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool defaultOk = false;
        QStringList captions;
        whenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            defaultOk = box->defaultButton() == box->button(c.expected);
            for (QAbstractButton* b : box->buttons())
                captions << b->text();
            // Must come last, as the click closes the box and lets messagebox() return. The result
            // is the button's position counted from 1, so No in a YesNo box gives 2.
            box->defaultButton()->click();
        });
        const int rc = dialogs().messagebox("提示", "数据库不存在", Icon::Exclamation, c.buttons, c.defaultButton);
        EXPECT_EQ(rc, c.defaultButton);
        EXPECT_EQ(title, "提示");
        EXPECT_EQ(text, "数据库不存在");
        EXPECT_EQ(icon, QMessageBox::Warning);
        EXPECT_TRUE(defaultOk);
        // Sorted on both sides, because the order of the buttons in a message box depends on the
        // platform.
        captions.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(captions, expected);
    }
}

TEST(QtDialogs, SaveDialogConvertsFilterAndAppendsExtension)
{
    QTemporaryDir dir;
    QStringList filters;
    whenModal([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(fd, nullptr);
        filters = fd->nameFilters();
        // Chooses a name without an extension, so the .psr in the result has to come from the
        // "psr" argument.
        fd->selectFile(dir.filePath("report"));
        // Called by name through the meta-object, since accept() is protected in QFileDialog.
        QMetaObject::invokeMethod(fd, "accept");
    });
    QString path, file;
    const int rc
        = dialogs().getfilesavename("选择文件", path, file, "psr", "PSR报表文件(*.psr),*.psr,文本文件(*.txt),*.txt");
    EXPECT_EQ(rc, 1);
    // The filter argument lists descriptions and patterns in turn, separated by commas. Its four
    // parts become two Qt filters.
    EXPECT_EQ(filters, QStringList({ "PSR报表文件(*.psr)", "文本文件(*.txt)" }));
    EXPECT_EQ(path, dir.filePath("report.psr"));
    EXPECT_EQ(file, "report.psr");
}

TEST(QtDialogs, SaveDialogCancelledGivesZeroAndEmptyNames)
{
    whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    // Starts with non-empty names, so the checks below prove that cancelling clears them.
    QString path = "x", file = "y";
    EXPECT_EQ(dialogs().getfilesavename("选择文件", path, file, "txt", "文本文件(*.txt),*.txt"), 0);
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(file.isEmpty());
}
