#pragma once

#include "Core/Models/CanvasGradientSpec.h"
#include "Features/Editor/Style/CanvasGradientEditorModel.h"

#include <QWidget>

namespace velotrine {

class GradientPresetGrid;
class GradientStopBar;
class GradientStopPanel;
class InAppColorSelector;
class InspectorHint;
class InspectorSegmentedPicker;
class InspectorSlider;
class MeshBlobMap;
class MeshBlobPanel;

// The canvas's gradient and mesh background editor: "Type", the preset chips of the kind,
// and either the angle, the stop bar and the selected stop's panel (linear, radial) or the
// blob map, the selected blob's panel, "Base wash" and "Grain" (mesh).
//
// The host owns the spec: setSpec shows it (also from inside `specEdited`, in the middle
// of a mouse event), and `specEdited` carries exactly one whole new spec per user edit.
// Nothing here writes a model. The editor keeps only its editing aids: the selected stop
// and blob and the handle that owns a drag in progress.
//
// Every drag inside (a stop or blob handle, the hue strips, the Angle, Position, X, Y,
// Size, Intensity and Grain sliders) is forwarded as this editor's dragStarted and
// dragFinished; the end of a drag writes nothing. Setters change values and visibility
// only: no child is created or destroyed after construction. Main thread only.
class CanvasGradientEditor : public QWidget {
    Q_OBJECT

public:
    explicit CanvasGradientEditor(QWidget* parent = nullptr);
    ~CanvasGradientEditor() override;

    void setSpec(const CanvasGradientSpec& spec);
    const CanvasGradientSpec& gradient() const { return m_spec; }
    GradientSelection selection() const { return m_selection; }

    InspectorSegmentedPicker* typePicker() const { return m_type; }
    GradientPresetGrid* presetGrid() const { return m_presets; }
    InspectorSlider* angleSlider() const { return m_angle; }
    GradientStopBar* stopBar() const { return m_bar; }
    GradientStopPanel* stopPanel() const { return m_stopPanel; }
    InspectorHint* stopHint() const { return m_stopHint; }
    MeshBlobMap* blobMap() const { return m_map; }
    MeshBlobPanel* blobPanel() const { return m_blobPanel; }
    InAppColorSelector* baseWashSelector() const { return m_baseWash; }
    InspectorSlider* grainSlider() const { return m_grain; }

signals:
    void specEdited(const CanvasGradientSpec& spec);
    void dragStarted();
    void dragFinished();

private:
    void apply(const GradientEdit& edit);
    void write(const CanvasGradientSpec& spec);
    void refresh();
    template <typename Source> void forwardDrags(Source* source);

    CanvasGradientSpec m_spec;
    GradientSelection m_selection;
    bool m_appeared = false;
    InspectorSegmentedPicker* m_type;
    GradientPresetGrid* m_presets;
    QWidget* m_axis;
    InspectorSlider* m_angle;
    GradientStopBar* m_bar;
    GradientStopPanel* m_stopPanel;
    InspectorHint* m_stopHint;
    QWidget* m_mesh;
    MeshBlobMap* m_map;
    MeshBlobPanel* m_blobPanel;
    InAppColorSelector* m_baseWash;
    InspectorSlider* m_grain;
};

} // namespace velotrine
