#include "tools/ToolCommands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

// velotrine-tool COMMAND ARGS...: the command-line entry to the real engine for tests
// and benchmarks.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.isEmpty()) {
        err << "usage: velotrine-tool COMMAND [ARGS...]\ncommands:\n";
        for (const auto& command : velotrine::tool::commands())
            err << "  " << command.usage << "\n";
        return 2;
    }
    const QString name = arguments.takeFirst();
    for (const auto& command : velotrine::tool::commands()) {
        if (command.name == name)
            return command.run(arguments, out, err);
    }
    err << "unknown command: " << name << "\n";
    return 2;
}
