#include "tools/TimelineCacheCommands.h"

#include "App/UserErrorText.h"
#include "Core/Media/ProjectTimelineCacheStore.h"

#include <QFileInfo>

namespace velotrine::tool {

namespace {

void printSizes(const QString& package, const char* when, QTextStream& out)
{
    out << when << ": Cache/Timeline "
        << ProjectTimelineCacheStore::directorySize(ProjectTimelineCacheStore::timelineFolder(package))
        << " bytes, Proxies "
        << ProjectTimelineCacheStore::directorySize(ProjectTimelineCacheStore::proxiesFolder(package)) << " bytes\n";
}

} // namespace

int runTimelineCache(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const char* usage = "usage: velotrine-tool timeline-cache PACKAGE [--prune BYTES] [--clear]\n";
    if (arguments.isEmpty()) {
        err << usage;
        return 2;
    }
    const QString package = arguments[0];
    std::optional<qint64> prune;
    bool clear = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == u"--clear") {
            clear = true;
        } else if (arguments[i] == u"--prune" && i + 1 < arguments.size()) {
            bool ok = false;
            prune = arguments[++i].toLongLong(&ok);
            if (!ok || *prune < 0) {
                err << "not a byte count: " << arguments[i] << "\n";
                return 2;
            }
        } else {
            err << usage;
            return 2;
        }
    }
    if (!QFileInfo(package).isDir()) {
        err << "not a package folder: " << package << "\n";
        return 1;
    }
    printSizes(package, "before", out);
    if (prune)
        ProjectTimelineCacheStore::prune(package, *prune);
    if (clear) {
        try {
            ProjectTimelineCacheStore::clearReproducibleCache(package);
        } catch (const std::exception& error) {
            err << userErrorText(error) << "\n";
            return 1;
        }
    }
    printSizes(package, "after", out);
    return 0;
}

int runClearCaches(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 1) {
        err << "usage: velotrine-tool clear-caches ROOT\n";
        return 2;
    }
    if (!QFileInfo(arguments[0]).isDir()) {
        err << "not a folder: " << arguments[0] << "\n";
        return 1;
    }
    ProjectTimelineCacheStore::clearAllReproducibleCaches(arguments[0]);
    out << "cleared the rebuildable caches below " << arguments[0] << "\n";
    return 0;
}

} // namespace velotrine::tool
