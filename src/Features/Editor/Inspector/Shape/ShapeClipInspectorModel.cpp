#include "Features/Editor/Inspector/Shape/ShapeClipInspectorModel.h"

#include "App/AppState.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Features/Editor/Inspector/ClipEditTarget.h"
#include "Features/Editor/Inspector/InspectorCallback.h"
#include "Features/Editor/Inspector/KeyframeReselection.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

ShapeClipInspectorModel::ShapeClipInspectorModel(std::unique_ptr<InspectorCommitTimer> timer, QObject* parent)
    : QObject(parent)
    , m_session(std::move(timer))
{
    // The callbacks are read when called, so the newest inputs' callbacks are used.
    m_session.setCallbacks({ [this](const TimelineClip& clip) { callInspector(m_inputs.common.onLive, clip); },
        [this](const TimelineClip& before, const TimelineClip& after) {
            callInspector(m_inputs.common.onCommit, before, after);
        } });
}

void ShapeClipInspectorModel::setInputs(const ShapeInspectorInputs& inputs)
{
    const bool otherClip = m_hasInputs && inputs.common.clip.id != m_inputs.common.clip.id;
    if (otherClip) {
        // Committed through the old clip's callbacks, before the inputs change.
        if (m_motionDrag.isActive())
            finishMotionDrag();
        m_session.commitNow();
    }
    m_inputs = inputs;
    m_hasInputs = true;
    m_selectedKeys = inputs.common.selectedKeyframeIDs;
    m_pointIndex = inputs.selectedPathPointIndex;
    if (otherClip)
        m_session.clipIdentityChanged(inputs.common.clip);
    else
        m_session.hostClipChanged(inputs.common.clip);
    if (inputs.pendingEdits != m_flushSource) {
        if (m_flushSource)
            disconnect(m_flushSource, nullptr, &m_session, nullptr);
        m_flushSource = inputs.pendingEdits;
        if (m_flushSource)
            connect(m_flushSource, &AppState::pendingEditsFlushRequested, &m_session, &LiveClipEditSession::flush);
    }
}

void ShapeClipInspectorModel::appear() { m_session.hostClipChanged(m_inputs.common.clip); }

void ShapeClipInspectorModel::flush()
{
    if (m_motionDrag.isActive())
        finishMotionDrag();
    m_session.commitNow();
}

const TimelineClip& ShapeClipInspectorModel::workingClip() const
{
    if (m_motionDrag.isActive())
        return m_motionDrag.live();
    if (m_session.liveCopy() && m_session.liveCopy()->id == m_inputs.common.clip.id)
        return *m_session.liveCopy();
    return m_inputs.common.clip;
}

double ShapeClipInspectorModel::localPlayhead(const TimelineClip& clip) const
{
    return m_inputs.common.playheadSeconds - clip.start.seconds;
}

QList<LayerKeyframe> ShapeClipInspectorModel::selectedKeys() const
{
    return ClipEditTarget::selectedKeys(workingClip(), m_selectedKeys);
}

ShapeClipStyle ShapeClipInspectorModel::style() const
{
    const TimelineClip& clip = workingClip();
    std::optional<ShapeClipStyle> found;
    const QList<LayerKeyframe> keys = selectedKeys();
    if (!keys.isEmpty())
        found = keys.first().shapeStyle ? keys.first().shapeStyle : clip.shapeStyle;
    else {
        found
            = LayerKeyframeSampler::shapeStyle(localPlayhead(clip), clip.shapeStyle, clip.keyframes, clip.autoAnimate);
        if (!found)
            found = clip.shapeStyle;
    }
    return found.value_or(ShapeClipStyle::solid(Kind::roundedRectangle));
}

LayerTransform ShapeClipInspectorModel::editTransform() const
{
    return ClipEditTarget::editTransform(workingClip(), m_selectedKeys, m_inputs.common.playheadSeconds);
}

std::optional<LayerKeyframe> ShapeClipInspectorModel::motionEditKey() const
{
    const TimelineClip& clip = workingClip();
    return LayerKeyframeSampler::motionDestinationKeyframe(localPlayhead(clip), clip.keyframes, m_selectedKeys);
}

QString ShapeClipInspectorModel::transformSectionTitle() const
{
    const qsizetype selected = selectedKeys().size();
    if (selected == 1)
        return QStringLiteral("Layout · selected key");
    if (selected > 1)
        return QStringLiteral("Layout · %1 keys").arg(QString::number(selected));
    if (!workingClip().keyframes.isEmpty())
        return QStringLiteral("Layout · at playhead");
    return QStringLiteral("Layout");
}

bool ShapeClipInspectorModel::showsPrivacyBlur() const { return style().blurRadius > kPrivacyBlurThreshold; }

bool ShapeClipInspectorModel::aspectLocked() const
{
    return style().kind == Kind::circle || editTransform().aspectLocked;
}

