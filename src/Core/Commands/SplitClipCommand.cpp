#include "Core/Commands/SplitClipCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/Uuid.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

// Keyframes this close to the cut belong to neither piece: the seam keyframes stand for them.
constexpr double kSeamTolerance = 0.001;

void sortByTime(QList<LayerKeyframe>& keyframes)
{
    std::stable_sort(keyframes.begin(), keyframes.end(),
        [](const LayerKeyframe& a, const LayerKeyframe& b) { return a.time < b.time; });
}

LayerKeyframe seamKeyframe(const TimelineClip& clip, double local, double time, const QUuid& id)
{
    LayerKeyframe seam;
    seam.id = id;
    seam.time = time;
    seam.transform = LayerKeyframeSampler::transform(local, clip.transform, clip.keyframes, clip.autoAnimate);
    seam.easing = ZoomEasing::easeInOut;
    seam.bezier = CubicBezierEasing { 0.42, 0, 0.58, 1 };
    seam.pace = 1;
    seam.shapeStyle = LayerKeyframeSampler::shapeStyle(local, clip.shapeStyle, clip.keyframes, clip.autoAnimate);
    seam.textStyle = LayerKeyframeSampler::textStyle(local, clip.textStyle, clip.keyframes, clip.autoAnimate);
    return seam;
}

} // namespace

bool SplitClipCommand::isInside(const TimelineClip& clip, MediaTime at)
{
    const double local = at.seconds - clip.start.seconds;
    return local > kEdgeMarginSeconds && local < clip.duration.seconds - kEdgeMarginSeconds;
}

std::pair<TimelineClip, TimelineClip> SplitClipCommand::pieces(
    const TimelineClip& clip, MediaTime at, const std::optional<QUuid>& rightLinkGroupID, CreatedIds::Run& ids)
{
    const double local = at.seconds - clip.start.seconds;
    TimelineClip left = clip;
    TimelineClip right = clip;
    right.id = ids.next();

    if (!clip.keyframes.isEmpty()) {
        const LayerKeyframe seam = seamKeyframe(clip, local, local, ids.next());
        QList<LayerKeyframe> leftKeys;
        QList<LayerKeyframe> rightKeys;
        for (const LayerKeyframe& key : clip.keyframes) {
            if (key.time < local - kSeamTolerance)
                leftKeys.append(key);
        }
        leftKeys.append(seam);
        sortByTime(leftKeys);
        LayerKeyframe rightSeam = seam;
        rightSeam.id = ids.next();
        rightSeam.time = 0;
        rightKeys.append(rightSeam);
        for (LayerKeyframe key : clip.keyframes) {
            if (key.time > local + kSeamTolerance) {
                key.id = ids.next();
                key.time -= local;
                rightKeys.append(key);
            }
        }
        left.keyframes = std::move(leftKeys);
        right.keyframes = std::move(rightKeys);
    }

    right.start = at;
    right.duration = MediaTime(clip.duration.seconds - local);
    left.duration = MediaTime(local);
    if (clip.kind == ClipKind::freezeFrame) {
        // Both pieces hold the one frame.
    } else if (clip.isReversed) {
        // Played backwards, the left piece shows the end of the span and the right its start.
        left.sourceIn = MediaTime(clip.sourceIn.seconds + clip.speed * (clip.duration.seconds - local));
    } else {
        right.sourceIn = MediaTime(clip.sourceIn.seconds + clip.speed * local);
    }
    if (clip.linkGroupID)
        right.linkGroupID = rightLinkGroupID ? *rightLinkGroupID : ids.next();
    return { std::move(left), std::move(right) };
}

QUuid SplitClipCommand::split(
    const QUuid& clipID, MediaTime at, const std::optional<QUuid>& rightLinkGroupID, VelotrineProject& project)
{
    QList<TimelineClip>& clips = project.timeline.clips;
    const auto found
        = std::find_if(clips.cbegin(), clips.cend(), [&](const TimelineClip& clip) { return clip.id == clipID; });
    if (found == clips.cend())
        CommandSupport::fail(QStringLiteral("Clip not found"));
    if (!isInside(*found, at))
        CommandSupport::fail(QStringLiteral("Split point must be inside the clip"));
    const qsizetype i = found - clips.cbegin();
    CreatedIds fresh;
    CreatedIds::Run ids = fresh.run();
    auto [left, right] = pieces(*found, at, rightLinkGroupID, ids);
    const QUuid rightID = right.id;
    clips[i] = std::move(left);
    clips.insert(i + 1, std::move(right));
    return rightID;
}

void SplitClipCommand::unsplit(const QUuid& leftID, const QUuid& rightID, VelotrineProject& project)
{
    QList<TimelineClip>& clips = project.timeline.clips;
    const auto rightAt
        = std::find_if(clips.cbegin(), clips.cend(), [&](const TimelineClip& clip) { return clip.id == rightID; });
    const auto leftAt
        = std::find_if(clips.cbegin(), clips.cend(), [&](const TimelineClip& clip) { return clip.id == leftID; });
    if (rightAt == clips.cend() || leftAt == clips.cend())
        CommandSupport::fail(QStringLiteral("Cannot undo split"));
    const qsizetype rightIndex = rightAt - clips.cbegin();
    const qsizetype leftIndex = leftAt - clips.cbegin();
    const TimelineClip right = *rightAt;
    TimelineClip& left = clips[leftIndex];
    const double offset = left.duration.seconds;
    if (!left.keyframes.isEmpty() || !right.keyframes.isEmpty()) {
        QList<LayerKeyframe> joined;
        for (const LayerKeyframe& key : std::as_const(left.keyframes)) {
            if (!(std::abs(key.time - offset) < kSeamTolerance))
                joined.append(key);
        }
        for (LayerKeyframe key : right.keyframes) {
            key.id = makeUuid();
            key.time += offset;
            joined.append(key);
        }
        sortByTime(joined);
        left.keyframes = std::move(joined);
    }
    left.duration = MediaTime(offset + right.duration.seconds);
    if (left.isReversed && left.kind != ClipKind::freezeFrame)
        left.sourceIn = right.sourceIn; // the start of the span played backwards lies in the right piece
    clips.removeAt(rightIndex);
}

} // namespace velotrine
