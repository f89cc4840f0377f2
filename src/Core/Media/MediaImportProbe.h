#pragma once

#include "Core/Media/MediaImportService.h"
#include "Core/Models/MediaReference.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

namespace velotrine {

class MediaProbe;

// Measuring imported media. Never throws: what cannot be measured is left empty. Blocks
// while the file is read; any thread (the probe must be thread-safe, as MediaProbe is).
namespace MediaImportService {

struct MediaMeasurement {
    std::optional<double> duration; // seconds
    std::optional<std::int64_t> width; // pixels, as shown
    std::optional<std::int64_t> height;
    bool operator==(const MediaMeasurement&) const = default;
};

// Images: the reader's size without decoding (an SVG its default size), none when
// unreadable, always 3 s. Video and audio: the container's duration (none when absent or
// not finite) raised to at least 0.05 s; audio has no size; video takes the first frame's
// shown size when it is at least 2×2, else the track's size through its display matrix.
MediaMeasurement probe(const QString& path, Kind kind, const MediaProbe& mediaProbe);

// The shown size of the first frame, at most 4096×4096; nothing below 2 pixels a side.
std::optional<QSize> orientedVideoDimensions(const QString& path, const MediaProbe& mediaProbe);

// The reference with a missing or unusable (below 2) width or height, or a missing
// duration, filled in by measuring its file (at its path in the package, or under "Media/"
// when that is missing). Unchanged when nothing is missing or there is no such file.
MediaReference refreshDimensions(MediaReference media, const QString& packageURL, const MediaProbe& mediaProbe);

} // namespace MediaImportService

} // namespace velotrine
