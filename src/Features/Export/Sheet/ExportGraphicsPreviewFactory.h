#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace velotrine {

// Makes the preview of an exported SVG, GIF or Lottie file: a widget the result view owns (a
// card saying why where the engine cannot start), or null when this program has none (the view
// then shows a "Preview unavailable" card). The
// application installs its web-engine preview at start; tests of the export sheet leave it
// empty, so they never start a web engine. Main thread.
using GraphicsPreviewFactory = std::function<QWidget*(const QString& path)>;

namespace ExportGraphicsPreviews {

void install(GraphicsPreviewFactory factory);
const GraphicsPreviewFactory& installed();

} // namespace ExportGraphicsPreviews

} // namespace velotrine
