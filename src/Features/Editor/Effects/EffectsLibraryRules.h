#pragma once

#include "Core/Models/EffectPresets.h"
#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

struct SavedCaptionStyle;

// The categories of the effects library, in picker order.
enum class EffectsLibraryCategory { text, captions, media };

// The rules of the effects library: which clips a preset acts on and what it makes of them.
// Pure functions of the project's clips (in stored order) and the editor's selection; any
// thread.
namespace EffectsLibraryRules {

// "Text", "Captions" or "Media".
QString categoryLabel(EffectsLibraryCategory category);

// The category the selection asks for: Captions when a selected clip is a caption, else Text
// when one is a title or carries a text style, else Media when one can be graded; none (the
// category stays) for no selected clip of the project or none of those.
std::optional<EffectsLibraryCategory> categoryForSelection(
    const QList<TimelineClip>& clips, const QSet<QUuid>& selectedIDs);

// The selected text clips (captions, titles and any clip with a text style), in stored order:
// the captions when `captions` is set, the others when it is not.
QList<TimelineClip> selectedTextClips(const QList<TimelineClip>& clips, const QSet<QUuid>& selectedIDs, bool captions);

// Whether a clip can take a look, by its track and kind only.
bool canGrade(const TimelineClip& clip);

// The clip a look goes to when no gradable clip is selected: of the gradable clips spanning
// the playhead (0.001 s of tolerance at both ends), the first main picture on layer 0, else the
// first image, else the first; none without a candidate.
std::optional<TimelineClip> gradeTargetAtPlayhead(const QList<TimelineClip>& clips, double playheadSeconds);

// A text clip restyled by a text preset's style: the clip keeps its words (the style's text,
// else its label, else the preset's), face, size, weight, alignment, box sizing, word timings,
// padding and path; everything else comes from the preset. A clip without a style counts as
// the default title "Title".
TextClipStyle restyledText(const TextClipStyle& presetStyle, const TimelineClip& clip);

// A caption style's word roles made visible: with one word at a time neither the spoken nor
// the upcoming words show; otherwise a spoken opacity below 0.05 becomes 1 and an upcoming
// one below 0.05 becomes 0.42.
TextClipStyle normalizedWordRoles(TextClipStyle style);

// A saved caption style as the caption preset it applies as.
EffectPresets::CaptionPreset captionPresetFromSaved(const SavedCaptionStyle& saved);

// The badge of a saved style: the packing label of its word and line limits.
QString savedCaptionPackingLabel(const TextClipStyle& style);

} // namespace EffectsLibraryRules

} // namespace velotrine
