#pragma once

#include "Core/UI/Lucide.h"

#include <QAbstractButton>

namespace velotrine {

// A toolbar toggle for a side panel: the icon (14, weight 2) centred on a 26 × 26 tile of
// radius 6; in controlAccent on controlFill while the panel shows, in the primary label
// colour at 0.85 on toolbarInactiveFill while it is hidden. It shows `shown`; a click only
// signals, the owner flips the panel.
class PanelToggleTile : public QAbstractButton {
    Q_OBJECT

public:
    explicit PanelToggleTile(Lucide::Icon icon, QWidget* parent = nullptr);

    bool isShown() const { return m_shown; }
    void setShown(bool shown);

    QSize sizeHint() const override { return { kTile, kTile }; }

    static constexpr int kTile = 26;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Lucide::Icon m_icon;
    bool m_shown = true;
};

} // namespace velotrine
