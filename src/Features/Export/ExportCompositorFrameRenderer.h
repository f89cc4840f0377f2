#pragma once

#include "Features/Export/ExportCompositor.h"
#include "Platform/Media/CompositionFrameRenderer.h"

#include <memory>

namespace velotrine {

// The export compositor behind the media layer's frame renderer: the movie loop's requests
// (time and track pictures) become frame requests carrying the snapshot of the export's one
// instruction.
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
        return m_compositor.render(frame);
    }

    ExportCompositor::Statistics statistics() const { return m_compositor.statistics(); }

private:
    std::shared_ptr<const ExportInstruction> m_instruction;
    std::shared_ptr<const ExportRenderSnapshot> m_snapshot; // shares the instruction's ownership
    ExportCompositor m_compositor;
};

} // namespace velotrine
