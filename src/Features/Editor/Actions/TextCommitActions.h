#pragma once

#include "Core/Models/TimelineClip.h"

namespace velotrine {

class EditorController;

// Turns a finished edit of a text or caption clip into undoable steps. A title is one
// "ModifyClip". Captions are edited as a set: retyping one stays one edit; a change of how
// words are packed re-flows every top-level caption into new ones in one step; with the
// style applying to all captions, a style or box change is spread to every top-level caption.
// Every path raises the preview revision once. Main thread, synchronous.
class TextCommitActions {
public:
    explicit TextCommitActions(EditorController& controller);

    void commitTextClipEdit(const TimelineClip& from, const TimelineClip& to);

    // The caption re-flow box: (max(width, 0.12), max(height, 0.04)) of the edited pose, each
    // at most 1; the width at least the style's inferred width, and 0.48 for two words or more.
    static QSizeF reflowBox(const TimelineClip& edited, const TextClipStyle& style);

private:
    void recordSingleEdit(const TimelineClip& from, const TimelineClip& to);
    // False when the re-flow yields no captions (the commit then takes the plain path).
    bool reflowCaptions(const TimelineClip& to, const TextClipStyle& style, const QList<TimelineClip>& captions);
    void commitPlainCaptionEdit(const TimelineClip& from, const TimelineClip& to);

    EditorController& m_controller;
};

} // namespace velotrine
