#include "Core/Commands/MoveClipsCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Media/MediaImportService.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Models/MainLinkage.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineMagnet.h"
#include "Core/Timeline/TimelineZoomRemapper.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velotrine {

namespace {

// A link partner or a linked companion follows only a real move.
constexpr double kLeastShift = 0.000001;
constexpr double kLeastStart = -0.0001;
constexpr double kLeastOverlap = 0.001;

MediaTime notBeforeZeroTime(double seconds) { return MediaTime(seconds >= 0 ? seconds : 0); }

// Lifts each moved clip of a creative track that overlaps another clip of its lane to a new
// layer on top of the track; each at most once, its new lane not checked again.
void stackOverlappingCreativeClips(TimelineDocument& timeline, const QList<QUuid>& movedIDs)
{
    const TimelineDocument::ClipIndex index = timeline.clipIndex();
    for (const QUuid& id : movedIDs) {
        const qsizetype i = CommandSupport::indexOf(index, id);
        if (i < 0 || laneFamily(timeline.clips[i].track) != TrackLaneFamily::laneTimed)
            continue;
        TimelineClip* moved = &timeline.clips[i];
        const double start = moved->start.seconds;
        const double end = moved->endSeconds();
        const bool overlaps
            = std::any_of(timeline.clips.cbegin(), timeline.clips.cend(), [&](const TimelineClip& other) {
                  return &other != moved && other.track == moved->track && other.layerIndex == moved->layerIndex
                      && std::min(end, other.endSeconds()) - std::max(start, other.start.seconds) > kLeastOverlap;
              });
        if (overlaps)
            moved->layerIndex = timeline.nextLayerIndex(moved->track, std::nullopt, std::nullopt);
    }
}

bool isVideoFile(const QList<MediaReference>& media, const TimelineClip& clip)
{
    const MediaReference* found = findMedia(media, clip.mediaID);
    // Any file the importer takes as a video (avi and mkv too), as the composition tells them.
    return found && MediaImportService::classify(found->relativePath) == MediaImportService::Kind::video;
}

} // namespace

ClipKind MoveClipsCommand::kindOnTrack(ClipKind kind, TrackKind track, bool videoFile)
{
    if (videoFile) {
        // A still's kind on a video was given by an earlier move, and it hid the video.
        if (kind == ClipKind::image || kind == ClipKind::overlay)
            kind = ClipKind::broll;
        if (track == TrackKind::images || track == TrackKind::overlays)
            return kind == ClipKind::screenVideo || kind == ClipKind::freezeFrame ? kind : ClipKind::broll;
    }
    switch (kind) {
    case ClipKind::image:
    case ClipKind::overlay:
    case ClipKind::caption:
    case ClipKind::title:
    case ClipKind::shape:
    case ClipKind::path:
    case ClipKind::group:
        return kind;
    default:
        break;
    }
    switch (track) {
    case TrackKind::screen:
        return ClipKind::screenVideo;
    case TrackKind::camera:
        return ClipKind::cameraVideo;
    case TrackKind::music:
        return ClipKind::music;
    case TrackKind::soundEffects:
        return ClipKind::soundEffect;
    case TrackKind::broll:
        return ClipKind::broll;
    case TrackKind::images:
        return ClipKind::image;
    case TrackKind::overlays:
        return ClipKind::overlay;
    case TrackKind::captions:
        return ClipKind::caption;
    default:
        return kind;
    }
}

MoveClipsCommand::MoveClipsCommand(
    QList<Item> items, bool magnetAbut, bool mainLinkageEnabled, std::set<TrackKind> mainLinkageTracks)
    : m_items(std::move(items))
    , m_magnetAbut(magnetAbut)
    , m_mainLinkageEnabled(mainLinkageEnabled)
    , m_mainLinkageTracks(std::move(mainLinkageTracks))
{
}

void MoveClipsCommand::validate(const VelotrineProject& project) const
{
    if (m_items.isEmpty())
        CommandSupport::fail(QStringLiteral("Nothing to move"));
    const TimelineDocument::ClipIndex index = project.timeline.clipIndex();
    const bool movable = std::any_of(m_items.cbegin(), m_items.cend(),
        [&](const Item& item) { return index.contains(item.id) && item.newStart.seconds >= kLeastStart; });
    if (!movable)
        CommandSupport::fail(QStringLiteral("No movable clips in selection"));
}

