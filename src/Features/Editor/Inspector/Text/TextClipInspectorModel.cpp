#include "Features/Editor/Inspector/Text/TextClipInspectorModel.h"

#include "App/AppState.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Text/TextBoxFitting.h"
#include "Features/Editor/Inspector/ClipEditTarget.h"
#include "Features/Editor/Inspector/InspectorCallback.h"
#include "Features/Editor/Inspector/KeyframeReselection.h"
#include "Features/Editor/Inspector/LayerPoseEdits.h"
#include "Features/Editor/Inspector/Text/TextInspectorShown.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

TextClipInspectorModel::TextClipInspectorModel(
    const TextInspectorInputs& inputs, std::unique_ptr<InspectorCommitTimer> timer)
    : m_inputs(inputs)
    , m_selected(inputs.common.selectedKeyframeIDs)
    , m_session(std::move(timer))
{
    adoptCallbacks();
    connectPendingEdits();
}

TextClipInspectorModel::~TextClipInspectorModel() { QObject::disconnect(m_flushConnection); }

void TextClipInspectorModel::adoptCallbacks()
{
    m_session.setCallbacks({ m_inputs.common.onLive, m_inputs.common.onCommit });
}

void TextClipInspectorModel::connectPendingEdits()
{
    if (m_inputs.pendingEdits == m_flushSource)
        return;
    QObject::disconnect(m_flushConnection);
    m_flushSource = m_inputs.pendingEdits;
    if (m_flushSource)
        m_flushConnection = QObject::connect(
            m_flushSource, &AppState::pendingEditsFlushRequested, &m_session, &LiveClipEditSession::flush);
}

bool TextClipInspectorModel::setInputs(const TextInspectorInputs& inputs)
{
    const bool otherClip = inputs.common.clip.id != m_inputs.common.clip.id;
    // The old clip's burst goes out through the callbacks it was made with.
    if (otherClip)
        m_session.clipIdentityChanged(inputs.common.clip);
    const bool clipChanged = !(inputs.common.clip == m_inputs.common.clip);
    m_inputs = inputs;
    m_selected = inputs.common.selectedKeyframeIDs;
    adoptCallbacks();
    connectPendingEdits();
    if (!otherClip && clipChanged)
        m_session.hostClipChanged(m_inputs.common.clip);
    return otherClip;
}

void TextClipInspectorModel::appear() { m_session.clipIdentityChanged(m_inputs.common.clip); }

void TextClipInspectorModel::disappear() { m_session.commitNow(); }

const TimelineClip& TextClipInspectorModel::workingClip() const
{
    const std::optional<TimelineClip>& live = m_session.liveCopy();
    return live ? *live : m_inputs.common.clip;
}

bool TextClipInspectorModel::isCaption() const { return workingClip().kind == ClipKind::caption; }

QList<LayerKeyframe> TextClipInspectorModel::selectedKeys() const
{
    return ClipEditTarget::selectedKeys(workingClip(), m_selected);
}

TextClipStyle TextClipInspectorModel::style() const
{
    const TimelineClip& clip = workingClip();
    const QList<LayerKeyframe> keys = selectedKeys();
    std::optional<TextClipStyle> shown;
    if (!keys.isEmpty())
        shown = keys.first().textStyle ? keys.first().textStyle : clip.textStyle;
    else if (!m_session.hasPendingCommit())
        shown = LayerKeyframeSampler::textStyle(
            m_inputs.common.playheadSeconds - clip.start.seconds, clip.textStyle, clip.keyframes, clip.autoAnimate);
    if (!shown)
        shown = clip.textStyle;
    const bool caption = clip.kind == ClipKind::caption;
    if (!shown)
        shown = caption ? TextClipStyle::subtitleDefault(QStringLiteral("Subtitle"))
                        : TextClipStyle::titleDefault(QStringLiteral("Title"));
    // The packing lives in the base style alone.
    if (caption && clip.textStyle) {
        shown->maxLines = clip.textStyle->maxLines;
        shown->maxWords = clip.textStyle->maxWords;
        TimelineClip::applyWordRoleRule(*shown, shown->maxWords);
    }
    return *shown;
}

