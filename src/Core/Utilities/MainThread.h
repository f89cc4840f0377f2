#pragma once

#include <functional>

namespace velotrine {

// Runs `work` on the application's main thread, after the current event finishes.
// Engines use it to post results upward without knowing about the UI.
void postToMainThread(std::function<void()> work);

} // namespace velotrine
