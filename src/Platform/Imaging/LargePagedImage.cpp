#include "Platform/Imaging/LargePagedImage.h"

#include "Core/Utilities/LargePages.h"

#include <QColorSpace>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace velotrine {

QImage largePagedImage(QSize size, QImage::Format format)
{
    if (size.isEmpty() || QImage::toPixelFormat(format).bitsPerPixel() != 32)
        return {};
    const qsizetype rowBytes = qsizetype(size.width()) * 4;
    if (qsizetype(size.height()) > std::numeric_limits<int>::max() / rowBytes)
        return {};
    void* data = allocateLargePaged(std::size_t(rowBytes) * std::size_t(size.height()));
    if (!data)
        return {};
    return QImage(
        static_cast<uchar*>(data), size.width(), size.height(), rowBytes, format, [](void* held) { std::free(held); },
        data);
}

QImage largePagedCopy(const QImage& image)
{
    if (image.depth() != 32)
        return image.copy();
    QImage copy = largePagedImage(image.size(), image.format());
    if (copy.isNull())
        return {};
    const std::size_t rowBytes = std::size_t(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(copy.scanLine(y), image.constScanLine(y), rowBytes);
    copy.setDevicePixelRatio(image.devicePixelRatio());
    copy.setColorSpace(image.colorSpace());
    return copy;
}

} // namespace velotrine