QList<ShapeClipInspectorModel::Kind> ShapeClipInspectorModel::kindMenu() const
{
    if (style().kind != Kind::path)
        return ShapeClipStyle::creationCases();
    return { Kind::rectangle, Kind::ellipse, Kind::circle, Kind::line, Kind::arrow, Kind::polygon, Kind::star,
        Kind::path };
}

QString ShapeClipInspectorModel::labelFor(const ShapeClipStyle& style)
{
    return style.blurRadius > kPrivacyBlurThreshold ? QStringLiteral("Blur")
                                                    : ShapeClipStyle::kindDisplayName(style.kind);
}

double ShapeClipInspectorModel::featherShown() const { return std::max(style().feather, editTransform().maskFeather); }

std::pair<double, double> ShapeClipInspectorModel::widthPixelRange() const
{
    return { 8, double(std::max(m_inputs.canvasWidth, 8)) * kSizeUpper };
}

std::pair<double, double> ShapeClipInspectorModel::heightPixelRange() const
{
    return { 8, double(std::max(m_inputs.canvasHeight, 8)) * kSizeUpper };
}

void ShapeClipInspectorModel::writeSelectedKeys(const QSet<QUuid>& ids)
{
    m_selectedKeys = ids;
    callInspector(m_inputs.common.setSelectedKeyframeIDs, ids);
}

void ShapeClipInspectorModel::writePointIndex(std::optional<int> index)
{
    m_pointIndex = index;
    callInspector(m_inputs.setSelectedPathPointIndex, index);
}

void ShapeClipInspectorModel::reselect(const TimelineClip& clip)
{
    writeSelectedKeys(KeyframeReselection::reselected(
        clip, m_selectedKeys, m_inputs.common.playheadSeconds, KeyframeReselection::Fallback::none));
}

void ShapeClipInspectorModel::mutateStyle(const ShapeClipStyle& style, CommitMode mode)
{
    TimelineClip updated = workingClip();
    updated.applyShapeStyleEdit(style, m_selectedKeys, m_inputs.common.playheadSeconds);
    updated.label = labelFor(style);
    reselect(updated);
    m_session.emitEdit(updated, mode);
    emit changed();
}

void ShapeClipInspectorModel::applyTransform(const LayerTransform& transform)
{
    TimelineClip updated = workingClip();
    updated.applyTransformEdit(transform, m_selectedKeys, m_inputs.common.playheadSeconds);
    reselect(updated);
    m_session.emitEdit(updated, CommitMode::debounced);
    emit changed();
}

void ShapeClipInspectorModel::setSize(double value, bool width)
{
    if (!std::isfinite(value))
        return;
    LayerTransform t = editTransform();
    const bool locked = aspectLocked();
    const double w0 = t.width;
    const double h0 = t.height;
    if (width) {
        const double w = std::clamp(value, kWidthLower, kSizeUpper);
        t.x = (t.x - w0 / 2) + w / 2;
        t.width = w;
        if (locked) {
            const double h = std::clamp(w * h0 / std::max(w0, 0.0001), kHeightLower, kSizeUpper);
            t.y = (t.y - h0 / 2) + h / 2;
            t.height = h;
        }
    } else {
        const double h = std::clamp(value, kHeightLower, kSizeUpper);
        t.y = (t.y - h0 / 2) + h / 2;
        t.height = h;
        if (locked) {
            const double w = std::clamp(h * w0 / std::max(h0, 0.0001), kWidthLower, kSizeUpper);
            t.x = (t.x - w0 / 2) + w / 2;
            t.width = w;
        }
    }
    applyTransform(t);
}

void ShapeClipInspectorModel::setWidthNormalized(double value) { setSize(value, true); }

void ShapeClipInspectorModel::setHeightNormalized(double value) { setSize(value, false); }

void ShapeClipInspectorModel::setWidthPixels(double pixels)
{
    if (std::isfinite(pixels))
        setSize(pixels / double(std::max(m_inputs.canvasWidth, 1)), true);
}

void ShapeClipInspectorModel::setHeightPixels(double pixels)
{
    if (std::isfinite(pixels))
        setSize(pixels / double(std::max(m_inputs.canvasHeight, 1)), false);
}

void ShapeClipInspectorModel::toggleAspectLock()
{
    if (style().kind == Kind::circle)
        return;
    LayerTransform t = editTransform();
    t.aspectLocked = !t.aspectLocked;
    applyTransform(t);
}

void ShapeClipInspectorModel::setFeather(double value)
{
    const double feather = std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
    LayerTransform t = editTransform();
    t.maskFeather = feather;
    applyTransform(t);
    ShapeClipStyle s = style();
    s.feather = feather;
    mutateStyle(s, CommitMode::debounced);
}

void ShapeClipInspectorModel::changeKind(Kind kind)
{
    ShapeClipStyle s = style();
    s.applyKind(kind);
    mutateStyle(s, CommitMode::debounced);
    if (kind != Kind::circle)
        return;
    LayerTransform t = editTransform();
    if (t.aspectLocked)
        return;
    t.aspectLocked = true;
    applyTransform(t);
}

