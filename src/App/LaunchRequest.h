#pragma once

#include <QString>
#include <QStringList>

namespace velotrine {

// What one start of `velotrine` asks for: `velotrine [--record] [PACKAGE...]`, `--version` or
// `--help`. Packages are paths (or file:// URLs, as file managers may hand them) made absolute
// against the folder the command ran in, so a running copy can open them wherever it runs.
// Nothing here touches the disk: whether a path is a package is checked where it is opened.
struct LaunchRequest {
    enum class Action { run, printVersion, printHelp, usageError };

    Action action = Action::run;
    QStringList packageURLs;
    bool showRecordBar = false;
    QString usageError; // usageError only: what was wrong, one line

    bool operator==(const LaunchRequest&) const = default;

    // `arguments` without the program's own name, Qt's options already taken out.
    static LaunchRequest parse(const QStringList& arguments, const QString& workingFolder);
    // The same for `--version` and `--help` alone, read before the application object exists
    // (they must work without a display); everything else gives `run` with nothing asked.
    static LaunchRequest parseEarly(int argc, const char* const* argv);

    // "Zephyrcut 0.1".
    static QString versionText();
    static QString helpText();
};

} // namespace velotrine
