#pragma once

#include "Features/Recording/RecordBar/RecordPanelDragger.h"

#include <QImage>
#include <QWidget>

class QHBoxLayout;

namespace velotrine {

class RecordBarSourceRail;

// The record bar hosted in the record panel: its columns on a rounded card with a shadow,
// padded by 8 px. A press that no control takes drags the panel. Only the panel controller
// sizes it, so its layout sets no constraint on the window.
class RecordingFloatingBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPadding = 8;
    static constexpr double kCardRadius = 16;

    // `composited`: the window blends translucency, so the card gets its shadow.
    explicit RecordingFloatingBar(bool composited, QWidget* parent = nullptr);

    RecordBarSourceRail* rail() const { return m_rail; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QImage& shadowFor(QSize size);

    bool m_composited;
    QHBoxLayout* m_columns = nullptr;
    RecordBarSourceRail* m_rail = nullptr;
    RecordPanelDragger m_dragger;
    QImage m_shadow; // for m_shadowSize, built once per size
    QSize m_shadowSize;
};

} // namespace velotrine
