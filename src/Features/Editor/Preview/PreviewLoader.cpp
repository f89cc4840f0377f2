#include "Features/Editor/Preview/PreviewLoader.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Core/Utilities/MainThread.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSignatures.h"
#include "Features/Editor/Preview/PreviewTransport.h"
#include "Features/Editor/Preview/SingleShotScheduler.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Export/ExportCompositionSource.h"
#include "Features/Export/ExportSourceResolver.h"
#include "Render/Layers/ClipLookFilters.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kDebounceSeconds = 0.12;
constexpr double kAudible = 0.0001;
constexpr double kNearEnd = 0.12;
constexpr double kShortestWindow = 0.05;
constexpr double kOriginalForwardBuffer = 1.5;
constexpr double kProxyForwardBuffer = 2.0;
constexpr double kProxyPeakBitRate = 8'000'000;

bool isAudible(const TimelineClip& clip) { return !clip.isMuted && clip.volume > kAudible; }

bool exists(const std::optional<QString>& path) { return path && QFileInfo(*path).isFile(); }

bool isImported(const QString& screenPath)
{
    return screenPath.startsWith(QLatin1String("Media/Imported/"))
        || screenPath.startsWith(QLatin1String("Audio/Imported/"));
}

QString cleaned(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

bool hasAudio(const MediaProbe& probe, const std::optional<QString>& path)
{
    if (!exists(path))
        return false;
    try {
        return probe.probe(*path).firstTrack(MediaTrackKind::audio) != nullptr;
    } catch (const std::exception&) {
        return false; // unreadable counts as silent
    }
}

std::optional<QString> screenRelativePath(const PreviewPlayerInputs& inputs)
{
    if (!inputs.project)
        return std::nullopt;
    const std::optional<MediaReference> recording = inputs.project->screenCaptureMedia();
    if (!recording)
        return std::nullopt;
    return recording->relativePath;
}

} // namespace

PreviewGains PreviewGains::of(const TimelineDocument& timeline, double interactionSoundVolume)
{
    PreviewGains gains;
    const auto hidden = [&](TrackKind track) { return timeline.hiddenTracks.contains(track); };
    QList<TimelineClip> screen, system, microphone, clicks;
    for (const TimelineClip& clip : timeline.clips) {
        if (clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::group
            && !timeline.isClipHidden(clip))
            screen.append(clip);
        else if (clip.track == TrackKind::systemAudio)
            system.append(clip);
        else if (clip.track == TrackKind::microphone)
            microphone.append(clip);
        else if (clip.track == TrackKind::interactionSounds)
            clicks.append(clip);
    }
    const auto anyAudible
        = [](const QList<TimelineClip>& clips) { return std::any_of(clips.begin(), clips.end(), isAudible); };
    if (!screen.isEmpty() && !hidden(TrackKind::systemAudio))
        gains.screen = (system.isEmpty() ? anyAudible(screen) : anyAudible(system)) ? 1.0f : 0.0f;
    if (!hidden(TrackKind::microphone))
        gains.microphone = microphone.isEmpty() || anyAudible(microphone) ? 1.0f : 0.0f;
    const bool clicksSilenced = hidden(TrackKind::interactionSounds)
        || (!clicks.isEmpty() && (!isAudible(clicks.first()) || !anyAudible(clicks)));
    if (!clicksSilenced && std::isfinite(interactionSoundVolume) && interactionSoundVolume > 0)
        gains.clicks = float(std::min(interactionSoundVolume, 1.5));
    return gains;
}

// Everything a load needs, captured on the main thread when it starts.
struct PreviewLoader::Request {
    QString packageURL;
    QUuid projectID;
    QString screenPath;
    QString videoPath;
    QString fallbackAudioPath;
    std::optional<QString> originalPath; // the recording itself, when the path is accepted
    QString resolvedProxyPath;
    PreviewItemRequest item;
    std::uint64_t generation = 0;
    QString topology;
    QString mix;
    double playhead = 0;
    bool wasPlaying = false;
    bool useOriginal = false;
    int proxyMaxEdge = 720;
    std::optional<TimelineClip> scope;
    std::optional<std::pair<double, double>> playbackRange;
    double timelineDuration = 0;
    bool recordingVoiceover = false;
};

