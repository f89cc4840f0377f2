#include "Core/Commands/CreateFreezeFrameCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Media/FreezeFrameCapture.h"
#include "Core/Media/FreezeFrameDisplay.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/PackagePath.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kSlack = 0.001;
constexpr double kTailWindow = 0.05;
constexpr double kShortestTail = 0.09;
constexpr double kShortestPiece = 0.04;
constexpr double kKeyframeSlack = 0.02;
constexpr double kShiftSlack = 0.0001;
constexpr double kSlowest = 0.05;

const TimelineClip* findClip(const QList<TimelineClip>& clips, const QUuid& id)
{
    return CommandSupport::findClip(clips, id);
}

} // namespace

CreateFreezeFrameCommand::CreateFreezeFrameCommand(const QUuid& sourceClipID, MediaTime at, QString packageURL,
    MediaTime holdDuration, std::optional<QUuid> preparedSnapshotMediaID, FreezeFrameCapture& capture)
    : m_sourceClipID(sourceClipID)
    , m_at(at)
    , m_packageURL(std::move(packageURL))
    , m_holdDuration(holdDuration)
    , m_preparedSnapshotMediaID(preparedSnapshotMediaID)
    , m_capture(capture)
{
}

QList<TimelineClip> CreateFreezeFrameCommand::chosenSources(
    const VelotrineProject& project, double playhead, const QSet<QUuid>& selected, const std::optional<QUuid>& focused)
{
    QList<TimelineClip> candidates;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (isFreezableKind(clip.kind) && clip.start.seconds - kSlack <= playhead
            && playhead <= clip.endSeconds() + kSlack)
            candidates.append(clip);
    }
    QList<TimelineClip> chosen;
    for (const TimelineClip& clip : std::as_const(candidates)) {
        if (selected.contains(clip.id))
            chosen.append(clip);
    }
    if (chosen.isEmpty() && focused) {
        for (const TimelineClip& clip : std::as_const(candidates)) {
            if (clip.id == *focused) {
                chosen.append(clip);
                break;
            }
        }
    }
    if (chosen.isEmpty()) {
        const TimelineClip* top = nullptr;
        for (const TimelineClip& clip : std::as_const(candidates)) {
            if (clip.track == TrackKind::screen && (!top || clip.layerIndex > top->layerIndex))
                top = &clip;
        }
        for (const TimelineClip& clip : std::as_const(candidates)) {
            if (&clip == top || clip.track != TrackKind::screen)
                chosen.append(clip);
        }
    }
    std::stable_sort(chosen.begin(), chosen.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.start.seconds > b.start.seconds; });
    return chosen;
}

void CreateFreezeFrameCommand::validate(const VelotrineProject& project) const
{
    const TimelineClip* source = findClip(project.timeline.clips, m_sourceClipID);
    if (!source)
        CommandSupport::fail(QStringLiteral("Source clip not found"));
    if (!isFreezableKind(source->kind))
        CommandSupport::fail(QStringLiteral("Freeze Frame requires a video clip"));
    if (!(m_at.seconds >= source->start.seconds - kSlack && m_at.seconds <= source->endSeconds() + kSlack))
        CommandSupport::fail(QStringLiteral("Playhead must be inside the clip"));
}

