#include "Platform/Imaging/ImageFileFormat.h"

namespace velotrine {

QString imageFileExtension(ImageFileFormat format)
{
    switch (format) {
    case ImageFileFormat::png:
        return QStringLiteral("png");
    case ImageFileFormat::jpg:
        return QStringLiteral("jpg");
    case ImageFileFormat::avif:
        return QStringLiteral("avif");
    case ImageFileFormat::webp:
        return QStringLiteral("webp");
    case ImageFileFormat::gif:
        return QStringLiteral("gif");
    }
    return {};
}

} // namespace velotrine
