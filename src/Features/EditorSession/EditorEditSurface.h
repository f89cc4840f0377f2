#pragma once

namespace velotrine {

// Which surface has editing focus: it decides whether the arrow keys move canvas layers or
// timeline items.
enum class EditorEditSurface { canvas, timeline };

} // namespace velotrine
