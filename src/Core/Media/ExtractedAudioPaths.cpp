#include "Core/Media/ExtractedAudioPaths.h"

namespace velotrine::ExtractedAudioPaths {

QString extractedAudioFileName(const QString& stem) { return stem + kSuffix; }

QString extractedAudioRelativePath(const QString& stem)
{
    return QStringLiteral("Audio/Generated/") + extractedAudioFileName(stem);
}

} // namespace velotrine::ExtractedAudioPaths
