#include "Features/Timeline/Panel/TimelineKeyframeSidebarModel.h"

#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Utilities/NumberText.h"

#include <algorithm>
#include <cmath>

namespace velotrine::TimelineKeyframeSidebarModel {

namespace {

std::optional<QString> keyframeShapeName(ShapeClipStyle::Kind kind)
{
    switch (kind) {
    case ShapeClipStyle::Kind::rectangle:
    case ShapeClipStyle::Kind::roundedRectangle:
        return QStringLiteral("Rectangle");
    case ShapeClipStyle::Kind::ellipse:
        return QStringLiteral("Ellipse");
    case ShapeClipStyle::Kind::circle:
        return QStringLiteral("Circle");
    case ShapeClipStyle::Kind::line:
        return QStringLiteral("Line");
    case ShapeClipStyle::Kind::arrow:
        return QStringLiteral("Arrow");
    case ShapeClipStyle::Kind::polygon:
        return QStringLiteral("Polygon");
    case ShapeClipStyle::Kind::star:
        return QStringLiteral("Star");
    case ShapeClipStyle::Kind::path:
        return QStringLiteral("Pen");
    }
    return std::nullopt;
}

} // namespace

View make(const std::optional<TimelineClip>& clip, double playhead, const QSet<QUuid>& selectedKeyframeIDs)
{
    View out;
    out.localTime = clip ? playhead - clip->start.seconds : playhead;
    if (!clip)
        return out;
    out.keys = clip->keyframes;
    std::stable_sort(out.keys.begin(), out.keys.end(),
        [](const LayerKeyframe& a, const LayerKeyframe& b) { return a.time < b.time; });
    if (out.keys.isEmpty()) {
        out.kind = Case::noKeys;
        return out;
    }
    out.kind = Case::keys;
    out.destination = LayerKeyframeSampler::motionDestinationKeyframe(out.localTime, out.keys, selectedKeyframeIDs);
    if (!clip->autoAnimate)
        out.easing = EasingSection::stepMode;
    else if (out.keys.size() < 2)
        out.easing = EasingSection::needsSecondKey;
    else if (!out.destination)
        out.easing = EasingSection::none;
    else {
        out.easing = EasingSection::editor;
        out.heading
            = QStringLiteral("Editing transition into ") + fixedQText(out.destination->time, 2) + QLatin1Char('s');
    }
    return out;
}

QString paceText(double pace)
{
    if (std::abs(pace - 1) < 0.05)
        return QStringLiteral("normal");
    return fixedQText(pace, 1) + QStringLiteral("×");
}

QString easingName(ZoomEasing easing)
{
    switch (easing) {
    case ZoomEasing::linear:
        return QStringLiteral("Linear");
    case ZoomEasing::easeIn:
        return QStringLiteral("Ease In");
    case ZoomEasing::easeOut:
        return QStringLiteral("Ease Out");
    case ZoomEasing::easeInOut:
        return QStringLiteral("Ease In Out");
    case ZoomEasing::bezier:
        return QStringLiteral("Custom");
    }
    return QString();
}

QString keyframeSummary(const LayerKeyframe& key, const TimelineClip& clip)
{
    std::optional<QString> name;
    if (key.shapeStyle)
        name = keyframeShapeName(key.shapeStyle->kind);
    else if (clip.shapeStyle)
        name = keyframeShapeName(clip.shapeStyle->kind);
    else if (clip.kind == ClipKind::caption)
        name = QStringLiteral("Caption");
    else if (clip.kind == ClipKind::title || clip.textStyle)
        name = QStringLiteral("Title");
    QStringList parts;
    if (name)
        parts << *name;
    parts << easingName(key.easing) << paceText(key.pace);
    return parts.join(QStringLiteral(" · "));
}

QSet<QUuid> listedSelection(const QSet<QUuid>& selected, const QList<LayerKeyframe>& keys)
{
    QSet<QUuid> out;
    for (const LayerKeyframe& key : keys)
        if (selected.contains(key.id))
            out.insert(key.id);
    return out;
}

AutoAnimateEdit setAutoAnimate(const TimelineClip& clip, bool on, double playhead)
{
    AutoAnimateEdit out { clip, std::nullopt };
    out.clip.autoAnimate = on;
    if (on && out.clip.keyframes.size() < 2)
        out.selectKey = out.clip.ensureAutoAnimatePair(playhead);
    return out;
}

TimelineClip applyEasing(const TimelineClip& clip, const EasingChange& change, const QSet<QUuid>& selectedKeyframeIDs,
    const std::optional<LayerKeyframe>& destination, double playhead)
{
    TimelineClip out = clip;
    QSet<QUuid> targets = selectedKeyframeIDs;
    if (targets.isEmpty() && destination)
        targets.insert(destination->id);
    out.applyMotionEdit(change.easing, change.pace, change.bezier, targets, playhead);
    return out;
}

double jumpTime(const TimelineClip& clip, const LayerKeyframe& key) { return clip.start.seconds + key.time; }

} // namespace velotrine::TimelineKeyframeSidebarModel
