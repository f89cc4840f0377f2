#include "Platform/Capture/Camera/CameraFormatLadder.h"

#include <array>

namespace velotrine {

namespace {

int formatRank(CameraPixelFormat format)
{
    switch (format) {
    case CameraPixelFormat::mjpeg:
        return 0;
    case CameraPixelFormat::yuyv:
        return 1;
    case CameraPixelFormat::nv12:
        return 2;
    case CameraPixelFormat::bgra:
        return 3;
    }
    return 4;
}

std::optional<CameraFormatOption> bestFormatAt(const QList<CameraFormatOption>& offered, QSize size)
{
    std::optional<CameraFormatOption> best;
    for (const CameraFormatOption& option : offered)
        if (option.size == size && (!best || formatRank(option.format) < formatRank(best->format)))
            best = option;
    return best;
}

} // namespace

std::optional<CameraFormatOption> chooseCameraFormat(const QList<CameraFormatOption>& offered)
{
    for (const QSize preset : std::array { QSize(3840, 2160), QSize(1920, 1080) })
        if (std::optional<CameraFormatOption> found = bestFormatAt(offered, preset))
            return found;
    std::optional<QSize> largest;
    for (const CameraFormatOption& option : offered) {
        const qint64 area = qint64(option.size.width()) * option.size.height();
        if (area > 0 && (!largest || area > qint64(largest->width()) * largest->height()))
            largest = option.size;
    }
    if (!largest)
        return std::nullopt;
    return bestFormatAt(offered, *largest);
}

} // namespace velotrine
