#pragma once

namespace velotrine {

// The top-level screen of the workspace window.
enum class AppRoute { library, editor };

} // namespace velotrine
