#pragma once

#include "Features/Editor/Inspector/InspectorFactory.h"

namespace velotrine {

class ZoomPlacementPreview;

// The column's preview for placing a new zoom: the placement preview with its title, caption
// and readout, no zoom block, the target at the centre and the project's smart-zoom
// strength, 10 px in from both sides. A click or drag on it is one onPlace. Main thread.
class ZoomPlacementInspector final : public InspectorViewOf<ZoomPlacementInspectorInputs> {
    Q_OBJECT

public:
    explicit ZoomPlacementInspector(const ZoomPlacementInspectorInputs& inputs, QWidget* parent = nullptr);

    void setInputs(const ZoomPlacementInspectorInputs& inputs) override;
    ZoomPlacementPreview* preview() const { return m_preview; }

private:
    ZoomPlacementInspectorInputs m_inputs;
    ZoomPlacementPreview* m_preview;
};

} // namespace velotrine
