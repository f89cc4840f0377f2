#pragma once

#include "Features/Recording/RecordBar/SourcePanel.h"

#include <QWidget>

class QLabel;

namespace velotrine {

class InspectorSegmentTrack;
class InspectorToggleSwitch;
class RecordBarModel;
class RecordBarPlanButton;
class VelotrineMenuPicker;

// The side panel's bottom band: the quality with the plan's Start button beside it, the
// include switch, and the camera while the webcam is on.
class RecordBarPanelFooter final : public QWidget {
    Q_OBJECT

public:
    RecordBarPanelFooter(RecordBarModel& model, SourcePanel panel, int startSlotWidth, QWidget* parent = nullptr);

    void refresh();
    InspectorSegmentTrack* quality() const { return m_quality; }
    QLabel* qualityHelp() const { return m_qualityHelp; }
    QWidget* startSlot() const { return m_startSlot; }
    RecordBarPlanButton* planButton() const { return m_planButton; }
    InspectorToggleSwitch* includeSwitch() const { return m_include; }
    QWidget* cameraBlock() const { return m_camera; }
    VelotrineMenuPicker* cameraPicker() const { return m_cameraPicker; }
    QLabel* cameraHelp() const { return m_cameraHelp; }

private:
    RecordBarModel& m_model;
    SourcePanel m_panel;
    InspectorSegmentTrack* m_quality = nullptr;
    QLabel* m_qualityHelp = nullptr;
    QWidget* m_startSlot = nullptr;
    RecordBarPlanButton* m_planButton = nullptr;
    InspectorToggleSwitch* m_include = nullptr;
    QWidget* m_camera = nullptr;
    VelotrineMenuPicker* m_cameraPicker = nullptr;
    QLabel* m_cameraHelp = nullptr;
};

} // namespace velotrine
