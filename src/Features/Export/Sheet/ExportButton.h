#pragma once

#include "App/DesignSystem/VelotrineProminentButton.h"

namespace velotrine {

// The footer's Export button: the share icon and the format's title, or while a run is busy
// a small white spinner and "Exporting…".
class ExportButton : public VelotrineProminentButton {
    Q_OBJECT
public:
    explicit ExportButton(QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    void setTitle(const QString& title);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QString m_title;
    bool m_busy = false;
    int m_timer = 0;
    int m_phase = 0;
};

} // namespace velotrine
