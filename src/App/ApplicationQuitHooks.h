#pragma once

#include "App/VelotrineAppDelegate.h"

namespace velotrine {

class EditorCommandHub;

// What the running program's quit sequence does besides saving: every open editor's playback
// paused (before the save wait, so nothing plays under the "Saving…" window or the question
// that may follow), the tooltip panel hidden, the full-screen preview torn down, and the
// question before quitting without saving asked over the window in front. Main thread.
namespace ApplicationQuitHooks {

// Pauses every editor the hub knows as its own Stop does: the clock, the preview and the
// play state, so a later frame does not start it again.
void pauseEveryEditor(const EditorCommandHub& hub);

// The hooks over `hub`, which outlives them.
VelotrineAppDelegate::Hooks make(const EditorCommandHub& hub);

} // namespace ApplicationQuitHooks

} // namespace velotrine
