#pragma once

#include <QtGlobal>

namespace velotrine {

// A BGRA picture in memory (QImage's ARGB32 formats on little-endian), not owned.
struct VideoFrameView {
    const uchar* data = nullptr;
    int width = 0;
    int height = 0;
    qsizetype bytesPerLine = 0;
    bool premultiplied = true; // alpha premultiplied, as QImage::Format_ARGB32_Premultiplied
};

} // namespace velotrine
