#include "Features/Recording/RecordingProjectAssembly.h"

#include "Core/Media/MediaProbe.h"
#include "Core/Timeline/TimelineTimeMapper.h"
#include "Core/Utilities/Uuid.h"
#include "Features/Audio/InteractionSoundRenderer.h"
#include "Features/Recording/RecordingControllerSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velotrine {

namespace {

constexpr qint64 kSmallestMovieBytes = 257;

int roundHalfUp(double value)
{
    if (!std::isfinite(value) || value >= double(std::numeric_limits<int>::max()))
        return 0;
    return int(std::floor(std::abs(value) + 0.5));
}

int evenAtLeastTwo(int value) { return value < 3 ? 2 : value - value % 2; }

std::optional<QSize> transformedSize(const MediaTrack& track)
{
    const QRectF turned = track.preferredTransform.mapRect(QRectF(QPointF(0, 0), QSizeF(track.naturalSize)));
    return QSize(roundHalfUp(turned.width()), roundHalfUp(turned.height()));
}

const MediaTrack* firstVideo(const MediaProbe& probe, const QString& path, MediaAsset& asset)
{
    try {
        asset = probe.probe(path);
    } catch (const std::exception&) {
        return nullptr;
    }
    return asset.firstTrack(MediaTrackKind::video);
}

MediaReference reference(const QString& path, double duration, std::optional<QSize> size = std::nullopt)
{
    MediaReference media;
    media.id = makeUuid();
    media.relativePath = path;
    media.duration = MediaTime { duration };
    if (size) {
        media.width = size->width();
        media.height = size->height();
    }
    return media;
}

TimelineClip clip(ClipKind kind, TrackKind track, const QUuid& mediaID, double duration, QString label)
{
    TimelineClip result;
    result.id = makeUuid();
    result.kind = kind;
    result.track = track;
    result.mediaID = mediaID;
    result.duration = MediaTime { duration };
    result.label = std::move(label);
    result.transform = LayerTransform::identity;
    return result;
}

} // namespace

std::optional<qint64> usableMovieSize(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    const qint64 size = info.size();
    return size >= kSmallestMovieBytes ? std::optional(size) : std::nullopt;
}

std::optional<QSize> orientedVideoPixelSize(const MediaProbe& probe, const QString& path)
{
    MediaAsset asset;
    const MediaTrack* video = firstVideo(probe, path, asset);
    // A natural size the file does not tell is no measurement: a 2 × 2 canvas would follow.
    if (!video || video->naturalSize.width() <= 0 || video->naturalSize.height() <= 0)
        return std::nullopt;
    const QSize turned = *transformedSize(*video);
    return QSize(evenAtLeastTwo(turned.width()), evenAtLeastTwo(turned.height()));
}

LayerTransform brollFrame(QSize brollSize, QSize canvasSize)
{
    LayerTransform frame = LayerTransform::identity;
    frame.x = 0.74;
    frame.y = 0.26;
    frame.cornerRadius = 0.012;
    frame.maskShape = LayerTransform::MaskShape::rounded;
    frame.contentFit = LayerTransform::ContentFit::cover;
    frame.aspectLocked = true;
    const double aspect = double(brollSize.width()) / double(std::max(1, brollSize.height()));
    const double canvasAspect
        = std::max(0.05, double(std::max(1, canvasSize.width())) / double(std::max(1, canvasSize.height())));
    if (aspect > canvasAspect * 0.5647058823529412) {
        frame.width = 0.48;
        frame.height = canvasAspect * 0.48 / aspect;
    } else {
        frame.height = 0.85;
        frame.width = aspect * 0.85 / canvasAspect;
    }
    frame.width = std::clamp(frame.width, 0.05, 0.48);
    frame.height = std::clamp(frame.height, 0.05, 0.85);
    return frame;
}

QString interactionSoundLabel(int clicks, int typing)
{
    if (typing == 0)
        return QStringLiteral("Clicks (%1)").arg(clicks);
    if (clicks == 0)
        return QStringLiteral("Typing (%1)").arg(typing);
    return QStringLiteral("Clicks (%1) · Typing (%2)").arg(clicks).arg(typing);
}

