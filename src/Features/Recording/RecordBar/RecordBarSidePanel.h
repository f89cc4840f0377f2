#pragma once

#include "Features/Recording/RecordBar/SourcePanel.h"

#include <QWidget>

class QLabel;

namespace velotrine {

class RecordBarAreaOptions;
class RecordBarDeviceOptions;
class RecordBarModel;
class RecordBarPanelFooter;
class RecordBarPlanColumn;
class RecordBarScreenOptions;
class RecordBarWindowOptions;

// The side panel of one kind of source: a header with its title and buttons, the source's
// options beside the capture plan, and the footer. It draws the model and forwards taps.
class RecordBarSidePanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 560;
    static constexpr int kAreaExtraWidth = 48;
    static constexpr int kPlanColumnWidth = 172;
    static constexpr int kAreaPlanColumnWidth = 220;

    RecordBarSidePanel(RecordBarModel& model, SourcePanel panel, QWidget* parent = nullptr);

    SourcePanel panel() const { return m_panel; }
    void refresh();
    // The header's buttons by tooltip, left to right, as they show now.
    QStringList headerButtons() const;
    QWidget* headerButton(const QString& tooltip) const;
    RecordBarScreenOptions* screenOptions() const { return m_screenOptions; }
    RecordBarWindowOptions* windowOptions() const { return m_windowOptions; }
    RecordBarAreaOptions* areaOptions() const { return m_areaOptions; }
    RecordBarDeviceOptions* deviceOptions() const { return m_deviceOptions; }
    RecordBarPlanColumn* planColumn() const { return m_planColumn; }
    RecordBarPanelFooter* footer() const { return m_footer; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RecordBarModel& m_model;
    SourcePanel m_panel;
    QList<QWidget*> m_headerButtons;
    QWidget* m_options = nullptr;
    RecordBarScreenOptions* m_screenOptions = nullptr;
    RecordBarWindowOptions* m_windowOptions = nullptr;
    RecordBarAreaOptions* m_areaOptions = nullptr;
    RecordBarDeviceOptions* m_deviceOptions = nullptr;
    RecordBarPlanColumn* m_planColumn = nullptr;
    RecordBarPanelFooter* m_footer = nullptr;
};

} // namespace velotrine
