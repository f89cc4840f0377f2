#pragma once

#include <QString>

#include <optional>

namespace velotrine {

// Writes the sound of a video as an M4A file. Any thread; one call per file.
namespace AudioTrackExtractor {

// Writes the first audio track of `source` (opened as a plain local file only) to
// `destination`: AAC is copied packet by packet, any other codec is decoded and encoded to
// AAC. The file appears at `destination` only once complete, written beside it first under
// a temporary name the package janitor never registers, so a failure keeps an earlier file
// and leaves no partial one. Two runs for one destination may overlap; the later to finish
// wins. Throws VelotrineError::commandValidation "This video has no embedded audio track."
// or "Could not prepare audio extraction.", and VelotrineError::exportFailed when writing
// fails.
//
// With `range` (seconds on the track's timeline) only that part is written, decoded and
// encoded sample-exact; a range past the end of the sound ends with the sound.
struct TimeRange {
    double startSeconds = 0;
    double endSeconds = 0;
};
void extract(const QString& source, const QString& destination, std::optional<TimeRange> range = std::nullopt);

} // namespace AudioTrackExtractor

} // namespace velotrine
