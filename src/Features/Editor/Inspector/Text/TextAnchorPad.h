#pragma once

#include "Core/Models/TextClipStyle.h"

#include <QAbstractButton>
#include <QWidget>

#include <array>

namespace velotrine {

// The nine anchor buttons of the text layout: a 3 × 3 grid, 6 apart, each an arrow (a plus in
// the centre) of 12 px at weight 2.2 in a 30-px cell of radius 6. A lit cell draws its icon
// in controlAccent on controlFill, the others at 85 % on toolbarInactiveFill. The tooltips
// are the anchors' names.
class TextAnchorPad : public QWidget {
    Q_OBJECT

public:
    explicit TextAnchorPad(QWidget* parent = nullptr);

    void setLit(const std::array<bool, 9>& lit);
    bool isLit(TextClipStyle::CanvasAnchor anchor) const;
    QAbstractButton* cell(TextClipStyle::CanvasAnchor anchor) const { return m_cells[std::size_t(anchor)]; }

    static constexpr int kCellHeight = 30;
    static constexpr int kSpacing = 6;

signals:
    void anchorPicked(TextClipStyle::CanvasAnchor anchor);

private:
    std::array<QAbstractButton*, 9> m_cells {};
};

} // namespace velotrine
