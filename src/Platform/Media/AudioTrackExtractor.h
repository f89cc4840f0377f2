#pragma once

#include <QString>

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
void extract(const QString& source, const QString& destination);

} // namespace AudioTrackExtractor

} // namespace velotrine
