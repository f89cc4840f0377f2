#pragma once

namespace velotrine {

// The light or dark look a mode resolves to.
enum class ColorScheme { light, dark };

} // namespace velotrine
