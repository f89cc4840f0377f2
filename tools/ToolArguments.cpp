#include "tools/ToolArguments.h"

#include "Core/Persistence/ProjectPackageStore.h"
#include "Platform/Media/FFmpegMediaProbe.h"

#include <QStringList>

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

VelotrineProject loadProject(const QString& package)
{
    PackageMediaServices media;
    media.probe = std::make_shared<FFmpegMediaProbe>();
    return ProjectPackageStore::loadPackage(package, media);
}

} // namespace velotrine::tool
