// kelo-setup: prepares a kelo installation in a folder.
#include "setup.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QStringDecoder>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Exit codes: 0 done, 1 the installation could not be made, 2 the command line is wrong.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

int usageError(const QString& text)
{
    std::fprintf(stderr, "kelo-setup: %s\n", qPrintable(text));
    return kUsage;
}

std::string readLine()
{
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// The terminal's settings while a hidden prompt runs, for the signal handler.
termios g_terminal {};
volatile std::sig_atomic_t g_echoOff = 0;
const int kEndingSignals[] = { SIGINT, SIGTERM, SIGHUP, SIGQUIT };

// Ctrl-C or a hang-up at the hidden prompt: give the terminal its echo back, then end as
// the signal would have ended the program.
void restoreTerminalAndEnd(int signal)
{
    if (g_echoOff) {
        tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal);
        const ssize_t written = write(STDERR_FILENO, "\n", 1);
        (void)written;
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Reads one line from the terminal without echoing it.
std::string promptHidden(const char* prompt)
{
    termios old {};
    const bool terminal = tcgetattr(STDIN_FILENO, &old) == 0;
    struct sigaction previous[std::size(kEndingSignals)] {};
    if (terminal) {
        g_terminal = old;
        struct sigaction restore { };
        restore.sa_handler = restoreTerminalAndEnd;
        sigemptyset(&restore.sa_mask);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
            sigaction(kEndingSignals[i], &restore, &previous[i]);
        termios silent = old;
        silent.c_lflag &= ~tcflag_t(ECHO);
        g_echoOff = 1;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    // Asked only once the echo is off and the terminal would get it back.
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    const std::string line = readLine();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
        g_echoOff = 0;
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
            sigaction(kEndingSignals[i], &previous[i], nullptr);
    }
    std::fputs("\n", stderr);
    return line;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) { }

} // namespace

int main(int argc, char** argv)
{
    // The platform's notices are not for the person running the tool.
    qInstallMessageHandler(quiet);
    // A console tool: the picture is drawn off screen, whatever display there is. Qt sees
    // no argument, so none of ours is taken for one of its own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static char fallbackName[] = "kelo-setup";
    int qtArgc = 1;
    char* qtArgv[] = { argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr };
    QGuiApplication app(qtArgc, qtArgv);
    QGuiApplication::setApplicationName(QStringLiteral("kelo-setup"));

    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString argument = utf8(QByteArrayView(argv[i]));
        if (utf8.hasError())
            return usageError(QStringLiteral("argument %1 is not valid UTF-8").arg(i));
        arguments << argument;
    }

    QCommandLineParser parser;
    // "-platform" is one unknown option, not eight short ones.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Creates kelo.db with its tables and a first user, the settings file and bj.bmp.\n"
                       "The password of the first user is read from standard input (first line) or asked\n"
                       "for at the terminal; an empty answer generates one, which is printed once.\n"
                       "Exit codes: 0 done, 1 the installation could not be made, 2 a wrong option."));
    const QCommandLineOption help(
        { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Show this help and change nothing."));
    const QCommandLineOption folder(QStringLiteral("folder"),
        QStringLiteral("Folder of the installation (default: current directory); its parent must exist."),
        QStringLiteral("DIR"));
    const QCommandLineOption user(QStringLiteral("user"),
        QStringLiteral("Name of the first user (default: admin), at most 50 bytes (a Chinese character takes 2)."),
        QStringLiteral("NAME"), QStringLiteral("admin"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Add demonstration data."));
    const QCommandLineOption force(QStringLiteral("force"),
        QStringLiteral("Replace an existing kelo.db, with all its data; refused while kelo has it open."));
    const QCommandLineOption generate(
        QStringLiteral("generate-password"), QStringLiteral("Generate the first user's password and print it once."));
    parser.addOptions({ help, folder, user, demo, force, generate });
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));
    for (const QCommandLineOption* option : { &folder, &user }) {
        const QString value = parser.value(*option);
        if (value.startsWith(QLatin1Char('-')))
            return usageError(
                QStringLiteral("--%1 needs a value, not the option %2").arg(option->names().first(), value));
    }

    kelo::setup::SetupOptions options;
    options.folder = parser.value(folder);
    options.user = parser.value(user);
    options.demo = parser.isSet(demo);
    options.force = parser.isSet(force);
    QString wrong = kelo::setup::checkUserName(options.user);
    if (wrong.isEmpty() && parser.isSet(folder))
        wrong = kelo::setup::checkFolder(options.folder);
    if (!wrong.isEmpty())
        return usageError(wrong);

    if (!parser.isSet(generate)) {
        std::string typed;
        if (!isatty(STDIN_FILENO)) {
            typed = readLine();
        } else {
            typed = promptHidden("Password for the first user (empty: generate one): ");
            if (!typed.empty() && promptHidden("Repeat the password: ") != typed) {
                std::fputs("kelo-setup: the passwords differ\n", stderr);
                return kFailed;
            }
        }
        options.password = QString::fromStdString(typed);
    }

    const kelo::setup::SetupResult result = kelo::setup::createDatabase(options);
    if (result.ok)
        std::printf("Created %s\n", qPrintable(result.databasePath));
    else
        std::fprintf(stderr, "kelo-setup: %s\n", qPrintable(result.error));
    // A database that exists holds this password even when a later step failed. It comes
    // last, set apart, so that it is not lost among other lines.
    if (!result.generatedPassword.isEmpty()) {
        std::printf("\n    Password for %s: %s\n\n", qPrintable(options.user), qPrintable(result.generatedPassword));
        std::printf("It is shown only this once. To set a new one, log in and change it under "
                    "系统管理 > 用户管理.\n");
    }
    std::fflush(stdout);
    return result.ok ? 0 : kFailed;
}
