#pragma once

#include "Features/Recording/RecordBar/RecordPanelDragger.h"

#include <QWidget>

namespace velotrine {

// The rail's grip: dragging it moves the panel.
class RecordBarDragHandle final : public QWidget {
    Q_OBJECT

public:
    explicit RecordBarDragHandle(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    RecordPanelDragger m_dragger;
};

} // namespace velotrine
