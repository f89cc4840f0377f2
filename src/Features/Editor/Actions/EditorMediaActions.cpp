#include "Features/Editor/Actions/EditorMediaActions.h"

#include "Features/Editor/Actions/LateResultGuard.h"

#include "App/AppState.h"
#include "App/Services/ProjectMediaServices.h"
#include "App/UserErrorText.h"
#include "Core/Commands/AddClipsFromMediaCommand.h"
#include "Core/Commands/ImportMediaCommand.h"
#include "Core/Commands/RegisterExtractedAudioCommand.h"
#include "Core/Commands/SetCanvasCommand.h"
#include "Core/Commands/SetClipsMutedCommand.h"
#include "Core/Commands/UpdateMediaMetadataCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Media/ExtractedAudioPaths.h"
#include "Core/Media/MediaImport.h"
#include "Core/Media/MediaImportProbe.h"
#include "Core/Media/MediaPlacement.h"
#include "Core/Media/MediaPlacementPlan.h"
#include "Core/Media/PackagePathClaims.h"
#include "Core/Utilities/ConcurrentRun.h"
#include "Core/Utilities/PackagePath.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/MediaBin/MediaBinController.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/MediaPreviews/MediaBinPreviewCache.h"
#include "Platform/Capture/VoiceoverPlacement.h"
#include "Platform/Capture/VoiceoverRecorder.h"
#include "Platform/Media/AudioTrackExtractor.h"
#include "Platform/Media/FFmpegMediaProbe.h"

#include <qcoro/qcorofuture.h>

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <exception>
#include <mutex>

namespace velotrine {

namespace {

// The edit proxies of an import's videos, one after another; a failure is passed over and
// nothing waits for them.
QCoro::Task<> buildImportedMediaProxies(
    std::shared_ptr<app::ProxyGenerator> generator, QString package, QStringList videos, int maxEdge)
{
    for (const QString& video : videos) {
        try {
            // Named: GCC 12 destroys a temporary inside a co_await operand twice.
            QFuture<std::optional<QString>> proxy = generator->ensureMediaProxy(package, video, maxEdge);
            co_await proxy;
        } catch (const std::exception&) {
            // The video has no edit proxy yet.
        }
    }
}

} // namespace

EditorMediaActions::EditorMediaActions(EditorController& controller, std::shared_ptr<const MediaProbe> probe)
    : m_controller(controller)
    , m_probe(probe ? std::move(probe) : std::make_shared<FFmpegMediaProbe>())
{
}

EditorMediaActions::~EditorMediaActions() = default;

bool EditorMediaActions::stillOpen(const QString& package, std::uint64_t generation) const
{
    return LateResultGuard::isStillOpen(m_controller.app(), package, generation);
}

void EditorMediaActions::importMediaFromFinder(const QStringList& paths, bool placeOnTimeline,
    std::optional<TrackKind> track, std::optional<std::int64_t> layerIndex, std::optional<double> at,
    std::optional<double> canvasX, std::optional<double> canvasY)
{
    AppState& app = m_controller.app();
    const std::optional<QString> package = app.currentPackageURL();
    if (!package) {
        app.setErrorMessage(QStringLiteral("Open a project before importing media"));
        return;
    }
    m_controller.beginMediaTask();
    runImport(ImportRun { paths, placeOnTimeline, track, layerIndex, at, canvasX, canvasY, *package,
        app.openProjectGeneration(), m_controller.state().editingCompoundID() });
}

QCoro::Task<> EditorMediaActions::runImport(ImportRun run)
{
    const std::weak_ptr<int> life = m_life;
    const std::shared_ptr<PackagePathClaims> claims = m_controller.app().mediaPathClaims();
    const PackagePathClaims::Token claim = claims->open();
    const QString package = run.package;
    QList<MediaImportService::PreparedItem> items;
    std::exception_ptr failure;
    // The files left out, told on the import's thread.
    struct Refusals {
        std::mutex mutex;
        QStringList reasons; // guarded by mutex
    };
    const auto refusals = std::make_shared<Refusals>();
    try {
        QFuture<QList<MediaImportService::PreparedItem>> copying = MediaImportService::importFiles(
            run.paths, package, m_probe,
            [claims, claim, package](const QString& relative) { claims->add(claim, package, relative); },
            [refusals](const QString& reason) {
                const std::lock_guard lock(refusals->mutex);
                refusals->reasons.append(reason);
            });
        items = co_await copying;
    } catch (...) {
        failure = std::current_exception();
    }
    // A late result lands nowhere: another project (or none) is open, or the editor is gone.
    if (life.expired() || !stillOpen(package, run.generation)) {
        LateResultGuard::removeCopiedFiles(package, claims->paths(claim));
        claims->close(claim);
        if (!life.expired())
            m_controller.endMediaTask();
        co_return;
    }
    AppState& app = m_controller.app();
    if (failure) {
        claims->close(claim);
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            app.setErrorMessage(userErrorText(error));
        } catch (...) {
            app.setErrorMessage(QStringLiteral("Could not import media"));
        }
        m_controller.endMediaTask();
        co_return;
    }

