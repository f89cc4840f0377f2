#pragma once

#include <utility>

namespace velotrine {

// Calls an inspector's callback through a copy: the call may hand the inspector new inputs
// (the column's echo, in the same turn), which replaces the callback while it runs. An
// empty callback does nothing.
template <typename Callback, typename... Args> void callInspector(const Callback& callback, Args&&... args)
{
    if (!callback)
        return;
    const Callback copy = callback;
    copy(std::forward<Args>(args)...);
}

} // namespace velotrine