struct PreviewLoader::Outcome {
    std::optional<PreviewPlayerItem> item;
    bool muted = false;
};

PreviewLoader::PreviewLoader(PreviewPlayerState& state, EditorSession& session, const PreviewPlayerInputs& inputs,
    PreviewTransport& transport, PlayheadClock& clock, SingleShotScheduler& scheduler, Environment environment)
    : m_state(state)
    , m_session(session)
    , m_inputs(inputs)
    , m_transport(transport)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_environment(std::move(environment))
{
    if (!m_environment.runTask) {
        m_environment.runTask = [](std::function<std::function<void()>()> work) {
            (void)QtConcurrent::run([work = std::move(work)] { postToMainThread(work()); });
        };
    }
}

std::optional<QString> PreviewLoader::pictureFile(
    const QString& packageURL, const QString& screenPath, bool useOriginal, int proxyMaxEdge)
{
    const std::optional<QString> original = resolvePackagePath(packageURL, screenPath);
    if (!original)
        return std::nullopt;
    if (isImported(screenPath)) {
        if (exists(original))
            return original;
        const std::optional<QString> proxy = resolvePackagePath(
            packageURL, TimelineCompositionBuilder::editProxyRelativePath(screenPath, proxyMaxEdge));
        return exists(proxy) ? proxy : original;
    }
    const QString proxy = ExportSourceResolver::screenProxyPath(packageURL, proxyMaxEdge);
    if (useOriginal)
        return exists(original) ? *original : proxy;
    return QFileInfo(proxy).isFile() ? proxy : *original;
}

std::optional<QString> PreviewLoader::captureSessionMicrophone(
    const QString& packageURL, const QList<MediaReference>& media)
{
    for (auto it = media.crbegin(); it != media.crend(); ++it) {
        if (QFileInfo(it->relativePath).fileName().compare(QLatin1String("microphone.m4a"), Qt::CaseInsensitive) != 0)
            continue;
        const std::optional<QString> path = resolvePackagePath(packageURL, it->relativePath);
        if (exists(path))
            return path;
    }
    const std::optional<QString> standard = resolvePackagePath(packageURL, QStringLiteral("Audio/microphone.m4a"));
    return exists(standard) ? standard : std::nullopt;
}

void PreviewLoader::cancelLoadDebounce()
{
    if (m_state.loadDebounceTask) {
        m_scheduler.cancel(*m_state.loadDebounceTask);
        m_state.loadDebounceTask.reset();
    }
}

void PreviewLoader::loadPlayer(bool immediate)
{
    cancelLoadDebounce();
    if (immediate) {
        performLoadPlayer();
        return;
    }
    const QPointer<PreviewLoader> self(this);
    m_state.loadDebounceTask = m_scheduler.schedule(kDebounceSeconds, [self] {
        if (!self)
            return;
        self->m_state.loadDebounceTask.reset();
        self->performLoadPlayer();
    });
}