QUuid CreateFreezeFrameCommand::snapshotMediaID(
    const TimelineClip& source, double freezeTime, double sourceTime, CreatedIds::Run& ids, VelotrineProject& project)
{
    const auto entryWith = [&](const QUuid& id) {
        const auto found = std::find_if(
            project.media.cbegin(), project.media.cend(), [&](const MediaReference& m) { return m.id == id; });
        return found == project.media.cend() ? nullptr : &*found;
    };
    if (m_preparedSnapshotMediaID) {
        if (!entryWith(*m_preparedSnapshotMediaID))
            CommandSupport::fail(QStringLiteral("Snapshot media not found"));
        return *m_preparedSnapshotMediaID;
    }
    const MediaReference* media = source.mediaID ? entryWith(*source.mediaID) : nullptr;
    const std::optional<QString> file
        = media ? resolvePackagePath(m_packageURL, media->relativePath) : std::optional<QString>();
    if (!file)
        CommandSupport::fail(QStringLiteral("Source media not found"));
    FreezeFrameCapture::Options options;
    options.mirrorHorizontally = FreezeFrameDisplay::mirrorHorizontal(source, freezeTime, project);
    options.flipVertically = LayerKeyframeSampler::transform(
        freezeTime - source.start.seconds, source.transform, source.keyframes, source.autoAnimate)
                                 .flipVertical;
    const std::optional<MediaReference> screen = project.screenCaptureMedia();
    options.screenRecording = screen && screen->id == media->id;
    options.relativePath = m_snapshotRelativePath;
    MediaReference still;
    try {
        still = m_capture.captureSnapshot(*file, sourceTime, m_packageURL, options);
    } catch (...) {
        CommandSupport::fail(QStringLiteral("Could not freeze this frame. Try again after the clip finishes loading."));
    }
    still.id = ids.next();
    m_snapshotRelativePath = still.relativePath;
    project.media.append(still);
    m_createdSnapshotMediaID = still.id;
    return still.id;
}

void CreateFreezeFrameCommand::execute(VelotrineProject& project)
{
    QList<TimelineClip>& clips = project.timeline.clips;
    const TimelineClip* found = findClip(clips, m_sourceClipID);
    if (!found)
        CommandSupport::fail(QStringLiteral("Source clip not found"));
    const TimelineClip source = *found;
    const double start = source.start.seconds;
    const double end = source.endSeconds();
    const double cut = std::clamp(m_at.seconds, start, end);
    const double tail = std::max(end - cut, 0.0);
    const bool tailCase = cut >= end - kTailWindow || tail <= kShortestTail;
    const double freezeTime = tailCase ? end : cut;
    const double sourceTime = source.sourceSeconds(freezeTime);
    const double hold = m_holdDuration.seconds;

    // Every lookup above; the capture is the last step that can fail.
    CreatedIds::Run ids = m_ids.run();
    const QUuid stillID = snapshotMediaID(source, freezeTime, sourceTime, ids, project);
    m_previousOriginal = source;
    m_before.capture(project);

    // The later clips of the source's own lane and scope make room; a moved group takes its
    // members along.
    m_shifted.clear();
    QList<QUuid> movedGroups;
    for (TimelineClip& clip : clips) {
        if (clip.id == source.id || clip.track != source.track || clip.layerIndex != source.layerIndex
            || clip.parentID != source.parentID || clip.start.seconds < freezeTime - kShiftSlack)
            continue;
        m_shifted.append({ clip.id, clip.start });
        clip.start = MediaTime(clip.start.seconds + hold);
        if (clip.kind == ClipKind::group)
            movedGroups.append(clip.id);
    }
    for (const QUuid& groupID : std::as_const(movedGroups)) {
        for (const TimelineClip& member : CompoundLayer::descendants(groupID, clips))
            m_shifted.append({ member.id, member.start });
        CompoundLayer::shiftDescendants(groupID, hold, project);
    }

    TimelineClip still;
    still.id = ids.next();
    still.kind = ClipKind::freezeFrame;
    still.track = source.track;
    still.layerIndex = supportsMultipleLanes(source.track) ? std::max<std::int64_t>(source.layerIndex, 0) : 0;
    still.mediaID = stillID;
    still.start = MediaTime(freezeTime);
    still.duration = m_holdDuration;
    still.sourceIn = MediaTime(sourceTime);
    still.isReversed = source.isReversed;
    still.volume = 0;
    still.isMuted = true;
    still.label = QStringLiteral("Freeze");
    still.transform
        = LayerKeyframeSampler::transform(freezeTime - start, source.transform, source.keyframes, source.autoAnimate);
    still.transform.flipHorizontal = false;
    still.transform.flipVertical = false;
    still.parentID = source.parentID;
    still.clipsToBounds = source.clipsToBounds;
    m_createdFreezeID = still.id;

    if (tailCase) {
        m_removedOriginal = false;
        clips.append(still);
        CommandSupport::sortClipsByStart(clips);
        return;
    }

    const double left = std::max(cut - start, 0.0);
    std::optional<TimelineClip> right;
    if (tail > kShortestPiece) {
        TimelineClip part = source;
        part.id = ids.next();
        part.start = MediaTime(cut + hold);
        part.duration = MediaTime(tail);
        part.sourceIn
            = MediaTime(source.isReversed ? sourceTime - std::max(source.speed, kSlowest) * tail : sourceTime);
        part.keyframes.clear();
        for (LayerKeyframe key : source.keyframes) {
            if (key.time - left < -kKeyframeSlack)
                continue;
            key.id = ids.next();
            key.time = std::max(key.time - left, 0.0);
            part.keyframes.append(key);
        }
        m_createdRightID = part.id;
        right = part;
    }
    const auto sourceIndex
        = std::find_if(clips.begin(), clips.end(), [&](const TimelineClip& c) { return c.id == source.id; });
    if (left > kShortestPiece) {
        TimelineClip& trimmed = *sourceIndex;
        trimmed.duration = MediaTime(left);
        if (source.isReversed)
            trimmed.sourceIn = MediaTime(sourceTime);
        else
            trimmed.sourceOut = MediaTime(sourceTime);
        trimmed.keyframes.removeIf([&](const LayerKeyframe& key) { return key.time > left + kKeyframeSlack; });
        m_removedOriginal = false;
    } else {
        clips.erase(sourceIndex);
        m_removedOriginal = true;
    }
    clips.append(still);
    if (right)
        clips.append(*right);
    CommandSupport::sortClipsByStart(clips);
}

