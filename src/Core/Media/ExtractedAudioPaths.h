#pragma once

#include "Core/Models/MediaReference.h"

#include <QList>
#include <QString>
#include <QUuid>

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
// The stem a video's extraction is named after: its file name without the last extension.
QString extractionStem(const MediaReference& video);

// The entries of `media`, in order, that older extractions of `video` left: not at `keptPath`
// nor named like it, a sound extension (m4a, aac, caf, wav, mp3 in any case), a name that
// begins with the stem and "_audio_" and is not the stem and "_audio.m4a".
QList<QUuid> legacyExtractMediaIDs(
    const MediaReference& video, const QString& keptPath, const QList<MediaReference>& media);

} // namespace ExtractedAudioPaths

} // namespace velotrine