void PreviewLoader::performLoadPlayer()
{
    const std::optional<QString> screenPath = screenRelativePath(m_inputs);
    if (m_inputs.packageURL.isEmpty() || !screenPath) {
        m_transport.teardownPlayer();
        m_state.loadedPlayerTopology.clear();
        m_state.loadedPlayerMix.clear();
        return;
    }
    const QString topology = PreviewSignatures::compositionTopology(m_inputs);
    const QString mix = PreviewSignatures::audioMix(m_inputs);
    if (topology == m_state.loadedPlayerTopology && mix == m_state.loadedPlayerMix && m_state.player
        && m_state.player->hasCurrentItem())
        return;
    const QString& package = m_inputs.packageURL;
    const std::optional<QString> video
        = pictureFile(package, *screenPath, m_inputs.useOriginalPreview, m_inputs.proxyMaxEdge);
    if (!exists(video)) {
        m_transport.teardownPlayer();
        return;
    }
    const VelotrineProject& project = *m_inputs.project;
    Request request;
    request.packageURL = package;
    request.projectID = project.id;
    request.screenPath = *screenPath;
    request.videoPath = *video;
    request.originalPath = resolvePackagePath(package, *screenPath);
    request.resolvedProxyPath = ExportSourceResolver::screenProxyPath(package, m_inputs.proxyMaxEdge);
    const std::optional<QString> system = resolvePackagePath(package, QStringLiteral("Audio/system.m4a"));
    request.fallbackAudioPath
        = exists(system) ? *system : (exists(request.originalPath) ? *request.originalPath : *video);
    const PreviewGains gains = PreviewGains::of(project.timeline, project.interactionSounds.volume);
    request.playhead = m_session.state().playhead;
    request.wasPlaying = m_session.state().isPlaying;
    request.generation = ++m_state.loadGeneration;
    m_newestLoad = request.generation;
    PreviewItemRequest& item = request.item;
    item.videoPath = *video;
    item.microphonePath = captureSessionMicrophone(package, project.media);
    item.packageURL = package;
    item.clips = project.timeline.clips;
    item.audibleClips = ExportCompositionSource::visibleClips(project.timeline);
    item.media = project.media;
    item.proxyMaxEdge = m_inputs.proxyMaxEdge;
    item.timelineDurationSeconds = project.timeline.duration().seconds;
    item.interactions = project.interactions;
    item.soundSettings = project.interactionSounds;
    item.screenVolume = gains.screen;
    item.micVolume = gains.microphone;
    item.clickVolume = gains.clicks;
    request.topology = topology;
    request.mix = mix;
    request.useOriginal = m_inputs.useOriginalPreview;
    request.proxyMaxEdge = m_inputs.proxyMaxEdge;
    request.scope = m_inputs.scopeCompoundClip;
    request.playbackRange = m_inputs.playbackRange;
    request.timelineDuration = item.timelineDurationSeconds;
    request.recordingVoiceover = m_inputs.isRecordingVoiceover;
    m_state.isLoadingPlayer = true;
    if (m_loadingChanged)
        m_loadingChanged();

    const QPointer<PreviewLoader> self(this);
    const std::shared_ptr<const MediaProbe> probe = m_environment.probe;
    m_environment.runTask([self, request, probe]() -> std::function<void()> {
        Outcome outcome = build(request, *probe);
        return [self, request, outcome = std::move(outcome)]() mutable {
            if (self)
                self->finish(request, std::move(outcome));
        };
    });
}

PreviewLoader::Outcome PreviewLoader::build(const Request& request, const MediaProbe& probe)
{
    PreviewItemRequest item = request.item;
    const std::optional<QString> system = resolvePackagePath(request.packageURL, QStringLiteral("Audio/system.m4a"));
    std::optional<QString> audio;
    if (hasAudio(probe, system))
        audio = system;
    else if (hasAudio(probe, request.originalPath))
        audio = request.originalPath;
    else if ((!request.originalPath || cleaned(request.resolvedProxyPath) != cleaned(*request.originalPath))
        && hasAudio(probe, request.resolvedProxyPath))
        audio = request.resolvedProxyPath;
    item.audioPath = audio.value_or(request.fallbackAudioPath);
    try {
        return { makePreviewItem(item, probe), false };
    } catch (const std::exception&) {
        // Below: one more build from the other file, then the plain picture.
    }
    const std::optional<QString> fallback
        = pictureFile(request.packageURL, request.screenPath, false, request.proxyMaxEdge);
    if (request.useOriginal && exists(fallback) && cleaned(*fallback) != cleaned(request.videoPath)) {
        item.videoPath = *fallback;
        try {
            return { makePreviewItem(item, probe), false };
        } catch (const std::exception&) {
        }
    }
    const QString plainPath = exists(request.originalPath)
        ? pictureFile(request.packageURL, request.screenPath, request.useOriginal, request.proxyMaxEdge)
              .value_or(request.videoPath)
        : request.videoPath;
    try {
        // Muted: the file's own sound must never play without the timeline's mix.
        return { PreviewPlayerItem::plainFile(plainPath, probe), true };
    } catch (const std::exception&) {
        return {};
    }
}

void PreviewLoader::finish(const Request& request, Outcome outcome)
{
    if (request.generation != m_state.loadGeneration) {
        // A newer load keeps the loading notice until it ends. A teardown started none: the
        // stage says why it has no picture instead of loading for ever.
        if (request.generation == m_newestLoad && m_state.isLoadingPlayer) {
            m_state.isLoadingPlayer = false;
            if (m_loadingChanged)
                m_loadingChanged();
        }
        return;
    }
    m_state.isLoadingPlayer = false;
    const bool sameProject
        = m_inputs.project && m_inputs.project->id == request.projectID && m_inputs.packageURL == request.packageURL;
    if (sameProject && outcome.item)
        install(request, std::move(*outcome.item), outcome.muted);
    if (m_loadingChanged)
        m_loadingChanged();
}

