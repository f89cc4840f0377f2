#include "App/LaunchRequest.h"

#include "App/ProductIdentity.h"

#include <QDir>
#include <QUrl>

namespace velotrine {

namespace {

// A path given on the command line, or the local file of a file:// URL; other URLs stay as
// they are and are refused when opened.
QString launchPath(const QString& argument, const QString& workingFolder)
{
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(argument);
        return url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : argument;
    }
    if (argument.contains(QLatin1String("://")))
        return argument;
    return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(argument));
}

} // namespace

LaunchRequest LaunchRequest::parse(const QStringList& arguments, const QString& workingFolder)
{
    LaunchRequest request;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (!optionsEnded && argument.startsWith(u'-') && argument.size() > 1) {
            if (argument == QLatin1String("--")) {
                optionsEnded = true;
            } else if (argument == QLatin1String("--record")) {
                request.showRecordBar = true;
            } else if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
                return { Action::printVersion, {}, false, {} };
            } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
                return { Action::printHelp, {}, false, {} };
            } else {
                return { Action::usageError, {}, false, QStringLiteral("unknown option “%1”").arg(argument) };
            }
            continue;
        }
        if (argument.isEmpty())
            continue;
        request.packageURLs.append(launchPath(argument, workingFolder));
    }
    return request;
}

LaunchRequest LaunchRequest::parseEarly(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--")
            break;
        if (argument == "--version" || argument == "-v")
            return { Action::printVersion, {}, false, {} };
        if (argument == "--help" || argument == "-h")
            return { Action::printHelp, {}, false, {} };
    }
    return {};
}

QString LaunchRequest::versionText()
{
    return QStringLiteral("%1 %2").arg(QLatin1String(ProductIdentity::kDisplayName), QStringLiteral(VELOTRINE_VERSION));
}

QString LaunchRequest::helpText()
{
    return QStringLiteral("Usage: velotrine [--record] [PROJECT.zephyrcut...]\n"
                          "%1: record the screen and make a polished video of it.\n"
                          "\n"
                          "  PROJECT.zephyrcut  open the project (its folder, or the project.json in it)\n"
                          "  --record           show the record bar\n"
                          "  --version, -v      print the version\n"
                          "  --help, -h         print this help\n"
                          "\n"
                          "With %1 already running, the projects open there.\n")
        .arg(QLatin1String(ProductIdentity::kDisplayName));
}

} // namespace velotrine
