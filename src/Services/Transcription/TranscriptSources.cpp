#include "Services/Transcription/TranscriptSources.h"

#include "Core/Utilities/PackagePath.h"

#include <QFileInfo>

#include <functional>

namespace velotrine::TranscriptSources {

namespace {

constexpr double kAudible = 0.0001;

bool isScreenVideoExtension(const QString& path)
{
    static const QStringList extensions { QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"),
        QStringLiteral("webm") };
    return extensions.contains(QFileInfo(path).suffix().toLower());
}

// The file of the newest matching reference (none when its file is gone, with no fallback),
// else the fallback path when there is one.
std::optional<QString> referenceOrFallback(const VelotrineProject& project, const QString& packageURL,
    const std::function<bool(const QString&)>& matches, const QString& fallback)
{
    if (const auto reference = lastReference(project, matches))
        return existingFile(packageURL, reference->relativePath);
    if (fallback.isEmpty())
        return std::nullopt;
    return existingFile(packageURL, fallback);
}

bool counts(const VelotrineProject& project, const TimelineClip& clip)
{
    return isAudible(clip) && clip.kind != ClipKind::freezeFrame && !project.timeline.isClipHidden(clip);
}

} // namespace

bool isAudible(const TimelineClip& clip) { return !clip.isMuted && clip.volume > kAudible; }

std::optional<MediaReference> lastReference(
    const VelotrineProject& project, const std::function<bool(const QString& lowerPath)>& matches)
{
    for (auto it = project.media.crbegin(); it != project.media.crend(); ++it) {
        if (matches(it->relativePath.toLower()))
            return *it;
    }
    return std::nullopt;
}

std::optional<QString> existingFile(const QString& packageURL, const QString& relativePath)
{
    const auto path = resolvePackagePath(packageURL, relativePath, PackagePathUse::read);
    if (!path || !QFileInfo(*path).isFile())
        return std::nullopt;
    return path;
}

std::optional<QString> sourcePath(TranscriptSource source, const VelotrineProject& project, const QString& packageURL)
{
    switch (source) {
    case TranscriptSource::timeline:
        return std::nullopt;
    case TranscriptSource::microphone:
        return referenceOrFallback(
            project, packageURL, [](const QString& path) { return path.contains(u"microphone"); },
            QStringLiteral("Audio/microphone.m4a"));
    case TranscriptSource::system:
        return referenceOrFallback(
            project, packageURL,
            [](const QString& path) {
                return path.contains(u"system") && (path.contains(u"audio") || path.endsWith(u".m4a"));
            },
            QStringLiteral("Audio/system.m4a"));
    case TranscriptSource::screen: {
        const auto capture = project.screenCaptureMedia();
        if (capture && isScreenVideoExtension(capture->relativePath))
            return existingFile(packageURL, capture->relativePath);
        return existingFile(packageURL, QStringLiteral("Media/screen.mov"));
    }
    case TranscriptSource::voiceover:
        return referenceOrFallback(
            project, packageURL, [](const QString& path) { return path.contains(u"voiceover"); }, QString());
    }
    return std::nullopt;
}

QList<TranscriptSource> availableSources(const VelotrineProject& project, const QString& packageURL)
{
    QList<TranscriptSource> sources;
    if (canMixEditedTimeline(project, packageURL))
        sources.append(TranscriptSource::timeline);
    for (const TranscriptSource source : { TranscriptSource::microphone, TranscriptSource::voiceover,
             TranscriptSource::system, TranscriptSource::screen }) {
        if (sourcePath(source, project, packageURL))
            sources.append(source);
    }
    return sources;
}

std::optional<TranscriptSource> preferredSource(const VelotrineProject& project, const QString& packageURL)
{
    const QList<TranscriptSource> sources = availableSources(project, packageURL);
    if (sources.isEmpty())
        return std::nullopt;
    return sources.first();
}

bool timelineHasSpeechAudio(const VelotrineProject& project)
{
    for (const TimelineClip& clip : project.timeline.clips) {
        if (!counts(project, clip))
            continue;
        if (clip.track == TrackKind::microphone || clip.track == TrackKind::systemAudio
            || (clip.track == TrackKind::screen && clip.kind == ClipKind::screenVideo))
            return true;
    }
    return false;
}

bool canMixEditedTimeline(const VelotrineProject& project, const QString& packageURL)
{
    if (timelineHasSpeechAudio(project) || sourcePath(TranscriptSource::voiceover, project, packageURL))
        return true;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (!counts(project, clip))
            continue;
        const bool other = clip.track == TrackKind::music || clip.track == TrackKind::soundEffects
            || clip.track == TrackKind::broll || clip.kind == ClipKind::broll
            || (clip.track == TrackKind::screen && clip.layerIndex > 0 && clip.kind != ClipKind::group)
            || clip.track == TrackKind::camera || clip.kind == ClipKind::cameraVideo;
        if (other)
            return true;
    }
    return false;
}

QString sourceLabel(TranscriptSource source)
{
    switch (source) {
    case TranscriptSource::timeline:
        return QStringLiteral("Edited timeline");
    case TranscriptSource::microphone:
        return QStringLiteral("Microphone");
    case TranscriptSource::system:
        return QStringLiteral("Screen audio");
    case TranscriptSource::screen:
        return QStringLiteral("Picture track");
    case TranscriptSource::voiceover:
        return QStringLiteral("Voiceover");
    }
    return {};
}

} // namespace velotrine::TranscriptSources
