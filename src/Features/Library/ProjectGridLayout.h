#pragma once

#include <QRect>

namespace velotrine {

// Where the cards of the project grid go for a width: columns of 240 to 320 px, 16 apart,
// inset 24, aligned leading. Pure.
struct ProjectGridLayout {
    static constexpr int kInset = 24;
    static constexpr int kSpacing = 16;
    static constexpr int kMinColumn = 240;
    static constexpr int kMaxColumn = 320;

    ProjectGridLayout(int width, int cardHeight, int count);

    int columns() const { return m_columns; }
    int cardWidth() const { return m_cardWidth; }
    int contentHeight() const;
    QRect cardRect(int index) const;
    // The index of the card under the point, or -1.
    int cardAt(QPoint point) const;
    // The first and one past the last card index that meet the band [top, bottom).
    std::pair<int, int> visibleRange(int top, int bottom) const;

private:
    int m_cardHeight;
    int m_count;
    int m_columns;
    int m_cardWidth;
};

} // namespace velotrine