    MediaPlacementPlan::Plan plan;
    if (run.placeOnTimeline) {
        QList<MediaPlacementPlan::Item> placed;
        for (const MediaImportService::PreparedItem& item : std::as_const(items))
            placed.append(MediaPlacementPlan::Item { item.media, item.kind });
        MediaPlacementPlan::Request request;
        request.track = run.track;
        request.layerIndex = run.layerIndex;
        request.at = run.at.value_or(m_controller.state().playhead);
        request.canvasX = run.canvasX;
        request.canvasY = run.canvasY;
        request.room = run.room;
        request.snapEnabled = app.editorSettings().snapEnabled();
        request.timelineZoom = m_controller.state().timelineZoom;
        plan = MediaPlacementPlan::plan(*app.currentProject(), placed, request, MediaPlacementPlan::Variant::imported);
    }
    if (plan.canvas)
        app.perform(std::make_shared<SetCanvasCommand>(*plan.canvas));
    QList<MediaReference> media;
    for (const MediaImportService::PreparedItem& item : std::as_const(items))
        media.append(item.media);
    const auto command = std::make_shared<ImportMediaCommand>(package, media, plan.clips);
    const bool imported = app.perform(command);
    if (!imported)
        LateResultGuard::removeCopiedFiles(package, claims->paths(claim));
    claims->close(claim);
    clampPlayheadToPlayableDuration();

    if (app.editorSettings().autoGenerateProxies() && app.services().makeProxyGenerator) {
        QStringList videos;
        for (const MediaImportService::PreparedItem& item : std::as_const(items))
            if (item.kind == MediaImportService::Kind::video)
                videos.append(item.media.relativePath);
        if (!videos.isEmpty())
            buildImportedMediaProxies(
                app.services().makeProxyGenerator(), package, videos, app.editorSettings().proxyMaxEdge());
    }

    // The rest came in; what was left out is named, so no file is missing without a word.
    if (imported) {
        const std::lock_guard lock(refusals->mutex);
        if (!refusals->reasons.isEmpty())
            app.setErrorMessage(refusals->reasons.join(u'\n'));
    }
    const QList<QUuid> clipIDs = imported ? command->addedClipIDs() : QList<QUuid> {};
    if (!clipIDs.isEmpty()) {
        const QSet<QUuid> ids(clipIDs.cbegin(), clipIDs.cend());
        const QUuid first = clipIDs.first();
        m_controller.mutate([&ids, first](EditorState& s) {
            s.selection.selectClips(ids, first);
            s.selection.clearZooms();
            s.selection.clearKeyframes();
            s.selection.selectKeyDisplay(false);
        });
    } else if (!run.placeOnTimeline) {
        m_controller.mutate([](EditorState& s) { s.expandedPanel = EditorLeftPanel::media; });
    }
    m_controller.endMediaTask();
}

void EditorMediaActions::extractAudioFromVideo(
    const MediaReference& video, const QString& source, bool addToTimeline, std::optional<TimelineClip> alignTo)
{
    const std::optional<QString> package = m_controller.app().currentPackageURL();
    if (!package)
        return;
    m_controller.beginMediaTask();
    runExtraction(
        video, source, *package, m_controller.app().openProjectGeneration(), addToTimeline, std::move(alignTo));
}

