#pragma once

#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <stop_token>

namespace velotrine {

// The web-optimised copy of an exported movie: MPEG-4 with the index first, the long edge at
// most 1280 (fitted inside without cropping, centred), HEVC or H.264 at 2 to 5 Mbit/s.
namespace ExportDeliveryOptimizer {

struct Result {
    QString destination;
    std::int64_t originalBytes = 0; // 0 when unreadable
    std::int64_t optimizedBytes = 0;
};

// Sides at least 2; within the edge only made even, else scaled to it (halves away from zero)
// and made even.
QSize scaledDeliverySize(std::int64_t width, std::int64_t height, int maxLongEdge);

// width × height × 2.8 bit/s, held to 2...5 Mbit/s.
std::int64_t deliveryBitRate(std::int64_t width, std::int64_t height);

// Writes `destination` (an older copy there is removed first). Four attempts in order, each
// owning a quarter of the progress: HEVC then H.264 at the delivery bit rate, then HEVC
// (kept only when smaller than the source) and H.264 at the encoders' own rate. An attempt
// whose copy is shorter than the source (by more than a frame) is rejected, so a copy is never
// cut short and reported as done. Runs on the calling thread (a worker). Throws
// VelotrineError::exportFailed: "The exported video is not ready to optimize yet." (the source
// cannot be read), "The exported video has no video track to optimize.", or the last
// attempt's reason ("This computer cannot create the web-optimized copy." when there is none);
// cancelled when `stop` is requested. A failed attempt leaves no file at the destination.
Result transcode(const QString& source, const QString& destination, const std::function<void(double)>& progress,
    std::stop_token stop = {});

} // namespace ExportDeliveryOptimizer

} // namespace velotrine