void CreateFreezeFrameCommand::undo(VelotrineProject& project)
{
    QList<TimelineClip>& clips = project.timeline.clips;
    if (m_createdFreezeID)
        clips.removeIf([&](const TimelineClip& c) { return c.id == *m_createdFreezeID; });
    if (m_createdRightID)
        clips.removeIf([&](const TimelineClip& c) { return c.id == *m_createdRightID; });
    const TimelineDocument::ClipIndex index = CommandSupport::indexClips(clips);
    for (const auto& [id, previousStart] : std::as_const(m_shifted)) {
        const qsizetype i = CommandSupport::indexOf(index, id);
        if (i >= 0)
            clips[i].start = previousStart;
    }
    if (m_createdSnapshotMediaID) {
        const QUuid id = *m_createdSnapshotMediaID;
        const auto entry = std::find_if(
            project.media.cbegin(), project.media.cend(), [&](const MediaReference& m) { return m.id == id; });
        if (entry != project.media.cend()) {
            // The still's own path: a link goes as the link, a path out of the package stays.
            if (const std::optional<QString> file = resolvePackageEntryPath(m_packageURL, entry->relativePath))
                QFile::remove(*file);
        }
        project.media.removeIf([&](const MediaReference& m) { return m.id == id; });
    }
    // The list as it was, in its order (the sort after the split can reorder clips of equal
    // starts); the piecewise undo below stays for a list that changed since.
    if (m_before.isCaptured()) {
        clips = m_before.clips();
        return;
    }
    if (m_previousOriginal) {
        TimelineClip* current = CommandSupport::findClip(clips, m_previousOriginal->id);
        if (!m_removedOriginal && current)
            *current = *m_previousOriginal;
        else
            clips.append(*m_previousOriginal);
        CommandSupport::sortClipsByStart(clips);
    }
}

} // namespace velotrine