void PreviewLoader::install(const Request& request, PreviewPlayerItem item, bool muted)
{
    m_state.loadedPlayerTopology = request.topology;
    m_state.loadedPlayerMix = request.mix;
    if (m_state.player) {
        clearPlayerObservers();
        m_state.player->replaceCurrentItem(std::move(item));
    } else {
        m_state.player = m_environment.makePlayer();
        m_state.player->replaceCurrentItem(std::move(item));
    }
    ++m_installed;
    PreviewMediaPlayer& player = *m_state.player;
    configurePreviewPlayer(player, muted);
    m_state.appliedMainScreenLook.clear();
    applyMainScreenLookComposition();
    const QPointer<PreviewLoader> self(this);
    const bool recording = request.recordingVoiceover;
    m_state.endObserver = connect(
        &player, &PreviewMediaPlayer::playedToEnd, this,
        [self, recording] {
            if (self && !recording && self->m_transport.isAtPlaybackEnd())
                self->m_transport.loopOrStopAtEnd(true);
        },
        Qt::QueuedConnection);
    // While playing the session's playhead stands where playing began; the clock has the time.
    const double resumeAt = m_clock.isPlaying() ? m_clock.seconds() : request.playhead;
    m_transport.seekTo(m_transport.displaySampleTime(resumeAt));
    const bool play = request.wasPlaying || m_state.resumePlaybackAfterLoad;
    m_state.resumePlaybackAfterLoad = false;
    if (!play)
        return;
    auto [start, end] = CompoundLayer::playbackWindow(request.scope, request.playbackRange, request.timelineDuration);
    end = std::max(end, start + kShortestWindow);
    const double position = std::max({ resumeAt, request.playhead, m_state.sampleTime, m_session.state().playhead });
    if (position >= std::max(start, end) - kNearEnd || m_state.stoppedAtPlaybackEnd) {
        m_transport.playFromPlaybackStart();
        return;
    }
    m_transport.resumePlayer();
}

void PreviewLoader::clearPlayerObservers()
{
    if (m_state.endObserver) {
        disconnect(m_state.endObserver);
        m_state.endObserver = {};
    }
}

QSize PreviewLoader::previewDecodeSize() const
{
    if (m_inputs.useOriginalPreview) {
        if (!m_inputs.project)
            return QSize(1920, 1080);
        return QSize(int(m_inputs.project->canvas.width), int(m_inputs.project->canvas.height));
    }
    if (m_inputs.proxyMaxEdge <= 600)
        return QSize(960, 540);
    if (m_inputs.proxyMaxEdge <= 900)
        return QSize(1280, 720);
    return QSize(1920, 1080);
}

void PreviewLoader::configurePreviewPlayer(PreviewMediaPlayer& player, bool muted) const
{
    player.setMuted(muted);
    player.setVolume(muted ? 0.0f : 1.0f);
    if (!player.hasCurrentItem())
        return;
    player.setPreferredForwardBufferDuration(
        m_inputs.useOriginalPreview ? kOriginalForwardBuffer : kProxyForwardBuffer);
    player.setPreferredMaximumResolution(previewDecodeSize());
    player.setPreferredPeakBitRate(m_inputs.useOriginalPreview ? 0 : kProxyPeakBitRate);
}

void PreviewLoader::applyMainScreenLookComposition()
{
    if (!m_state.player || !m_state.player->hasCurrentItem())
        return;
    const QString signature = PreviewSignatures::mainScreenLook(m_inputs);
    if (signature == m_state.appliedMainScreenLook)
        return;
    const std::optional<LookVideoComposition> looks
        = ClipLookFilters::videoComposition(PreviewSignatures::mainScreenTimedLooks(m_inputs));
    if (looks) {
        m_state.player->setFrameFilter(
            [looks = *looks](const QImage& frame, double seconds) { return looks.frame(frame, seconds); });
    } else {
        m_state.player->setFrameFilter({});
    }
    m_state.appliedMainScreenLook = signature;
}

} // namespace velotrine

#include "moc_PreviewLoader.cpp"
