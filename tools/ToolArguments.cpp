#include "tools/ToolArguments.h"

#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/VelotrineError.h"
#include "Services/ProjectPackageStoreServices.h"

#include <QStringList>

#include <cmath>

namespace velotrine::tool {

std::optional<QSize> sizeFrom(const QString& text)
{
    const QStringList parts = text.split(u'x');
    bool okWidth = false, okHeight = false;
    const int width = parts.value(0).toInt(&okWidth);
    const int height = parts.size() == 2 ? parts[1].toInt(&okHeight) : 0;
    if (!okWidth || !okHeight || width < 1 || height < 1)
        return std::nullopt;
    return QSize(width, height);
}

std::optional<FrameArguments> frameArguments(
    const QStringList& arguments, const QString& command, const char* sizeUnit, QTextStream& err)
{
    if (arguments.size() != 3 && !(arguments.size() == 5 && arguments[3] == QLatin1String("--size"))) {
        err << "usage: velotrine-tool " << command << " PACKAGE TIME OUT.png [--size WxH]\n";
        return std::nullopt;
    }
    FrameArguments frame { arguments[0], 0, arguments[2], std::nullopt };
    bool ok = false;
    frame.seconds = arguments[1].toDouble(&ok);
    if (!ok || !std::isfinite(frame.seconds) || frame.seconds < 0) {
        err << "not a time: " << arguments[1] << " (seconds, at least 0)\n";
        return std::nullopt;
    }
    if (arguments.size() == 5) {
        frame.size = sizeFrom(arguments[4]);
        if (!frame.size) {
            err << "bad size: " << arguments[4] << " (expected WIDTHxHEIGHT in " << sizeUnit << ", each at least 1)\n";
            return std::nullopt;
        }
    }
    return frame;
}

VelotrineProject loadProject(const QString& package)
{
    // The application's media services, its repair included: a killed take then exports
    // its recording as the application shows it.
    return ProjectPackageStore::loadPackage(package, defaultProjectPackageStoreServices().media);
}

bool writeProjectDocument(const VelotrineProject& project, const QString& path, QTextStream& err)
{
    const QByteArray data = project.toDocumentData();
    const std::error_code error = writeFileAtomicallyReportingError(path, data.constData(), data.size());
    if (!error)
        return true;
    err << "cannot write " << path << ": "
        << (isDiskFullError(error) ? VelotrineError::diskFull().errorDescription() : fileWriteFailureText(path, error))
        << "\n";
    return false;
}

} // namespace velotrine::tool
