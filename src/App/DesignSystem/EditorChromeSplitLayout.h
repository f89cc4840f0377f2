#pragma once

#include <QtGlobal>

namespace velotrine {

// The size rules of the editor's split: two side columns around the preview above the
// timeline, with 12-px grips between them.
struct EditorChromeSplitLayout {
    static constexpr qreal kMinLeft = 220;
    static constexpr qreal kMaxLeft = 480;
    static constexpr qreal kMinRight = 320;
    static constexpr qreal kMaxRight = 480;
    static constexpr qreal kMinCenter = 280;
    static constexpr qreal kSplitHit = 12;
    static constexpr qreal kAbsoluteMinLeft = 180;
    static constexpr qreal kAbsoluteMinRight = 260;
    static constexpr qreal kMinTop = 280;
    static constexpr qreal kDefaultLeft = 240;
    static constexpr qreal kDefaultRight = 360;

    struct Columns {
        qreal left = 0; // 0 when hidden
        qreal right = 0;
        qreal center = 0;
    };

    struct State {
        bool showLeft = true;
        bool showRight = true;
        qreal leftWidth = kDefaultLeft; // requested
        qreal rightWidth = kDefaultRight;
    };

    // The default top: max(0.62 H, H − 412) within [280, max(280, H − 240)]. On a window too
    // low for that to leave the bottom pane `bottomWish` (what the timeline needs to show its
    // first lanes), the top gives way down to 280; a taller window keeps the rule as it is.
    static qreal defaultTop(qreal windowHeight, qreal bottomWish = 0);
    // `stored` when above 1, else the default; clamped to [280, max(280, H − 240)].
    static qreal resolvedTop(qreal stored, qreal windowHeight, qreal bottomWish = 0);
    // The top row keeps the timeline's height through a window resize, within the clamp.
    static qreal topHeightAfterWindowResize(
        qreal currentTop, qreal oldWindowHeight, qreal newWindowHeight, qreal bottomWish = 0);
    // The largest top a drag may give: [280, max(280, H − 240)].
    static qreal clampTop(qreal top, qreal windowHeight);

    // Side columns clamped to their ranges, giving way (right first) so that the centre
    // keeps 280 where it can, and never below 180 (left) and 260 (right) when shown.
    static Columns resolvedColumnWidths(const State& state, qreal totalWidth);
    // A left width being dragged: within [220, 480] and leaving the centre 280.
    static qreal clampLeft(qreal width, const State& state, qreal totalWidth);
    // A right width being dragged: within [320, 480] and leaving the centre 280.
    static qreal clampRight(qreal width, const State& state, qreal totalWidth);

    static qreal available(const State& state, qreal totalWidth);
};

} // namespace velotrine
