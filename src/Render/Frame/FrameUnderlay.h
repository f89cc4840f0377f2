#pragma once

#include <QImage>
#include <QString>

#include <functional>

namespace velotrine::ExportFrameRenderer {

// What a frame holds before its layers: the transparent fill of a bleed band or of cut
// corners, and the canvas background. `draw` paints it into the destination; equal keys must
// paint equal pixels, so a frame whose background stands still copies them from memory
// instead (a preview redrawn every tick, every frame of an export). An empty key draws every
// time. Thread-safe; a few entries, bounded by bytes.
void drawUnderlay(QImage& destination, const QString& key, const std::function<void(QImage&)>& draw);

// Forgets every kept underlay.
void clearUnderlays();

} // namespace velotrine::ExportFrameRenderer
