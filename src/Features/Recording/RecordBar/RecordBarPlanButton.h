#pragma once

#include "Features/Recording/RecordBar/RecordBarModel.h"

#include <QWidget>

class QLabel;

namespace velotrine {

class ActivitySpinner;

// The large button under the plan: Start or Stop on a red rounded rectangle, or a busy row
// with a spinner ("Waiting…", "Finishing…") that cannot be pressed.
class RecordBarPlanButton final : public QWidget {
    Q_OBJECT

public:
    explicit RecordBarPlanButton(QWidget* parent = nullptr);

    void setState(RecordBarModel::PlanButton state, bool startEnabled);
    RecordBarModel::PlanButton state() const { return m_state; }
    QWidget* button() const { return m_button; }
    QString text() const;

signals:
    void startClicked();
    void stopClicked();

private:
    RecordBarModel::PlanButton m_state = RecordBarModel::PlanButton::start;
    QWidget* m_button = nullptr;
    QWidget* m_busy = nullptr;
    QLabel* m_busyText = nullptr;
    ActivitySpinner* m_spinner = nullptr;
};

} // namespace velotrine