void ShapeClipInspectorModel::setStrokeWidth(double width)
{
    ShapeClipStyle s = style();
    s.strokeWidth = width;
    if (width > 0.2 && s.strokeOpacity < 0.05)
        s.strokeOpacity = 1.0;
    mutateStyle(s, CommitMode::debounced);
}

qsizetype ShapeClipInspectorModel::visiblePointCount() const
{
    return ShapeClipStyle::editablePointCount(style().pathPoints);
}

QString ShapeClipInspectorModel::pointsHeader() const
{
    const qsizetype count = visiblePointCount();
    if (!m_pointIndex)
        return QStringLiteral("%1 points").arg(QString::number(count));
    return QStringLiteral("Point %1 of %2").arg(QString::number(*m_pointIndex + 1), QString::number(count));
}

bool ShapeClipInspectorModel::canAddPoint() const { return visiblePointCount() >= 2; }

bool ShapeClipInspectorModel::canDeletePoint() const
{
    return m_pointIndex && ShapeClipStyle::removingPoint(*m_pointIndex, style().pathPoints).has_value();
}

void ShapeClipInspectorModel::addPoint()
{
    ShapeClipStyle s = style();
    const std::optional<ShapeClipStyle::PathInsert> insert = ShapeClipStyle::insertOnLongestSegment(s.pathPoints);
    if (!insert)
        return;
    insert->apply(s.pathPoints);
    writePointIndex(int(insert->insertIndex));
    mutateStyle(s, CommitMode::immediately);
}

void ShapeClipInspectorModel::deletePoint()
{
    if (!m_pointIndex)
        return;
    ShapeClipStyle s = style();
    const int index = *m_pointIndex;
    std::optional<QList<PathPoint>> kept = ShapeClipStyle::removingPoint(index, s.pathPoints);
    if (!kept)
        return;
    const qsizetype visible = ShapeClipStyle::editablePointCount(s.pathPoints);
    s.pathPoints = std::move(*kept);
    writePointIndex(int(std::min<qsizetype>(index, visible - 2)));
    mutateStyle(s, CommitMode::immediately);
}

void ShapeClipInspectorModel::directMotionCommit(const std::function<void(TimelineClip& clip)>& change)
{
    TimelineClip updated = workingClip();
    change(updated);
    // An immediate edit: the old clip is the waiting burst's baseline, else the live copy,
    // so a waiting style edit and this change are one commit.
    m_session.emitEdit(updated, CommitMode::immediately);
    emit changed();
}

void ShapeClipInspectorModel::setAutoAnimate(bool on)
{
    directMotionCommit([this, on](TimelineClip& clip) {
        clip.autoAnimate = on;
        if (!on || clip.keyframes.size() > 1)
            return;
        if (const std::optional<QUuid> id = clip.ensureAutoAnimatePair(m_inputs.common.playheadSeconds))
            writeSelectedKeys({ *id });
    });
}

void ShapeClipInspectorModel::createPair()
{
    directMotionCommit([this](TimelineClip& clip) {
        if (const std::optional<QUuid> id = clip.ensureAutoAnimatePair(m_inputs.common.playheadSeconds))
            writeSelectedKeys({ *id });
    });
}

void ShapeClipInspectorModel::motionEdit(const EasingChange& change)
{
    const auto apply = [this, &change](TimelineClip& clip) {
        clip.applyMotionEdit(
            change.easing, change.pace, change.bezier, m_selectedKeys, m_inputs.common.playheadSeconds);
    };
    if (!m_motionDrag.isActive()) {
        directMotionCommit(apply);
        return;
    }
    if (!m_motionDragTargets) {
        m_motionDragTargets = m_selectedKeys;
        if (m_motionDragTargets->isEmpty())
            if (const std::optional<LayerKeyframe> destination = motionEditKey())
                m_motionDragTargets = QSet<QUuid> { destination->id };
    }
    TimelineClip updated = m_motionDrag.live();
    updated.applyMotionEdit(
        change.easing, change.pace, change.bezier, *m_motionDragTargets, m_inputs.common.playheadSeconds);
    m_motionDrag.step(updated);
    callInspector(m_inputs.common.onLive, updated);
    emit changed();
}

void ShapeClipInspectorModel::beginMotionDrag()
{
    // A waiting burst is its own step, so the drag's step starts from what it left.
    m_session.commitNow();
    m_motionDrag.begin(workingClip());
    m_motionDragTargets.reset();
}

void ShapeClipInspectorModel::finishMotionDrag()
{
    if (const auto made = m_motionDrag.finish())
        m_session.commitDirect(made->first, made->second);
    emit changed();
}

} // namespace velotrine

#include "moc_ShapeClipInspectorModel.cpp"
