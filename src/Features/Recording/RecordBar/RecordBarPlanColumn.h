#pragma once

#include "Features/Recording/RecordBar/SourcePanel.h"

#include <QWidget>

#include <array>

class QLabel;

namespace velotrine {

class RecordBarModel;
class RecordBarPlanSlot;

// The side panel's right column: slot 1, the B-roll kind with slot 2, and the hint of what
// to do next. It draws the model and forwards taps.
class RecordBarPlanColumn final : public QWidget {
    Q_OBJECT

public:
    RecordBarPlanColumn(RecordBarModel& model, SourcePanel panel, QWidget* parent = nullptr);

    void refresh();
    RecordBarPlanSlot* mainSlot() const { return m_main; }
    RecordBarPlanSlot* brollSlot() const { return m_broll; }
    QWidget* kindButton(int index) const { return m_kinds[std::size_t(index)]; }
    QLabel* hint() const { return m_hint; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RecordBarModel& m_model;
    SourcePanel m_panel;
    RecordBarPlanSlot* m_main = nullptr;
    QWidget* m_kindPicker = nullptr;
    std::array<QWidget*, 4> m_kinds {};
    RecordBarPlanSlot* m_broll = nullptr;
    QLabel* m_hint = nullptr;
};

} // namespace velotrine
