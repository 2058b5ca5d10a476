// kelo-setup: prepares a kelo installation in a folder.
#include "setup.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

std::string readLine()
{
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// Reads one line from the terminal without echoing it.
std::string promptHidden(const char* prompt)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    termios old {};
    const bool terminal = tcgetattr(STDIN_FILENO, &old) == 0;
    if (terminal) {
        termios silent = old;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    const std::string line = readLine();
    if (terminal)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    std::fputs("\n", stderr);
    return line;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) { }

} // namespace

int main(int argc, char** argv)
{
    // The platform's notices are not for the person running the tool.
    qInstallMessageHandler(quiet);
    // A console tool: the picture is drawn off screen, whatever display there is.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("kelo-setup"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates kelo.db with its tables and a first user, the settings file and bj.bmp.\n"
                       "The password of the first user is read from standard input (first line) or asked\n"
                       "for at the terminal; an empty answer generates one, which is printed once."));
    parser.addHelpOption();
    const QCommandLineOption folder(QStringLiteral("folder"),
        QStringLiteral("Folder of the installation (default: current directory)."), QStringLiteral("DIR"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Name of the first user (default: admin)."),
        QStringLiteral("NAME"), QStringLiteral("admin"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Add demonstration data."));
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Replace an existing kelo.db."));
    const QCommandLineOption generate(
        QStringLiteral("generate-password"), QStringLiteral("Generate the first user's password and print it once."));
    parser.addOptions({ folder, user, demo, force, generate });
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "kelo-setup: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "kelo-setup: unexpected argument %s\n", qPrintable(parser.positionalArguments().first()));
        return 2;
    }

    kelo::setup::SetupOptions options;
    options.folder = parser.value(folder);
    options.user = parser.value(user);
    options.demo = parser.isSet(demo);
    options.force = parser.isSet(force);

    if (!parser.isSet(generate)) {
        std::string typed;
        if (!isatty(STDIN_FILENO)) {
            typed = readLine();
        } else {
            typed = promptHidden("Password for the first user (empty: generate one): ");
            if (!typed.empty() && promptHidden("Repeat the password: ") != typed) {
                std::fputs("kelo-setup: the passwords differ\n", stderr);
                return 1;
            }
        }
        options.password = QString::fromStdString(typed);
    }

    const kelo::setup::SetupResult result = kelo::setup::createDatabase(options);
    // A database that exists holds this password even when a later step failed.
    if (!result.generatedPassword.isEmpty())
        std::printf("Password for %s: %s\n", qPrintable(options.user), qPrintable(result.generatedPassword));
    if (!result.ok) {
        std::fprintf(stderr, "kelo-setup: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("Created %s\n", qPrintable(result.databasePath));
    return 0;
}
