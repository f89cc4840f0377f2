#pragma once

#include <QRectF>

#include <vector>

namespace velotrine {

// Where the cards of a library-style page go. Up to 3 items: one centred row of cards,
// each min(max(minCardWidth, 320), 400) wide. From 4 items: a grid at most 960 wide,
// centred, with n = max(1, floor((W + s) / (minCardWidth + s))) columns of
// min(400, (W − (n − 1) s) / n), W the width less the 32-px insets, rows filled in order.
// Insets 32 horizontally and 24 vertically in both cases.
struct LibraryCenteredGridLayout {
    bool isGrid = false;
    int columns = 0;
    qreal cardWidth = 0;
    qreal contentLeft = 0; // left edge of the first column
    qreal contentWidth = 0; // the width the cards span

    static LibraryCenteredGridLayout compute(int itemCount, qreal width, qreal minCardWidth, qreal spacing);

    // The rectangle of card `index` with cards `cardHeight` high (rows `spacing` apart).
    QRectF cardRect(int index, qreal cardHeight, qreal spacing) const;
    // The height the items need, insets included.
    qreal contentHeight(int itemCount, qreal cardHeight, qreal spacing) const;

    static constexpr qreal kHorizontalInset = 32;
    static constexpr qreal kVerticalInset = 24;
    static constexpr qreal kMaxGridWidth = 960;
    static constexpr qreal kMaxCardWidth = 400;
    static constexpr qreal kRowCardMinWidth = 320;
};

} // namespace velotrine
