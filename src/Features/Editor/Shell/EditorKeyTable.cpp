#include "Features/Editor/Shell/EditorKeyTable.h"

namespace velotrine {

namespace {

using Kind = EditorKeyCommand::Kind;

EditorKeyCommand arrow(int direction, bool command, bool option, bool shift, const EditorKeyContext& context)
{
    if (command && shift)
        return { Kind::swapClipOrder, double(direction) };
    if (option)
        return { Kind::jumpToMarker, double(direction) };
    if (context.editSurface == EditorEditSurface::canvas && context.hasCanvasNudgeableSelection)
        return { Kind::nudgeCanvas, direction * (shift ? kCanvasNudgeShiftStep : kCanvasNudgeStep) };
    const double seconds = direction * (shift ? kTimelineNudgeShiftStep : kTimelineNudgeStep);
    if (context.hasMovableTimelineSelection)
        return { Kind::nudgeTimelineSelection, seconds };
    return { Kind::nudgePlayhead, seconds };
}

} // namespace

EditorKeyCommand resolveEditorKey(const EditorKeyPress& press, const EditorKeyContext& context)
{
    if (!context.shortcutsActive)
        return {};
    const bool command = press.modifiers.testFlag(Qt::ControlModifier);
    const bool option = press.modifiers.testFlag(Qt::AltModifier);
    const bool control = press.modifiers.testFlag(Qt::MetaModifier);
    const bool shift = press.modifiers.testFlag(Qt::ShiftModifier);
    const bool plain = !command && !option && !control;

    switch (press.key) {
    case Qt::Key_I:
        return plain ? EditorKeyCommand { Kind::setPlayAreaIn } : EditorKeyCommand {};
    case Qt::Key_O:
        return plain ? EditorKeyCommand { Kind::setPlayAreaOut } : EditorKeyCommand {};
    case Qt::Key_Escape:
        return { Kind::escape };
    case Qt::Key_Left:
        return arrow(-1, command, option, shift, context);
    case Qt::Key_Right:
        return arrow(+1, command, option, shift, context);
    case Qt::Key_L:
        // Ctrl+Alt+L locks the screen on many desktops: linking is Ctrl+Shift+L.
        if (command && shift && !option)
            return { Kind::linkClips };
        if (command && shift && option)
            return { Kind::unlinkClips };
        return {};
    case Qt::Key_M:
        if (command || control)
            return {};
        if (shift)
            return { Kind::addRangeMarker };
        if (option)
            return {};
        return { Kind::addMarker };
    case Qt::Key_Z:
        if (!plain)
            return {};
        if (context.zoomLaneHoverSeconds)
            return { Kind::addZoomAtHover, *context.zoomLaneHoverSeconds };
        return { Kind::addZoomAtPlayhead };
    case Qt::Key_R:
        if (!plain)
            return {};
        return { context.pointerOverCanvas ? Kind::selectRotateTool : Kind::reverseSelected };
    case Qt::Key_V:
        if (!plain || !context.pointerOverCanvas)
            return {};
        return { Kind::selectSelectTool };
    case Qt::Key_F:
        return plain ? EditorKeyCommand { Kind::freezeFrame } : EditorKeyCommand {};
    case Qt::Key_B:
        return command ? EditorKeyCommand {} : EditorKeyCommand { Kind::split };
    case Qt::Key_Q:
        return plain ? EditorKeyCommand { Kind::deleteBeforePlayhead } : EditorKeyCommand {};
    case Qt::Key_W:
        return plain ? EditorKeyCommand { Kind::deleteAfterPlayhead } : EditorKeyCommand {};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return context.canvasTool == CanvasEditTool::pen ? EditorKeyCommand { Kind::finishPenStroke }
                                                         : EditorKeyCommand {};
    case Qt::Key_Backspace:
        return { Kind::deleteBackward };
    case Qt::Key_Delete:
        return { Kind::deleteForward };
    case Qt::Key_A:
        // Key down only: a held Ctrl+A selects once.
        return command && !press.isAutoRepeat ? EditorKeyCommand { Kind::selectAll } : EditorKeyCommand {};
    default:
        return {};
    }
}

} // namespace velotrine