LayerTransform TextClipInspectorModel::editTransform() const
{
    return ClipEditTarget::editTransform(workingClip(), m_selected, m_inputs.common.playheadSeconds);
}

void TextClipInspectorModel::reselectKeyframeIfNeeded(const TimelineClip& clip)
{
    m_selected = KeyframeReselection::reselected(
        clip, m_selected, m_inputs.common.playheadSeconds, KeyframeReselection::Fallback::nearestKeyframe);
    // Written even when unchanged; the host's echo may replace our copy meanwhile.
    const QSet<QUuid> written = m_selected;
    callInspector(m_inputs.common.setSelectedKeyframeIDs, written);
    m_selected = written;
}

void TextClipInspectorModel::publish(const TimelineClip& updated, LiveClipEditSession::CommitMode mode)
{
    m_session.emitEdit(updated, mode);
    if (m_onEdited) {
        const auto onEdited = m_onEdited;
        onEdited();
    }
}

void TextClipInspectorModel::fitBox(TimelineClip& updated, const TextClipStyle& edited)
{
    if (edited.followsPath())
        return;
    // Read now: the pose of the clip before this edit, with the selection just written.
    const LayerTransform fitted
        = TextBoxFitting::fittedTransform(edited, editTransform(), m_inputs.canvasWidth, m_inputs.canvasHeight, true);
    updated.applyTransformEdit(fitted, m_selected, m_inputs.common.playheadSeconds);
    reselectKeyframeIfNeeded(updated);
}

void TextClipInspectorModel::updateStyle(const StyleEdit& edit)
{
    TimelineClip updated = workingClip();
    TextClipStyle edited = style();
    const qint64 lines = edited.maxLines;
    const qint64 words = edited.maxWords;
    edit(edited);
    const bool packing = isCaption() && (edited.maxLines != lines || edited.maxWords != words);
    if (packing && edited.maxWords > 0)
        edited.boxSizing = TextClipStyle::BoxSizing::autoWidth;
    updated.applyTextStyleEdit(edited, m_selected, m_inputs.common.playheadSeconds, packing);
    reselectKeyframeIfNeeded(updated);
    fitBox(updated, edited);
    publish(
        updated, packing ? LiveClipEditSession::CommitMode::immediately : LiveClipEditSession::CommitMode::debounced);
}

void TextClipInspectorModel::updateContentText(const QString& text)
{
    TimelineClip updated = workingClip();
    TextClipStyle edited = style();
    const qsizetype oldWords = TextClipStyle::wordRanges(edited.text).size();
    edited.text = text;
    const bool caption = isCaption();
    if (caption && (edited.wordTimings.isEmpty() || TextClipStyle::wordRanges(text).size() != oldWords))
        edited.wordTimings = TextClipStyle::evenWordTimings(text, updated.duration.seconds);
    // What the inspector shows becomes the base, so a keyframe's look typed over stays.
    updated.textStyle = edited;
    updated.applyTextContentEdit(text);
    if (caption && updated.textStyle)
        updated.textStyle->wordTimings = edited.wordTimings;
    fitBox(updated, edited);
    publish(updated, LiveClipEditSession::CommitMode::debounced);
}

void TextClipInspectorModel::editPose(const LayerTransform& pose, const std::optional<TextClipStyle>& style)
{
    TimelineClip updated = workingClip();
    if (style)
        updated.applyTextStyleEdit(*style, m_selected, m_inputs.common.playheadSeconds, false);
    updated.applyTransformEdit(pose, m_selected, m_inputs.common.playheadSeconds);
    reselectKeyframeIfNeeded(updated);
    publish(updated, LiveClipEditSession::CommitMode::debounced);
}

double TextClipInspectorModel::widthUpper() const { return isCaption() ? kCaptionWidthUpper : kTitleWidthUpper; }

