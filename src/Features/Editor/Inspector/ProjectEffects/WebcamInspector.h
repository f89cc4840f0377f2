#pragma once

#include "App/DesignSystem/Inspector/InspectorCaption.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "Features/Editor/Inspector/ProjectEffects/ProjectEffectInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/WebcamCornerPicker.h"
#include "Features/Editor/Inspector/ProjectEffects/WebcamInspectorEdits.h"
#include "Features/Editor/Inspector/ProjectEffects/WebcamShapePicker.h"
#include "Features/Editor/Style/InAppColorSelector.h"

#include <QPointer>

namespace velotrine {

class InspectorSliderGesture;

// The webcam inspector: "Webcam" (visibility, corner, size with its readout, shape,
// mirroring), "Border", "Zoom sync" and "Animation". Every control reads and writes one
// working copy of the layout (WebcamInspectorEdits::Draft), which a changed incoming layout
// replaces. The corner, size and shape edits also send the camera clip, re-posed for the
// edited layout when it sits at the incoming layout's pose and as it is when posed by hand;
// every other edit sends the layout alone. A drag (the size, a border, the
// zoom-sync factor, a duration) goes out as live steps and one commit, everything else as
// one onChange. Conditional rows are shown and hidden, never rebuilt. Main thread.
class WebcamInspector final : public ProjectEffectInspector<WebcamInspectorInputs> {
    Q_OBJECT

public:
    explicit WebcamInspector(const WebcamInspectorInputs& inputs, QWidget* parent = nullptr);

    void prepareForRemoval() override;

    const WebcamLayout& draft() const { return m_draft.layout(); }

    // The rows while their section is open (null while closed).
    InspectorToggleRow* visibleToggle() const { return m_visible; }
    WebcamCornerPicker* cornerPicker() const { return m_corner; }
    InspectorSliderTrack* sizeTrack() const { return m_size; }
    InspectorCaption* sizeReadout() const { return m_readout; }
    WebcamShapePicker* shapePicker() const { return m_shape; }
    InspectorToggleRow* mirrorToggle() const { return m_mirror; }
    InAppColorSelector* borderColor() const { return m_borderColor; }
    InspectorSlider* borderOpacity() const { return m_borderOpacity; }
    InspectorSlider* borderWidth() const { return m_borderWidth; }
    InspectorToggleRow* syncToggle() const { return m_sync; }
    InspectorSegmentedPicker* behaviorPicker() const { return m_behavior; }
    InspectorSlider* zoomedSize() const { return m_zoomedSize; }
    InspectorMenuField* entrancePicker() const { return m_entrance; }
    InspectorSlider* entranceDuration() const { return m_entranceDuration; }
    InspectorMenuField* exitPicker() const { return m_exit; }
    InspectorSlider* exitDuration() const { return m_exitDuration; }

    static QString syncHelp();

protected:
    void refresh() override;

private:
    enum class ClipPose { none, reposed };

    void buildWebcam(InspectorFormCard& card);
    void buildBorder(InspectorFormCard& card);
    void buildZoomSync(InspectorFormCard& card);
    void buildAnimation(InspectorFormCard& card);
    InspectorSlider* addDurationRows(InspectorFormCard& card, const QString& title,
        QPointer<InspectorMenuField>& picker, WebcamLayout (*withMotion)(WebcamLayout, WebcamLayout::Motion),
        WebcamLayout (*withSeconds)(WebcamLayout, double), InspectorSliderGesture*& gesture);
    InspectorSliderGesture* bindSlider(InspectorSlider* slider, WebcamLayout (*edit)(WebcamLayout, double));
    void bindSizeTrack();

    // Stores `edited` in the working copy and reports it: as one change, or as a step of
    // the running drag.
    void change(const WebcamLayout& edited, ClipPose pose);
    void step(const WebcamLayout& edited, ClipPose pose);
    void release();
    void send(const WebcamLayout& edited, ClipPose pose);

    WebcamInspectorEdits::Draft m_draft;
    ProjectEffectLiveDrag<WebcamLayout> m_drag;

    QPointer<InspectorToggleRow> m_visible;
    QPointer<WebcamCornerPicker> m_corner;
    QPointer<InspectorSliderTrack> m_size;
    bool m_sizeDragging = false; // between the track's dragStarted and dragFinished
    QPointer<InspectorCaption> m_readout;
    QPointer<WebcamShapePicker> m_shape;
    QPointer<InspectorToggleRow> m_mirror;
    QPointer<InAppColorSelector> m_borderColor;
    QPointer<InspectorSlider> m_borderOpacity;
    QPointer<InspectorSlider> m_borderWidth;
    InspectorSliderGesture* m_borderOpacityGesture = nullptr;
    InspectorSliderGesture* m_borderWidthGesture = nullptr;
    QPointer<InspectorToggleRow> m_sync;
    QPointer<InspectorSegmentedPicker> m_behavior;
    QPointer<InspectorSlider> m_zoomedSize;
    InspectorSliderGesture* m_zoomedSizeGesture = nullptr;
    QPointer<InspectorMenuField> m_entrance;
    QPointer<InspectorSlider> m_entranceDuration;
    InspectorSliderGesture* m_entranceGesture = nullptr;
    QPointer<InspectorMenuField> m_exit;
    QPointer<InspectorSlider> m_exitDuration;
    InspectorSliderGesture* m_exitGesture = nullptr;
};

} // namespace velotrine
