#pragma once

#include "Features/Export/ExportCompositor.h"
#include "Platform/Media/CompositionFrameRenderer.h"

#include <memory>

namespace velotrine {

// The export compositor behind the media layer's frame renderer: the movie loop's requests
// (time and track pictures) become compositor requests carrying the export's one instruction.
// Thread-safe as the compositor is; one per export.
class ExportCompositorFrameRenderer final : public CompositionFrameRenderer {
public:
    explicit ExportCompositorFrameRenderer(std::shared_ptr<const ExportInstruction> instruction)
        : m_instruction(std::move(instruction))
    {
    }

    QImage render(const CompositionFrameRequest& request) override
    {
        FrameRequest frame;
        frame.compositionTimeSeconds = request.compositionSeconds;
        frame.instruction = m_instruction;
        for (const CompositionSourceFrame& source : request.sourceFrames)
            frame.sourceFrames.emplace(source.trackId, source.image);
        return m_compositor.render(frame);
    }

    ExportCompositor::Statistics statistics() const { return m_compositor.statistics(); }

private:
    std::shared_ptr<const ExportInstruction> m_instruction;
    ExportCompositor m_compositor;
};

} // namespace velotrine
