#pragma once

#include <QImage>

namespace velotrine {

// What an image export reads its frames from: the export composition drawn by the frame
// compositor, decoded forward. The export run owns the source and keeps it alive until the
// writer returns.
class ExportFrameSource {
public:
    virtual ~ExportFrameSource() = default;

    // The source's length in seconds. Called once, before any frame.
    virtual double durationSeconds() = 0;

    // The frame shown at `seconds`, at the render size, in Format_ARGB32_Premultiplied.
    // Calls never overlap and their times never decrease, so a source decodes sequentially
    // and seeks only when it must; they may come from a worker thread other than the
    // caller's. Throws VelotrineError when the frame cannot be made.
    virtual QImage frameAt(double seconds) = 0;
};

} // namespace velotrine
