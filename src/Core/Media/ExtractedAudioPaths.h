#pragma once

#include <QString>

namespace velotrine {

// Where a video's extracted sound is written inside a package, and how the timeline finds it
// again. Pure; any thread.
namespace ExtractedAudioPaths {

// The name ending of an extracted sound file: stem + "_audio.m4a".
inline constexpr QLatin1StringView kSuffix { "_audio.m4a" };

// "Audio/Generated/" + stem + "_audio.m4a".
QString extractedAudioRelativePath(const QString& stem);
// stem + "_audio.m4a".
QString extractedAudioFileName(const QString& stem);

} // namespace ExtractedAudioPaths

} // namespace velotrine