QCoro::Task<> EditorMediaActions::runExtraction(MediaReference video, QString source, QString package,
    std::uint64_t generation, bool addToTimeline, std::optional<TimelineClip> alignTo)
{
    const std::weak_ptr<int> life = m_life;
    const std::shared_ptr<PackagePathClaims> claims = m_controller.app().mediaPathClaims();
    const QString relative
        = ExtractedAudioPaths::extractedAudioRelativePath(ExtractedAudioPaths::extractionStem(video));
    const std::optional<QString> destination = resolvePackageFileForReplacing(package, relative);
    const auto fail = [this](const QString& reason) {
        m_controller.app().setErrorMessage(QStringLiteral("Audio extraction failed: ") + reason);
        m_controller.endMediaTask();
    };
    if (!destination) {
        fail(QStringLiteral("Could not prepare audio extraction."));
        co_return;
    }
    // A file there already is an earlier extraction's, which the project may still use.
    const bool replacing = QFileInfo::exists(*destination);
    // Claimed before it is written: the reconcile must not register it outside the history.
    const PackagePathClaims::Token claim = claims->open();
    claims->add(claim, package, relative);
    const std::shared_ptr<const MediaProbe> probe = m_probe;
    const QString written = *destination;
    QFuture<double> extracting = runKeepingErrors(nullptr, [source, written, probe] {
        AudioTrackExtractor::extract(source, written);
        try {
            return probe->probe(written).durationSeconds;
        } catch (const std::exception&) {
            return 0.0;
        }
    });
    double writtenSeconds = 0;
    std::optional<QString> failure;
    try {
        writtenSeconds = co_await extracting;
    } catch (const std::exception& error) {
        failure = userErrorText(error);
    }
    if (life.expired() || !stillOpen(package, generation)) {
        // Nothing of it belongs to the project open now; a file that was there before stays.
        if (!failure && !replacing)
            QFile::remove(written);
        claims->close(claim);
        if (!life.expired())
            m_controller.endMediaTask();
        co_return;
    }
    if (failure) {
        claims->close(claim);
        fail(*failure);
        co_return;
    }
    AppState& app = m_controller.app();
    const VelotrineProject& project = *app.currentProject();
    MediaReference audio;
    audio.id = QUuid::createUuid();
    for (const MediaReference& entry : project.media)
        if (entry.relativePath == relative)
            audio.id = entry.id;
    audio.relativePath = relative;
    audio.isExternal = false;
    if (std::isfinite(writtenSeconds) && writtenSeconds > 0.05)
        audio.duration = MediaTime(writtenSeconds);
    else
        audio.duration = video.duration;
    const QList<QUuid> legacy = ExtractedAudioPaths::legacyExtractMediaIDs(video, relative, project.media);

    QList<TimelineClip> clips;
    if (addToTimeline) {
        const MediaTime start = alignTo ? alignTo->start : MediaTime(m_controller.state().playhead);
        std::optional<TimelineClip> clip = MediaImportService::makeClip(audio, TrackKind::music, start, 16.0 / 9.0);
        if (!clip) {
            claims->close(claim);
            fail(QStringLiteral("Edit could not be applied: Could not place extracted audio."));
            co_return;
        }
        if (alignTo) {
            clip->start = alignTo->start;
            clip->duration = alignTo->duration;
            clip->sourceIn = alignTo->sourceIn;
            clip->sourceOut = alignTo->sourceOut;
            clip->speed = alignTo->speed;
            clip->isReversed = alignTo->isReversed;
        }
        clip->parentID = m_controller.state().editingCompoundID();
        clips.append(*clip);
    }
    const bool registered = app.perform(std::make_shared<RegisterExtractedAudioCommand>(package, audio, legacy, clips));
    claims->close(claim);
    // The clip's own sound is muted only once the music clip that replaces it is there.
    if (alignTo && registered)
        app.perform(std::make_shared<SetClipsMutedCommand>(QList<QUuid> { alignTo->id }, true));
    m_controller.mediaBin().cache().invalidateAll();

    const VelotrineProject& now = *app.currentProject();
    std::optional<QUuid> focus = video.id;
    for (const MediaReference& entry : now.media)
        if (entry.relativePath == relative)
            focus = entry.id;
    const TimelineDocument::ClipIndex index = now.timeline.clipIndex();
    const bool placed = registered && !clips.isEmpty() && index.contains(clips.first().id);
    const QUuid placedID = placed ? clips.first().id : QUuid();
    m_controller.mutate([focus, placed, placedID](EditorState& s) {
        if (s.mediaPreviewFocusID != focus) {
            s.mediaPreviewFocusID = focus;
            s.mediaPreviewScrubTime = 0;
        }
        if (placed) {
            s.selection.selectClips({ placedID }, placedID);
        }
    });
    m_controller.endMediaTask();
}