QString abbreviatedDateFormat(const QLocale& locale)
{
    // Qt knows a short and a long date style; the one between is the long one without the
    // weekday and with abbreviated month names ("MMM d, yyyy" in English).
    static const QRegularExpression weekdayLeading(QStringLiteral("^d{3,4}[^A-Za-z']*"));
    static const QRegularExpression weekdayElsewhere(QStringLiteral("[^A-Za-z']*d{3,4}"));
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(weekdayLeading);
    format.remove(weekdayElsewhere);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format.trimmed();
}

QString recordingDateText(const QDateTime& when, const QLocale& locale)
{
    // Qt has no localized word between a date and a time: English says "at", others a comma.
    const QString joint = locale.language() == QLocale::English ? QStringLiteral(" at ") : QStringLiteral(", ");
    return locale.toString(when.date(), abbreviatedDateFormat(locale)) + joint
        + locale.toString(when.time(), QLocale::ShortFormat);
}

QString recordingTitle(const QDateTime& when, const QLocale& locale)
{
    return QStringLiteral("Recording ") + recordingDateText(when, locale);
}

VelotrineProject assembleRecordingProject(
    const RecordingAssemblyInput& input, const RecordingAssemblyServices& services)
{
    const QDir package(input.packageURL);
    VelotrineProject project = VelotrineProject::newUntitled(input.main.size.width(), input.main.size.height());
    if (services.probe) {
        if (const std::optional<QSize> size = orientedVideoPixelSize(*services.probe, input.main.videoPath)) {
            project.metadata.captureWidth = size->width();
            project.metadata.captureHeight = size->height();
            project.canvas.width = size->width();
            project.canvas.height = size->height();
        }
    }
    project.metadata.title = recordingTitle(input.finishedAt);
    project.interactions = input.main.interactions;
    const RecordingConfiguration& plan = input.plan;
    const bool device = plan.mode == RecordingMode::iPhoneiPad;
    project.interactionSounds.clicksEnabled = plan.clickSounds;
    project.interactionSounds.typingEnabled = plan.typingSounds;
    project.interactionSounds.clickStyle
        = device && plan.clickSoundStyle == ClickSoundStyle::cursor ? ClickSoundStyle::mobile : plan.clickSoundStyle;
    project.interactionSounds.typingStyle = device && plan.typingSoundStyle == TypingSoundStyle::normal
        ? TypingSoundStyle::mobile
        : plan.typingSoundStyle;

    double duration = 0;
    if (services.probe) {
        try {
            duration = services.probe->probe(input.main.videoPath).durationSeconds;
        } catch (const std::exception&) {
            duration = 0;
        }
    }
    if (!std::isfinite(duration) || duration <= 0)
        duration = std::max(0.1, input.elapsedSeconds);

    const QSize canvas(int(project.canvas.width), int(project.canvas.height));
    MediaReference screen = reference(QStringLiteral("Media/screen.mov"), duration,
        QSize(int(project.metadata.captureWidth), int(project.metadata.captureHeight)));
    project.media = { screen };
    TimelineClip screenClip
        = clip(ClipKind::screenVideo, TrackKind::screen, screen.id, duration, input.windowTitle.value_or("Screen"));
    screenClip.sourceOut = MediaTime { duration };
    project.timeline.clips = { screenClip };

    const QString brollPath = package.filePath(QStringLiteral("Media/window2.mov"));
    if (usableMovieSize(brollPath)) {
        QSize size = input.second ? input.second->size : QSize();
        if (!(size.width() > 1 && size.height() > 1) && services.probe) {
            MediaAsset asset;
            if (const MediaTrack* video = firstVideo(*services.probe, brollPath, asset))
                size = *transformedSize(*video);
        }
        size.setWidth(size.width() == 0 ? 1280 : std::max(2, size.width()));
        size.setHeight(size.height() == 0 ? 720 : std::max(2, size.height()));
        const MediaReference broll = reference(QStringLiteral("Media/window2.mov"), duration, size);
        project.media.append(broll);
        TimelineClip brollClip = clip(ClipKind::broll, TrackKind::broll, broll.id, duration,
            input.window2Title ? *input.window2Title : input.secondaryDisplayName.value_or(QStringLiteral("B-roll")));
        brollClip.sourceOut = MediaTime { duration };
        brollClip.isMuted = true;
        brollClip.transform = brollFrame(size, canvas);
        project.timeline.clips.append(brollClip);
    }
    if (input.main.microphonePath) {
        const MediaReference microphone = reference(QStringLiteral("Audio/microphone.m4a"), duration);
        project.media.append(microphone);
        project.timeline.clips.append(clip(
            ClipKind::microphoneAudio, TrackKind::microphone, microphone.id, duration, QStringLiteral("Microphone")));
    }
    if (plan.captureSystemAudio) {
        QUuid source = screen.id; // the movie carries the system audio too
        if (input.main.systemAudioPath) {
            const MediaReference system = reference(QStringLiteral("Audio/system.m4a"), duration);
            project.media.append(system);
            source = system.id;
        }
        project.timeline.clips.append(
            clip(ClipKind::systemAudio, TrackKind::systemAudio, source, duration, QStringLiteral("System Audio")));
    }

    if (plan.clickSounds || plan.typingSounds) {
        InteractionSoundSettings& sounds = project.interactionSounds;
        const bool clicks = plan.clickSounds && sounds.clickStyle != ClickSoundStyle::none;
        const bool typing = plan.typingSounds && sounds.typingStyle != TypingSoundStyle::none;
        if (!clicks && !typing) {
            sounds.clicksEnabled = true;
            sounds.clickStyle = device ? ClickSoundStyle::mobile : ClickSoundStyle::cursor;
        }
        QList<TimelineClip> screenClips;
        for (const TimelineClip& each : project.timeline.clips)
            if (each.track == TrackKind::screen)
                screenClips.append(each);
        const InteractionSoundTimeMapping mapping { &TimelineTimeMapper::timelineTime,
            &TimelineTimeMapper::sourceTime };
        const std::vector<InteractionSoundRenderer::ScheduledSound> scheduled
            = InteractionSoundRenderer::schedule(project.interactions, sounds, screenClips, mapping);
        if (!scheduled.empty()) {
            if (services.renderClicks) {
                try {
                    services.renderClicks(project, input.packageURL, duration);
                } catch (const std::exception& error) {
                    qCWarning(lcRecording, "[Velotrine] Click sounds failed: %s",
                        qUtf8Printable(localizedDescription(error)));
                }
            }
            // A clip of a soundtrack that was never written would be missing media.
            if (QFileInfo::exists(package.filePath(QStringLiteral("Audio/clicks.caf")))) {
                const int typingCount = int(std::count_if(scheduled.begin(), scheduled.end(),
                    [](const auto& sound) { return sound.mix == InteractionSoundRenderer::MixKind::typing; }));
                const MediaReference soundtrack = reference(QStringLiteral("Audio/clicks.caf"), duration);
                project.media.append(soundtrack);
                project.timeline.clips.append(clip(ClipKind::interactionSound, TrackKind::interactionSounds,
                    soundtrack.id, duration, interactionSoundLabel(int(scheduled.size()) - typingCount, typingCount)));
            }
        }
    }

    if (input.webcamMovie && QFileInfo::exists(*input.webcamMovie)) {
        const qint64 size = QFileInfo(*input.webcamMovie).size();
        if (size >= kSmallestMovieBytes) {
            const MediaReference camera = reference(QStringLiteral("Media/camera.mov"), duration);
            project.media.append(camera);
            TimelineClip cameraClip
                = clip(ClipKind::cameraVideo, TrackKind::camera, camera.id, duration, QStringLiteral("Webcam"));
            cameraClip.transform = project.webcam.transform(double(std::max<std::int64_t>(1, project.canvas.width))
                / double(std::max<std::int64_t>(1, project.canvas.height)));
            project.timeline.clips.append(cameraClip);
            qCInfo(lcRecording, "[Velotrine] Added webcam clip (%lld bytes)", static_cast<long long>(size));
        } else {
            qCInfo(lcRecording, "[Velotrine] Skipped webcam clip — file too small (%lld bytes)",
                static_cast<long long>(size));
        }
    } else if (plan.captureWebcam) {
        qCInfo(lcRecording, "[Velotrine] Webcam was enabled but no camera.mov was produced");
    }
    return project;
}

} // namespace velotrine