void TextClipInspectorModel::setBoxWidth(double width)
{
    TextClipStyle edited = style();
    if (edited.boxSizing == TextClipStyle::BoxSizing::autoWidth)
        edited.boxSizing = TextClipStyle::BoxSizing::autoHeight;
    LayerTransform pose = editTransform();
    const double w = std::max(std::isnan(width) ? kWidthLower : std::min(width, widthUpper()), kWidthLower);
    if (edited.alignment == TextClipStyle::Alignment::left)
        pose.x = pose.x - pose.width / 2 + w / 2;
    else if (edited.alignment == TextClipStyle::Alignment::right)
        pose.x = pose.x + pose.width / 2 - w / 2;
    pose.width = w;
    pose = TextBoxFitting::fittedTransform(edited, pose, m_inputs.canvasWidth, m_inputs.canvasHeight, true);
    editPose(pose, edited);
}

void TextClipInspectorModel::setBoxHeight(double height)
{
    TextClipStyle edited = style();
    edited.boxSizing = TextClipStyle::BoxSizing::fixed;
    LayerTransform pose = editTransform();
    const double h = std::max(std::isnan(height) ? kHeightLower : std::min(height, kHeightUpper), kHeightLower);
    if (edited.verticalAlign == TextClipStyle::VerticalAnchor::top)
        pose.y = pose.y - pose.height / 2 + h / 2;
    else if (edited.verticalAlign == TextClipStyle::VerticalAnchor::bottom)
        pose.y = pose.y + pose.height / 2 - h / 2;
    pose.height = h;
    editPose(pose, edited);
}

namespace {

struct TextAnchorEdges {
    TextClipStyle::Alignment alignment;
    TextClipStyle::VerticalAnchor verticalAlign;
};

TextAnchorEdges textAnchorEdges(TextClipStyle::CanvasAnchor anchor)
{
    using A = TextClipStyle::Alignment;
    using V = TextClipStyle::VerticalAnchor;
    const int index = int(anchor);
    static constexpr A columns[] = { A::left, A::center, A::right };
    static constexpr V rows[] = { V::top, V::middle, V::bottom };
    return { columns[index % 3], rows[index / 3] };
}

} // namespace

void TextClipInspectorModel::applyAnchor(TextClipStyle::CanvasAnchor anchor)
{
    TextClipStyle edited = style();
    LayerTransform pose = editTransform();
    const TextClipStyle::AnchorPoint centre = TextClipStyle::anchorCenter(anchor, pose.width, pose.height, 0);
    pose.x = centre.x;
    pose.y = centre.y;
    const TextAnchorEdges edges = textAnchorEdges(anchor);
    edited.alignment = edges.alignment;
    edited.verticalAlign = edges.verticalAlign;
    editPose(pose, edited);
}

bool TextClipInspectorModel::anchorLit(TextClipStyle::CanvasAnchor anchor, const LayerTransform& pose)
{
    const TextClipStyle::AnchorPoint centre = TextClipStyle::anchorCenter(anchor, pose.width, pose.height, 0);
    return std::abs(centre.x - pose.x) <= kAnchorLitDistance && std::abs(centre.y - pose.y) <= kAnchorLitDistance;
}

void TextClipInspectorModel::resetPose() { editPose(LayerPoseEdits::resetPose(editTransform())); }

void TextClipInspectorModel::setPerspective(double perspective)
{
    editPose(LayerPoseEdits::withPerspective(editTransform(), perspective));
}

void TextClipInspectorModel::setOpacity(double opacity)
{
    LayerTransform pose = editTransform();
    pose.opacity = LayerPoseEdits::clampedOpacity(opacity);
    editPose(pose);
}

QString TextClipInspectorModel::keyframeHint() const
{
    if (m_inputs.common.clip.keyframes.isEmpty())
        return {};
    const qsizetype count = m_selected.size();
    if (count == 0)
        return QStringLiteral("Editing pose at playhead · select a key to edit that pose");
    return QStringLiteral("Editing %1 selected key%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

TextInspectorShown TextInspectorShown::of(const TextClipInspectorModel& model)
{
    return { model.style(), model.editTransform(), model.isCaption(), !model.selectedKeys().isEmpty(),
        model.keyframeHint() };
}

} // namespace velotrine
