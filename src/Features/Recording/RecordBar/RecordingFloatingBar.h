#pragma once

#include "Features/Recording/RecordBar/RecordPanelDragger.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace velotrine {

class RecordBarErrorPanel;
class RecordBarModel;
class RecordBarSidePanel;
class RecordBarSourceRail;

// The record bar hosted in the record panel: its columns on a rounded card with a shadow,
// padded by 8 px. A press that no control takes drags the panel. Only the panel controller
// sizes it, so its layout sets no constraint on the window.
class RecordingFloatingBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPadding = 8;
    static constexpr double kCardRadius = 16;

    // `composited`: the window blends translucency, so the card gets its shadow. The bar
    // draws `model` (adopted) and forwards clicks to it; none draws a still rail.
    explicit RecordingFloatingBar(bool composited, RecordBarModel* model = nullptr, QWidget* parent = nullptr);

    RecordBarSourceRail* rail() const { return m_rail; }
    RecordBarModel* model() const { return m_model; }
    RecordBarErrorPanel* errorPanel() const { return m_errorPanel; }
    RecordBarSidePanel* sidePanel() const { return m_side; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QImage& shadowFor(QSize size);
    void refresh();
    void installShortcuts();
    void showBanner(const std::optional<QString>& message);
    void fadeTo(double opacity);

    bool m_composited;
    QHBoxLayout* m_columns = nullptr;
    RecordBarSourceRail* m_rail = nullptr;
    QHBoxLayout* m_sideSlot = nullptr;
    RecordBarSidePanel* m_side = nullptr;
    RecordBarModel* m_model = nullptr;
    QWidget* m_errorColumn = nullptr; // the error panel with its padding
    RecordBarErrorPanel* m_errorPanel = nullptr;
    bool m_appeared = false;
    double m_opacity = 1.0;
    RecordPanelDragger m_dragger;
    QImage m_shadow; // for m_shadowSize, built once per size
    QSize m_shadowSize;
};

} // namespace velotrine
