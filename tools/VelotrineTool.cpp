#include "Platform/Media/ExportHeap.h"
#include "tools/ToolCommands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void printCommands(QTextStream& stream)
{
    stream << "usage: velotrine-tool COMMAND [ARGS...]\ncommands:\n";
    for (const auto& command : velotrine::tool::commands())
        stream << "  " << command.usage << "\n";
    stream << "  --help (this list; COMMAND --help shows one command's usage)\n";
}

bool asksForHelp(const QString& argument)
{
    return argument == QLatin1String("--help") || argument == QLatin1String("-h") || argument == QLatin1String("help");
}

} // namespace

// velotrine-tool COMMAND ARGS...: the command-line entry to the real engine for tests
// and benchmarks.
int main(int argc, char** argv)
{
    velotrine::ExportHeap::limitArenas();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only the commands that draw widgets get a widget application: engines such as the
    // webcam preview make no windows without one.
    const bool widgets = argc > 1
        && (std::strcmp(argv[1], "design-gallery") == 0 || std::strcmp(argv[1], "export-sheet-gallery") == 0
            || std::strcmp(argv[1], "editor-shot") == 0 || std::strcmp(argv[1], "library-shots") == 0
            || std::strcmp(argv[1], "media-previews") == 0 || std::strcmp(argv[1], "preview-frame") == 0
            || std::strcmp(argv[1], "picker-gallery") == 0 || std::strcmp(argv[1], "inspector-gallery") == 0
            || std::strcmp(argv[1], "timeline-shot") == 0 || std::strcmp(argv[1], "framing-gallery") == 0
            || std::strcmp(argv[1], "settings-shots") == 0 || std::strcmp(argv[1], "effects-gallery") == 0
            || std::strcmp(argv[1], "voiceover-sheet-gallery") == 0 || std::strcmp(argv[1], "captions-gallery") == 0);
    const std::unique_ptr<QGuiApplication> app(
        widgets ? new QApplication(argc, argv) : new QGuiApplication(argc, argv));
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.isEmpty()) {
        printCommands(err);
        return 2;
    }
    const QString name = arguments.takeFirst();
    if (asksForHelp(name)) {
        printCommands(out);
        return 0;
    }
    for (const auto& command : velotrine::tool::commands()) {
        if (command.name != name)
            continue;
        if (arguments.size() == 1 && asksForHelp(arguments.first())) {
            out << velotrine::tool::usageLine(command.name);
            return 0;
        }
        return command.run(arguments, out, err);
    }
    err << "unknown command: " << name << "\n";
    printCommands(err);
    return 2;
}
