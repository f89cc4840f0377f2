#include "tools/ProxyCoverCommands.h"

#include "App/UserErrorText.h"
#include "Core/Media/MediaImportService.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/ExportCoverServices.h"
#include "Platform/Media/ProxyGenerator.h"
#include "Services/ProjectPackageStoreServices.h"

#include <QDir>
#include <QFileInfo>

namespace velotrine::tool {

namespace {

VelotrineProject loadWithStoreServices(const QString& package)
{
    return ProjectPackageStore::loadPackage(package, defaultProjectPackageStoreServices().media);
}

QString relative(const QString& package, const QString& path)
{
    return QDir(QFileInfo(package).canonicalFilePath()).relativeFilePath(QFileInfo(path).canonicalFilePath());
}

template <typename Body> int reportingFailures(QTextStream& err, Body body)
{
    try {
        body();
        return 0;
    } catch (const VelotrineError& error) {
        err << error.errorDescription() << "\n";
    } catch (const std::exception& error) {
        err << userErrorText(error) << "\n";
    }
    return 1;
}

} // namespace

int runProxy(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    int edge = 720;
    if (arguments.size() == 3 && arguments[1] == u"--edge") {
        bool ok = false;
        edge = arguments[2].toInt(&ok);
        if (!ok) {
            err << "not an edge: " << arguments[2] << "\n";
            return 2;
        }
    } else if (arguments.size() != 1) {
        err << "usage: velotrine-tool proxy PACKAGE [--edge N]\n";
        return 2;
    }
    const QString package = arguments[0];
    return reportingFailures(err, [&] {
        const VelotrineProject project = loadWithStoreServices(package);
        const ProxyGenerator generator;
        const std::optional<MediaReference> screen = project.screenCaptureMedia();
        const QString screenPath = screen ? screen->relativePath : QStringLiteral("Media/screen.mov");
        if (generator.ensureScreenProxy(package, screenPath, edge))
            out << relative(package, ProxyGenerator::resolvedProxyURL(package, edge)) << "\n";
        else
            out << screenPath << ": no proxy (missing, small or with alpha)\n";
        for (const MediaReference& media : project.media) {
            if (!media.relativePath.startsWith(u"Media/Imported/")
                || MediaImportService::classify(media.relativePath) != MediaImportService::Kind::video)
                continue;
            if (const std::optional<QString> proxy = generator.ensureMediaProxy(package, media.relativePath, edge))
                out << relative(package, *proxy) << "\n";
            else
                out << media.relativePath << ": no proxy (missing, small or with alpha)\n";
        }
    });
}

int runCover(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 1) {
        err << "usage: velotrine-tool cover PACKAGE\n";
        return 2;
    }
    const QString package = arguments[0];
    return reportingFailures(err, [&] {
        const VelotrineProject project = loadWithStoreServices(package);
        out << relative(package,
            ProjectCoverService::ensureCover(
                package, project, ProjectCoverService::kCoverPixelSize, exportCoverServices()))
            << "\n";
    });
}

} // namespace velotrine::tool