void EditorMediaActions::finishVoiceoverRecording()
{
    AppState& app = m_controller.app();
    std::optional<VoiceoverMoveFailure> failure;
    const std::optional<VoiceoverTake> take = m_controller.voiceoverRecorder().stop(&failure);
    const std::optional<QString> package = app.currentPackageURL();
    if (!take || !package) {
        if (failure)
            app.setErrorMessage(QStringLiteral("Recording failed: ") + failure->reason
                + QStringLiteral(" The recording is kept at ") + failure->keptPath + u'.');
        m_controller.verbs().transport().pausePlaybackNow();
        return;
    }
    m_controller.verbs().transport().pausePlaybackNow();
    const double end = take->timelineStart + take->duration;
    m_controller.setPlayhead(end);
    m_controller.playbackHooks().reanchorPlayheadClock(end);
    placeVoiceover(*take, *package, app.openProjectGeneration(), m_controller.state().editingCompoundID());
}

QCoro::Task<> EditorMediaActions::placeVoiceover(
    VoiceoverTake take, QString package, std::uint64_t generation, std::optional<QUuid> room)
{
    const std::weak_ptr<int> life = m_life;
    const std::shared_ptr<const MediaProbe> probe = m_probe;
    const QString file = take.url;
    QFuture<double> reading = runKeepingErrors(nullptr, [probe, file] { return probe->probe(file).durationSeconds; });
    double fileSeconds = 0;
    try {
        fileSeconds = co_await reading;
    } catch (const std::exception&) {
        // Unreadable: the take's own length stands.
    }
    // Another project open: the take's file stays in its own package, unregistered.
    if (life.expired() || !stillOpen(package, generation))
        co_return;
    AppState& app = m_controller.app();
    const double duration = VoiceoverPlacement::sanitizedDuration({ take.duration, fileSeconds });
    const VoiceoverPlacement::Take placed
        = VoiceoverPlacement::take(QStringLiteral("Audio/Generated/") + QFileInfo(take.url).fileName(), duration,
            take.timelineStart, room, app.currentProject()->timeline.clipsInScope(room));
    if (!app.perform(std::make_shared<ImportMediaCommand>(
            package, QList<MediaReference> { placed.media }, QList<TimelineClip> { placed.clip })))
        co_return;
    m_controller.sheets().placedVoiceover(placed.clip.id);
}

void EditorMediaActions::placeMediaOnTimeline(const QList<QUuid>& mediaIDs, std::optional<TrackKind> track,
    std::optional<std::int64_t> layerIndex, double at, std::optional<double> canvasX, std::optional<double> canvasY)
{
    backfillThenPlace(mediaIDs, Placement { track, layerIndex, at, canvasX, canvasY });
}

void EditorMediaActions::placeMediaOnCanvas(const QList<QUuid>& mediaIDs, double x, double y)
{
    placeMediaOnTimeline(mediaIDs, std::nullopt, std::nullopt, m_controller.state().playhead, x, y);
}

