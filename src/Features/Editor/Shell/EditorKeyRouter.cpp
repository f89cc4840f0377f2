#include "Features/Editor/Shell/EditorKeyRouter.h"

#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorPlaybackHooks.h"
#include "Features/EditorSession/EditorActionCatalog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace velotrine {

EditorKeyRouter::EditorKeyRouter(EditorController& controller)
    : m_controller(controller)
{
}

bool EditorKeyRouter::isEditableText(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return false;
}

bool EditorKeyRouter::editorShortcutsActive() const
{
    if (m_controller.playbackHooks().isTyping() || m_controller.state().hasTextFocus())
        return false;
    return !isEditableText(QApplication::focusWidget());
}

EditorKeyContext EditorKeyRouter::keyContext() const
{
    EditorKeyContext context;
    context.shortcutsActive = editorShortcutsActive();
    if (!context.shortcutsActive)
        return context;
    context.pointerOverCanvas = m_controller.playbackHooks().isPointerOverCanvas();
    context.canvasTool = m_controller.state().canvasTool;
    return context;
}

bool EditorKeyRouter::claimsKey(const EditorKeyPress& press) const
{
    // The typing gate first: a focused text field keeps its arrows and Backspace.
    const EditorKeyContext context = keyContext();
    return context.shortcutsActive && editorViewClaimsKey(press, context, EditorActionCatalog::entries());
}

bool EditorKeyRouter::handleKey(const EditorKeyPress& press)
{
    const EditorKeyContext context = keyContext();
    const std::optional<EditorActionID> id = resolveEditorKey(press, context);
    if (!id)
        return false;
    EditorActionTrigger trigger;
    trigger.source = EditorActionTrigger::Source::key;
    trigger.key = press.key;
    trigger.modifiers = press.modifiers;
    return m_controller.runAction(*id, trigger);
}

bool EditorKeyRouter::handleViewKey(const EditorKeyPress& press)
{
    return !isEditorHotkeyChord(press, EditorActionCatalog::entries()) && handleKey(press);
}

bool EditorKeyRouter::stepOutOfModes()
{
    if (m_controller.verbs().keyboard().handleEscapeShortcut())
        return true;
    if (m_controller.state().canvasTool != CanvasEditTool::pen)
        return false;
    m_controller.mutate([](EditorState& state) {
        state.penDraftPoints.clear();
        state.canvasTool = CanvasEditTool::select;
    });
    return true;
}

} // namespace velotrine
