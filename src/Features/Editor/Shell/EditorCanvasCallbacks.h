#pragma once

#include <QSet>
#include <QUuid>

namespace velotrine {

class EditorController;
struct PreviewPlayerInputs;

// How every gesture of the canvas comes back to the editor: selection and tools change the
// editor's state only, a canvas or key-display drag runs on AppState's live road, and each
// commit ends in one undoable step. A clip drag is kept by the canvas until its end (no live
// clip callback), so an abandoned gesture leaves the project untouched. Main thread.
namespace EditorCanvasCallbacks {

// Sets every callback of `inputs` to act through `controller`.
void fill(PreviewPlayerInputs& inputs, EditorController& controller);

// No room is open, or the clip's parent is the open room (a clip not in the project has none).
bool isInOpenScope(const EditorController& controller, const QUuid& clipID);

// The canvas's selection gestures.
void backgroundTap(EditorController& controller);
void selectClip(EditorController& controller, const QUuid& clipID);
void selectClips(EditorController& controller, const QSet<QUuid>& clipIDs);
void toggleClip(EditorController& controller, const QUuid& clipID);
void selectKeyDisplay(EditorController& controller);

} // namespace EditorCanvasCallbacks

} // namespace velotrine
