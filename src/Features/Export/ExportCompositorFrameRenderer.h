#pragma once

#include "Core/Export/ExportMemoryBudget.h"
#include "Features/Export/ExportCompositor.h"
#include "Platform/Media/CompositionFrameRenderer.h"
#include "Platform/Media/PixelBufferPool.h"
#include "Render/Frame/FrameCaches.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace velotrine {

// The export compositor behind the media layer's frame renderer: the movie loop's requests
// (time and track pictures) become frame requests carrying the snapshot of the export's one
// instruction. The frames are drawn into pooled pictures: a frame is converted for the encoder
// and dropped at once, so the same few buffers serve the whole export instead of a fresh
// picture (and its page faults) for every frame. Its frames keep their pictures in caches of
// their own, bounded by the export's output size, which leaves the editor's caches alone.
// Thread-safe as the compositor is; one per export.
class ExportCompositorFrameRenderer final : public CompositionFrameRenderer {
public:
    explicit ExportCompositorFrameRenderer(std::shared_ptr<const ExportInstruction> instruction)
        : m_instruction(std::move(instruction))
        , m_snapshot(ExportInstruction::sharedSnapshot(m_instruction))
    {
    }

    QImage render(const CompositionFrameRequest& request) override
    {
        FrameRequest frame;
        static_cast<CompositionFrameRequest&>(frame) = request;
        // The export draws at its snapshot's size; the encoder scales anything else.
        frame.renderSize = QSize();
        frame.snapshot = m_snapshot;
        const QSize size = outputSize();
        QImage destination = m_frames->image(size, qsizetype(size.width()) * 4, QImage::Format_ARGB32_Premultiplied);
        // The buffer's note says what it holds from its last frame: the underlay is laid again
        // only where that frame drew above it.
        const std::shared_ptr<UnderlayNote> note = m_frames->note(destination);
        const uchar* noted = destination.constBits();
        if (note) {
            note->laidKey = 0;
            note->beginDrawing();
        }
        frame.underlayNote = note.get();
        // Handed over alone, so the drawing never detaches a copy.
        frame.allocateDestination = [destination = std::move(destination)]() mutable { return std::move(destination); };
        const ExportFrameRenderer::FrameCacheScope caches(m_caches.get());
        QImage drawn;
        try {
            drawn = m_compositor.render(frame);
        } catch (...) {
            if (note)
                note->forget();
            throw;
        }
        // Only a drawing that said what it left (the plain frame over a kept underlay) is known.
        if (note && (note->laidKey == 0 || drawn.constBits() != noted))
            note->forget();
        return drawn;
    }

    std::shared_ptr<UnderlayNote> underlayNote(const QImage& frame) override { return m_frames->note(frame); }

    ExportCompositor::Statistics statistics() const { return m_compositor.statistics(); }

private:
    QSize outputSize() const
    {
        return QSize(std::max(1, int(std::lround(m_snapshot->renderSize.width()))),
            std::max(1, int(std::lround(m_snapshot->renderSize.height()))));
    }

    std::shared_ptr<const ExportInstruction> m_instruction;
    std::shared_ptr<const ExportRenderSnapshot> m_snapshot; // shares the instruction's ownership
    std::shared_ptr<ExportFrameRenderer::FrameCacheSet> m_caches
        = ExportFrameRenderer::FrameCacheSet::make(ExportMemoryBudget::frameCacheBytes(outputSize()));
    ExportCompositor m_compositor;
    // One picture per frame in flight, and one to spare.
    std::shared_ptr<PixelBufferPool> m_frames
        = PixelBufferPool::make(std::size_t(ExportMemoryBudget::drawnPicturesAlive()));
};

} // namespace velotrine
