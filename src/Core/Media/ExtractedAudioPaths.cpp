#include "Core/Media/ExtractedAudioPaths.h"

#include <QFileInfo>

namespace velotrine::ExtractedAudioPaths {

QString extractedAudioFileName(const QString& stem) { return stem + kSuffix; }

QString extractedAudioRelativePath(const QString& stem)
{
    return QStringLiteral("Audio/Generated/") + extractedAudioFileName(stem);
}

QString extractionStem(const MediaReference& video)
{
    const QString name = QFileInfo(video.relativePath).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

QList<QUuid> legacyExtractMediaIDs(
    const MediaReference& video, const QString& keptPath, const QList<MediaReference>& media)
{
    const QString stem = extractionStem(video);
    const QString keptName = QFileInfo(keptPath).fileName();
    const QString prefix = stem + QStringLiteral("_audio_");
    const QString current = extractedAudioFileName(stem);
    QList<QUuid> legacy;
    for (const MediaReference& entry : media) {
        const QString name = QFileInfo(entry.relativePath).fileName();
        const QString extension = QFileInfo(name).suffix().toLower();
        const bool sound = extension == u"m4a" || extension == u"aac" || extension == u"caf" || extension == u"wav"
            || extension == u"mp3";
        if (entry.relativePath != keptPath && name != keptName && sound && name.startsWith(prefix) && name != current)
            legacy.append(entry.id);
    }
    return legacy;
}

} // namespace velotrine::ExtractedAudioPaths
