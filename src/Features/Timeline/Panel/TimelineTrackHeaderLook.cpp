#include "Features/Timeline/Panel/TimelineTrackHeaderLook.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineClipIndex.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace TimelineTrackHeaderLook {

namespace {

// The base name of a numbered track (its display name); empty for the tracks with a fixed label.
QString numberedTrackName(TrackKind track)
{
    if (track == TrackKind::screen || !supportsMultipleLanes(track))
        return {};
    return displayName(track);
}

bool trackHasSeveralLayers(TrackKind track, const TimelineClipIndex& index)
{
    std::optional<std::int64_t> first;
    for (const TimelineClipIndex::LaneKey& key : index.laneOrder) {
        if (key.track != track)
            continue;
        if (first && *first != key.layerIndex)
            return true;
        first = key.layerIndex;
    }
    return false;
}

// The highest layer of the screen track that holds clips (0: the main lane alone).
std::int64_t highestScreenLayer(const TimelineClipIndex& index)
{
    std::int64_t highest = 0;
    for (const TimelineClipIndex::LaneKey& key : index.laneOrder)
        if (key.track == TrackKind::screen)
            highest = std::max(highest, key.layerIndex);
    return highest;
}

} // namespace

QString laneLabel(const TimelineLane& lane, const VelotrineProject* project, const TimelineClipIndex& index)
{
    switch (lane.track) {
    case TrackKind::screen:
        return lane.layerIndex == 0 ? displayName(lane.track) : QStringLiteral("Overlay %1").arg(lane.layerIndex);
    case TrackKind::camera:
    case TrackKind::keyDisplay:
    case TrackKind::zoomPan:
    case TrackKind::effects:
    case TrackKind::cameraLayout:
        return displayName(lane.track);
    default:
        break;
    }
    const QString base = numberedTrackName(lane.track);
    if (base.isEmpty())
        return displayName(lane.track);
    if (!project || !trackHasSeveralLayers(lane.track, index))
        return base;
    // The screen's upper layers are "Overlay 1", "Overlay 2"...: the overlay lanes count on
    // after them, so no two lanes share a name.
    const std::int64_t after = lane.track == TrackKind::overlays ? highestScreenLayer(index) : 0;
    return base + QLatin1Char(' ') + QString::number(after + lane.layerIndex + 1);
}

bool isLaneMuted(const TimelineLane& lane, const VelotrineProject* project, const TimelineClipIndex& index)
{
    if (!project)
        return false;
    const std::vector<qsizetype>* positions = index.lane(lane.track, lane.layerIndex);
    if (!positions || positions->empty())
        return false;
    const QList<TimelineClip>& clips = project->timeline.clips;
    for (qsizetype position : *positions) {
        if (position < 0 || position >= clips.size())
            continue;
        const TimelineClip& clip = clips[position];
        // Written so that a NaN volume counts as audible.
        if (!clip.isMuted && !(clip.volume <= 0.0001))
            return false;
    }
    return true;
}

const ButtonLook* Look::buttonFor(Button button) const
{
    for (const ButtonLook& look : buttons) {
        if (look.button == button)
            return &look;
    }
    return nullptr;
}

Look look(const TimelineLane& lane, const VelotrineProject* project, const TimelineClipIndex& index,
    const QList<TimelineLane>& reorderableLanes, double height)
{
    Look out;
    out.lane = lane;
    out.label = laneLabel(lane, project, index);
    out.hidden = project && project->timeline.isLaneHidden(lane);
    out.locked = project && project->timeline.lockedLanes.contains(lane.id());
    out.muted = isLaneMuted(lane, project, index);
    out.stacking = participatesInVisualStack(lane.track);
    const qsizetype position = reorderableLanes.indexOf(lane);
    if (position >= 0)
        out.reorderPosition = int(position);
    out.height = height;
    out.compact = height < 22;
    if (out.compact) {
        out.buttonSide = std::max(height - 2, 12.0);
        out.iconSize = 8;
        out.labelPointSize = 9;
        out.gripSize = 8;
        out.gripColumn = 10;
        out.leadingInset = 4;
        out.spacing = 1;
    }
    out.buttons.append(out.locked
            ? ButtonLook { Button::lock, Lucide::Icon::lock, Tint::accent, QStringLiteral("Unlock this layer"), false }
            : ButtonLook { Button::lock, Lucide::Icon::lockOpen, Tint::secondary,
                QStringLiteral("Lock this layer from edits"), true });
    out.buttons.append(out.hidden
            ? ButtonLook { Button::eye, Lucide::Icon::eyeOff, Tint::danger, QStringLiteral("Show this lane"), false }
            : ButtonLook {
                Button::eye, Lucide::Icon::eye, Tint::secondary, QStringLiteral("Hide this lane only"), true });
    if (isTimedMediaTrack(lane.track)) {
        out.buttons.append(out.muted ? ButtonLook { Button::speaker, Lucide::Icon::volumeX, Tint::danger,
                               QStringLiteral("Unmute this lane"), false }
                                     : ButtonLook { Button::speaker, Lucide::Icon::volume2, Tint::secondary,
                                         QStringLiteral("Mute this lane only"), true });
    }
    return out;
}

Geometry geometry(const Look& look, const QRectF& header)
{
    Geometry out;
    const double side = look.buttonSide;
    const double top = header.center().y() - side / 2;
    double right = header.right() - 2;
    for (int i = 2; i >= 0; --i) {
        out.buttons[i] = QRectF(right - side, top, side, side);
        right -= side + look.spacing;
    }
    const double left = header.left() + look.leadingInset;
    out.grip = QRectF(left, header.top(), look.gripColumn, header.height());
    const double labelLeft = out.grip.right() + look.spacing;
    out.label = QRectF(labelLeft, header.top(), std::max(0.0, right - labelLeft), header.height());
    out.nameArea = QRectF(left, header.top(), std::max(0.0, right - left), header.height());
    return out;
}

int reorderTarget(int position, int count, double translationY, double rowPitch)
{
    const double rows = rowPitch > 0 ? std::round(translationY / rowPitch) : 0;
    const double target = std::isfinite(rows) ? position + rows : position;
    return int(std::clamp(target, 0.0, double(std::max(count - 1, 0))));
}

} // namespace TimelineTrackHeaderLook

} // namespace velotrine
