#pragma once

#include "Core/Models/WebcamLayout.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

namespace velotrine {

// The webcam corner picker: the given corners in a grid of two even columns, 6 px apart, each
// tile 32 px high with the corner's arrow (14 px, weight 2.2; brandAccent when selected,
// secondary otherwise) on the shared tile look. The tooltips name the corners. A press
// emits cornerPicked also for the selected tile, so its pose is sent again; the selection
// is the caller's. Main thread.
class WebcamCornerPicker final : public QWidget {
    Q_OBJECT

public:
    explicit WebcamCornerPicker(QList<WebcamLayout::Corner> corners, QWidget* parent = nullptr);

    void setSelection(WebcamLayout::Corner corner);
    WebcamLayout::Corner selection() const { return m_selection; }
    // The tile of `corner`, none when it is not offered.
    QAbstractButton* tile(WebcamLayout::Corner corner) const;

    static constexpr int kTileHeight = 32;

signals:
    void cornerPicked(WebcamLayout::Corner corner);

private:
    QList<std::pair<WebcamLayout::Corner, QAbstractButton*>> m_tiles;
    WebcamLayout::Corner m_selection = WebcamLayout::Corner::bottomRight;
};

} // namespace velotrine
