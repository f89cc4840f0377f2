#pragma once

#include <QAbstractButton>

namespace velotrine {

class TimelinePanelModel;

// "N selected" (EditorSelection::count()) and "Deselect" on a brand-tinted tile that stretches to its width; hidden
// while nothing is selected. A press clears the whole selection, even within the window in
// which a clip move's release keeps it. Main thread.
class TimelineSelectionSummary : public QAbstractButton {
    Q_OBJECT

public:
    explicit TimelineSelectionSummary(TimelinePanelModel& model, QWidget* parent = nullptr);

    // "2 selected".
    QString countText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    TimelinePanelModel& m_model;
    int m_count = 0;
};

} // namespace velotrine
