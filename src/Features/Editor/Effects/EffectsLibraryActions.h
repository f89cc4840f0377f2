#pragma once

#include "Core/Models/EffectPresets.h"

#include <QSet>
#include <QUuid>

#include <functional>

namespace velotrine {

class AppState;
struct TimelineClip;

// What a click on a tile of the effects library does: each apply runs on the open project as
// it is at the click, through AppState::perform (one undo step per command), with one preview
// revision per click; with no open project it does nothing. Main thread only.
class EffectsLibraryActions {
public:
    struct Inputs {
        std::function<double()> playheadSeconds;
        std::function<QSet<QUuid>()> selectedClipIDs;
        // Makes a clip the panel created, re-flowed or graded the only selected clip.
        std::function<void(const QUuid& clipID)> onSelectClip;
    };

    EffectsLibraryActions(AppState& state, Inputs inputs);

    // Restyles the selected titles (and other non-caption text clips) in one step; with none,
    // adds a 3-second title at the playhead laid out by the preset (an add and a layout step)
    // and selects it.
    void applyText(const EffectPresets::TextPreset& preset);
    // Restyles and re-flows every top-level caption in one step and selects the first; with
    // none, adds a first caption at the playhead, centred on the bottom edge, and selects it.
    void applyCaptionPreset(const EffectPresets::CaptionPreset& preset);
    // Gives the look to the selected gradable clips, or else to the clip under the playhead,
    // in one step and selects the first; nothing (no step, no revision) without a target.
    void applyVideo(const EffectPresets::VideoPreset& preset);

    // A new title sized and placed by the preset on a canvas of the given pixel size: the
    // preset's box (fixed when it gives both sides), fitted to the text and kept on the canvas,
    // centred at the preset's anchor.
    static void applyTextLayout(
        const EffectPresets::TextPreset& preset, TimelineClip& clip, double canvasWidth, double canvasHeight);

    // The inputs as they are now.
    double playheadSeconds() const;
    QSet<QUuid> selectedClipIDs() const;

private:
    void select(const QUuid& clipID) const;
    // The clip of that id in the open project now.
    std::optional<TimelineClip> clipNow(const QUuid& clipID) const;

    AppState& m_state;
    Inputs m_inputs;
};

} // namespace velotrine
