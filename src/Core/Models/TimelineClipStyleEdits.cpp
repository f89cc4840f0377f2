#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Models/TimelineClip.h"

#include <algorithm>

namespace velotrine {
namespace {

constexpr double kHiddenRoleOpacity = 0.05;
constexpr double kSpokenRoleOpacity = 1.0;
constexpr double kUpcomingRoleOpacity = 0.42;

// Indices of this clip's keyframes named by the selection, in list order.
QList<qsizetype> selectedIndices(const QList<LayerKeyframe>& keyframes, const QSet<QUuid>& selection)
{
    QList<qsizetype> indices;
    if (selection.isEmpty())
        return indices;
    for (qsizetype i = 0; i < keyframes.size(); ++i) {
        if (selection.contains(keyframes[i].id))
            indices.append(i);
    }
    return indices;
}

QString textOf(const TimelineClip& clip)
{
    if (clip.textStyle)
        return clip.textStyle->text;
    return clip.label.value_or(QString());
}

// The part of a text style that a content-only edit leaves alone.
std::optional<TextClipStyle> comparableLook(const TimelineClip& clip)
{
    if (!clip.textStyle)
        return std::nullopt;
    TextClipStyle style = *clip.textStyle;
    style.text.clear();
    style.wordTimings.clear();
    return style;
}

} // namespace

void TimelineClip::applyWordRoleRule(TextClipStyle& style, qint64 maxWords)
{
    if (maxWords == 1) {
        style.spokenWord.opacity = 0;
        style.upcomingWord.opacity = 0;
        return;
    }
    if (style.spokenWord.opacity < kHiddenRoleOpacity)
        style.spokenWord.opacity = kSpokenRoleOpacity;
    if (style.upcomingWord.opacity < kHiddenRoleOpacity)
        style.upcomingWord.opacity = kUpcomingRoleOpacity;
}

void TimelineClip::applyCaptionPacking(qint64 maxLines, qint64 maxWords)
{
    const qint64 lines = std::max<qint64>(maxLines, 0);
    const qint64 words = std::max<qint64>(maxWords, 0);
    auto pack = [&](TextClipStyle& style) {
        style.maxLines = lines;
        style.maxWords = words;
        applyWordRoleRule(style, words);
    };
    if (textStyle)
        pack(*textStyle);
    for (LayerKeyframe& keyframe : keyframes) {
        if (keyframe.textStyle)
            pack(*keyframe.textStyle);
    }
}

void TimelineClip::applyShapeStyleEdit(
    const ShapeClipStyle& edited, const QSet<QUuid>& selectedKeyframeIDs, double atPlayhead)
{
    stampMissingKeyframeStyles();
    const QList<qsizetype> selected = selectedIndices(keyframes, selectedKeyframeIDs);
    if (!selected.isEmpty()) {
        for (qsizetype index : selected)
            keyframes[index].shapeStyle = edited;
        shapeStyle = edited;
        return;
    }
    if (keyframes.isEmpty()) {
        shapeStyle = edited;
        return;
    }
    const double local = atPlayhead - start.seconds;
    const LayerTransform shown = LayerKeyframeSampler::transform(local, transform, keyframes, autoAnimate);
    upsertKeyframe(local, shown, edited, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

void TimelineClip::applyTextStyleEdit(
    const TextClipStyle& edited, const QSet<QUuid>& selectedKeyframeIDs, double atPlayhead, bool forcePackingChange)
{
    stampMissingKeyframeTextStyles();
    const bool packingChanged = forcePackingChange || !textStyle || textStyle->maxLines != edited.maxLines
        || textStyle->maxWords != edited.maxWords;
    auto afterRule = [&](TextClipStyle style) {
        if (packingChanged)
            applyWordRoleRule(style, style.maxWords);
        return style;
    };
    if (packingChanged) {
        applyCaptionPacking(edited.maxLines, edited.maxWords);
        if (!textStyle)
            textStyle = afterRule(edited);
    }

    const QList<qsizetype> selected = selectedIndices(keyframes, selectedKeyframeIDs);
    if (!selected.isEmpty()) {
        TextClipStyle packed = edited;
        if (textStyle) {
            packed.maxLines = textStyle->maxLines;
            packed.maxWords = textStyle->maxWords;
        }
        for (qsizetype index : selected)
            keyframes[index].textStyle = afterRule(packed);
        // The words and their timing belong to the base: a keyframe edit only restyles.
        if (textStyle) {
            packed.text = textStyle->text;
            packed.wordTimings = textStyle->wordTimings;
        }
        textStyle = afterRule(packed);
        return;
    }

    if (packingChanged) {
        if (keyframes.isEmpty())
            textStyle = afterRule(edited);
        return;
    }
    if (keyframes.isEmpty()) {
        textStyle = edited;
        return;
    }
    const double local = atPlayhead - start.seconds;
    const LayerTransform shown = LayerKeyframeSampler::transform(local, transform, keyframes, autoAnimate);
    upsertKeyframe(local, shown, std::nullopt, edited, std::nullopt, std::nullopt, std::nullopt);
}

void TimelineClip::applyTextContentEdit(const QString& text)
{
    label = text;
    if (textStyle)
        textStyle->text = text;
    for (LayerKeyframe& keyframe : keyframes) {
        if (keyframe.textStyle)
            keyframe.textStyle->text = text;
    }
}

bool TimelineClip::isTextContentOnlyChange(const TimelineClip& before, const TimelineClip& after)
{
    if (textOf(before) == textOf(after))
        return false;
    return comparableLook(before) == comparableLook(after);
}

void TimelineClip::applyLiveCanvasPose(
    const TimelineClip& live, const QSet<QUuid>& selectedKeyframeIDs, double atPlayhead)
{
    stampMissingKeyframeStyles();
    stampMissingKeyframeTextStyles();
    applyTransformEdit(live.transform, selectedKeyframeIDs, atPlayhead);
    if (live.shapeStyle)
        applyShapeStyleEdit(*live.shapeStyle, selectedKeyframeIDs, atPlayhead);
    if (live.textStyle)
        applyTextStyleEdit(*live.textStyle, selectedKeyframeIDs, atPlayhead, false);
}

} // namespace velotrine