void MoveClipsCommand::execute(VelotrineProject& project)
{
    m_previousStarts.clear();
    m_previousTracks.clear();
    m_previousLayers.clear();
    m_previousKinds.clear();
    m_previous.capture(project);
    TimelineDocument& timeline = project.timeline;
    const QList<TimelineClip> oldMain = CommandSupport::primaryMainPictures(timeline.clips);

    QList<Item> working
        = MainLinkage::expandMoveItems(m_items, timeline.clips, m_mainLinkageEnabled, m_mainLinkageTracks);
    QSet<QUuid> moved;
    for (const Item& item : std::as_const(working))
        moved.insert(item.id);
    TimelineDocument::ClipIndex index = timeline.clipIndex();

    // Link partners: the top-level members of each linked, top-level moved clip's group.
    QHash<QUuid, QList<qsizetype>> linkMembers;
    for (qsizetype i = 0; i < timeline.clips.size(); ++i) {
        const TimelineClip& clip = timeline.clips[i];
        if (clip.linkGroupID && !clip.parentID)
            linkMembers[*clip.linkGroupID].append(i);
    }
    const qsizetype linkedCount = working.size();
    for (qsizetype n = 0; n < linkedCount; ++n) {
        const qsizetype i = CommandSupport::indexOf(index, working[n].id);
        if (i < 0 || !timeline.clips[i].linkGroupID || timeline.clips[i].parentID)
            continue;
        const TimelineClip& clip = timeline.clips[i];
        const double shift = working[n].newStart.seconds - clip.start.seconds;
        if (!(std::abs(shift) > kLeastShift))
            continue;
        for (qsizetype member : linkMembers.value(*clip.linkGroupID)) {
            const TimelineClip& partner = timeline.clips[member];
            if (moved.contains(partner.id))
                continue;
            moved.insert(partner.id);
            working.append(
                Item { partner.id, notBeforeZeroTime(partner.start.seconds + shift), std::nullopt, std::nullopt });
        }
    }

    // Group contents ride with their group, at any depth.
    const qsizetype groupCount = working.size();
    for (qsizetype n = 0; n < groupCount; ++n) {
        const qsizetype i = CommandSupport::indexOf(index, working[n].id);
        if (i < 0 || timeline.clips[i].kind != ClipKind::group)
            continue;
        const double shift = working[n].newStart.seconds - timeline.clips[i].start.seconds;
        for (const TimelineClip& member : CompoundLayer::descendants(timeline.clips[i].id, timeline.clips)) {
            if (moved.contains(member.id))
                continue;
            moved.insert(member.id);
            working.append(
                Item { member.id, notBeforeZeroTime(member.start.seconds + shift), std::nullopt, std::nullopt });
        }
    }

    QList<QUuid> applied;
    std::set<TrackKind> touchedTracks;
    bool mainMoved = false;
    for (const Item& item : std::as_const(working)) {
        const qsizetype i = CommandSupport::indexOf(index, item.id);
        if (i < 0)
            continue;
        TimelineClip& clip = timeline.clips[i];
        m_previousStarts.insert(item.id, clip.start);
        m_previousTracks.insert(item.id, clip.track);
        m_previousLayers.insert(item.id, clip.layerIndex);
        m_previousKinds.insert(item.id, clip.kind);
        touchedTracks.insert(clip.track);
        mainMoved = mainMoved || clip.isPrimaryMainPicture();
        clip.start = notBeforeZeroTime(item.newStart.seconds);
        if (item.newTrack) {
            clip.track = *item.newTrack;
            clip.kind = kindOnTrack(clip.kind, clip.track, isVideoFile(project.media, clip));
        }
        if (item.newLayerIndex)
            clip.layerIndex = std::max<std::int64_t>(0, *item.newLayerIndex);
        applied.append(item.id);
        touchedTracks.insert(clip.track);
    }

    CommandSupport::sortClipsByStart(timeline.clips);
    stackOverlappingCreativeClips(timeline, applied);
    // Single-lane tracks cannot stack: a clip that lands on another is pushed to its end.
    for (TrackKind track : touchedTracks) {
        if (!supportsMultipleLanes(track)) {
            TimelineZoomRemapper::abutClips(timeline, track, std::nullopt, CommandSupport::kAbutEpsilon,
                TimelineZoomRemapper::AbutMode::overlapsOnly);
        }
    }
    CommandSupport::sortClipsByStart(timeline.clips);
    if (mainMoved)
        TimelineZoomRemapper::rehostToScreenClips(timeline, oldMain);
    const QSet<QUuid> appliedSet(applied.cbegin(), applied.cend());
    if (m_magnetAbut && TimelineCompositionBuilder::moveTriggersMainSpineMagnet(appliedSet, timeline))
        TimelineCompositionBuilder::magnetize(timeline, {});
    m_previous.settle(project);
}

void MoveClipsCommand::undo(VelotrineProject& project) { m_previous.restore(project); }

} // namespace velotrine