void EditorMediaActions::placeMediaOnTimelineNow(const QList<QUuid>& mediaIDs, std::optional<TrackKind> track,
    std::optional<std::int64_t> layerIndex, double at, std::optional<double> canvasX, std::optional<double> canvasY)
{
    AppState& app = m_controller.app();
    const std::optional<VelotrineProject>& project = app.currentProject();
    if (!project)
        return;
    MediaPlacementPlan::Request request;
    request.track = track;
    request.layerIndex = layerIndex;
    request.at = at;
    request.canvasX = canvasX;
    request.canvasY = canvasY;
    request.room = m_controller.state().editingCompoundID();
    request.snapEnabled = app.editorSettings().snapEnabled();
    request.timelineZoom = m_controller.state().timelineZoom;
    const MediaPlacementPlan::Plan plan = MediaPlacementPlan::plan(*project,
        MediaPlacementPlan::existingItems(*project, mediaIDs), request, MediaPlacementPlan::Variant::existing);
    if (plan.clips.isEmpty())
        return;
    if (plan.canvas)
        app.perform(std::make_shared<SetCanvasCommand>(*plan.canvas));
    app.perform(std::make_shared<AddClipsFromMediaCommand>(plan.clips));
    clampPlayheadToPlayableDuration();
    QSet<QUuid> ids;
    for (const TimelineClip& clip : plan.clips)
        ids.insert(clip.id);
    const QUuid first = plan.clips.first().id;
    m_controller.mutate([&ids, first](EditorState& s) {
        s.selection.selectClips(ids, first);
        s.selection.clearZooms();
        s.selection.clearKeyframes();
    });
}

void EditorMediaActions::backfillMediaDimensions(const QList<QUuid>& mediaIDs)
{
    backfillThenPlace(mediaIDs, std::nullopt);
}

QCoro::Task<> EditorMediaActions::backfillThenPlace(QList<QUuid> mediaIDs, std::optional<Placement> placement)
{
    const std::weak_ptr<int> life = m_life;
    AppState& app = m_controller.app();
    const std::optional<QString> opened = app.currentPackageURL();
    if (!opened || !app.currentProject())
        co_return;
    const QString package = *opened;
    const std::uint64_t generation = app.openProjectGeneration();
    // The lookups read the project as it was when the backfill started.
    const QList<MediaReference> media = app.currentProject()->media;
    const std::shared_ptr<const MediaProbe> probe = m_probe;
    QList<MediaReference> kept;
    for (const QUuid& id : std::as_const(mediaIDs)) {
        const auto entry = std::find_if(
            media.cbegin(), media.cend(), [&id](const MediaReference& reference) { return reference.id == id; });
        if (entry == media.cend())
            continue;
        if (entry->width.value_or(0) >= 2 && entry->height.value_or(0) >= 2 && entry->duration)
            continue;
        const MediaReference before = *entry;
        // Named: GCC 12 destroys a temporary inside a co_await operand twice (the heap fault
        // this probe once showed on the pool).
        QFuture<MediaReference> measuring = runKeepingErrors(nullptr,
            [before, package, probe] { return MediaImportService::refreshDimensions(before, package, *probe); });
        MediaReference measured = before;
        try {
            measured = co_await measuring;
        } catch (const std::exception&) {
            // Unreadable: the entry keeps what it has.
        }
        if (life.expired() || !stillOpen(package, generation))
            co_return;
        if (measured.width != before.width || measured.height != before.height || measured.duration != before.duration)
            kept.append(measured);
    }
    if (!kept.isEmpty())
        app.perform(std::make_shared<UpdateMediaMetadataCommand>(kept));
    if (placement)
        placeMediaOnTimelineNow(
            mediaIDs, placement->track, placement->layerIndex, placement->at, placement->canvasX, placement->canvasY);
}

void EditorMediaActions::clampPlayheadToPlayableDuration()
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    const double duration = project ? project->timeline.duration().seconds : 0;
    if (const std::optional<double> clamped
        = MediaPlacementPlan::clampedPlayhead(m_controller.state().playhead, duration)) {
        m_controller.setPlayhead(*clamped);
        m_controller.playbackHooks().reanchorPlayheadClock(*clamped);
    }
}

void EditorMediaActions::backfillAllMediaDimensionsIfNeeded()
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (!project)
        return;
    const QList<QUuid> missing = mediaMissingDimensions(*project);
    if (!missing.isEmpty())
        backfillMediaDimensions(missing);
}

QList<QUuid> EditorMediaActions::mediaMissingDimensions(const VelotrineProject& project)
{
    QList<QUuid> missing;
    for (const MediaReference& media : project.media)
        if (!media.width || !media.height || *media.width < 2 || *media.height < 2 || !media.duration)
            missing.append(media.id);
    return missing;
}

} // namespace velotrine
