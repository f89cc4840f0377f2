#pragma once

namespace velotrine {

class EditorCommand;
struct VelotrineProject;
namespace TimelineClipLaneResolver {
class SettledLanes;
}

// The repairs after a command was performed, which CommandStack runs and records: zoom edits
// get their overlapping blocks laid apart, click clips end with the main picture, and the lanes are repaired with the
// clips the command placed kept where they are. Undo gets neither (the stack reverts what they changed, then the
// command puts back what it recorded). A redo executes the command again, so it gets the same repair to end where the
// perform did. Main thread, on the project copy.
namespace EditPostProcessing {

// A command whose name contains "Zoom" edits the zoom blocks.
bool commandTouchesZooms(const EditorCommand& command);

// Lays overlapping zoom blocks apart, keeping every block and giving manual blocks the first
// choice; the list is replaced only when some block moved by more than 0.001 s.
void normalizeZoomOverlaps(VelotrineProject& project);

// The lane step after a command: a move keeps the clips it gave a new track or layer in
// place (and compacts the layers of every group unless it set a layer); a reorder of the
// visual stack or of stacked layers, an ungroup, and the end of a live drag of a clip on a
// track whose clips do not stack get no lane step; every other command resolves the
// overlaps of every lane (through `settled` when given, which skips lanes it knows are
// already resolved).
void resolveLanes(
    const EditorCommand& command, VelotrineProject& project, TimelineClipLaneResolver::SettledLanes* settled = nullptr);

// Both, in that order, with the click lane kept inside the main picture's span
// (ClickClipSpan) before the lanes: after a perform, and after a redo of the command.
void afterPerform(
    const EditorCommand& command, VelotrineProject& project, TimelineClipLaneResolver::SettledLanes* settled = nullptr);

} // namespace EditPostProcessing

} // namespace velotrine
