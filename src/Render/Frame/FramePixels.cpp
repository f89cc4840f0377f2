#include "Render/Frame/FramePixels.h"

#include <cstring>

namespace velotrine::ExportFrameRenderer {

void copyFramePixels(const QImage& from, QImage& to)
{
    const qsizetype row = qsizetype(from.width()) * from.depth() / 8;
    if (from.bytesPerLine() == to.bytesPerLine()) {
        std::memcpy(to.bits(), from.constBits(), std::size_t(from.sizeInBytes()));
        return;
    }
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(to.scanLine(y), from.constScanLine(y), std::size_t(row));
}

} // namespace velotrine::ExportFrameRenderer
