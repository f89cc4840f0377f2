#pragma once

namespace velotrine {

class EditorController;

// What the editor's own keys do beyond calling another action: Escape's steps, the arrow
// nudges of canvas layers and timeline items, reordering clips on their lane and select-all.
// Main thread.
class KeyboardActions {
public:
    explicit KeyboardActions(EditorController& controller);

    bool handleEscapeShortcut();
    bool hasMovableTimelineSelection() const;
    bool hasCanvasNudgeableSelection() const;
    void nudgeCanvasSelection(double dx, double dy);
    void nudgeTimelineSelection(double seconds);
    void swapSelectedClipOrder(int direction);
    void selectAllTimelineItems();

    static constexpr double kCanvasMinimum = -0.5;
    static constexpr double kCanvasMaximum = 1.5;

private:
    // The selected zoom blocks shifted as whole blocks, bounded among the others; one undo step.
    void nudgeSelectedZooms(double seconds);

    EditorController& m_controller;
};

} // namespace velotrine
