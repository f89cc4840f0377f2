#pragma once

#include "Features/Recording/RecordBar/SourcePanel.h"

#include <QWidget>

#include <array>

class QLabel;

namespace velotrine {

class InspectorSegmentTrack;
class RecordBarCropSizeCard;
class RecordBarModel;
class RecordBarPlanSlot;
class RecordBarTextButton;

// The side panel's right column: slot 1, then by panel the B-roll kind with slot 2 and its
// draw button, the custom crop size card, or the desktop window beside the phone; and the
// hint of what to do next. It draws the model and forwards taps.
class RecordBarPlanColumn final : public QWidget {
    Q_OBJECT

public:
    RecordBarPlanColumn(RecordBarModel& model, SourcePanel panel, QWidget* parent = nullptr);

    void refresh();
    RecordBarPlanSlot* mainSlot() const { return m_main; }
    RecordBarPlanSlot* brollSlot() const { return m_broll; }
    QWidget* kindButton(int index) const { return m_kinds[std::size_t(index)]; }
    QLabel* hint() const { return m_hint; }
    // The B-roll area's draw button (screen and window panels).
    RecordBarTextButton* brollDrawButton() const { return m_brollDraw; }
    RecordBarCropSizeCard* cropSizeCard() const { return m_cropCard; }
    // The device panel's desktop B-roll: its Off / Window choice and its slot.
    InspectorSegmentTrack* deviceBrollPicker() const { return m_deviceBroll; }
    RecordBarPlanSlot* deviceWindowSlot() const { return m_deviceWindow; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RecordBarModel& m_model;
    SourcePanel m_panel;
    RecordBarPlanSlot* m_main = nullptr;
    QWidget* m_kindPicker = nullptr;
    std::array<QWidget*, 4> m_kinds {};
    RecordBarPlanSlot* m_broll = nullptr;
    RecordBarTextButton* m_brollDraw = nullptr;
    RecordBarCropSizeCard* m_cropCard = nullptr;
    InspectorSegmentTrack* m_deviceBroll = nullptr;
    RecordBarPlanSlot* m_deviceWindow = nullptr;
    QLabel* m_hint = nullptr;
};

} // namespace velotrine
