#pragma once

#include <QWidget>

#include <optional>
#include <vector>

namespace velotrine {

// A wrapping grid of the caller's chips: as many columns of at least `minChipWidth` as
// the width allows, n = max(1, floor((W + s) / (min + s))), sharing the width equally;
// rows and columns `spacing` apart, items in order from the leading edge. With a maximum
// chip width the cells stop growing there and the grid is centred in its width.
class InspectorChipGrid : public QWidget {
    Q_OBJECT

public:
    InspectorChipGrid(int minChipWidth, int spacing, QWidget* parent = nullptr);
    void addChip(QWidget* chip);
    void setMaximumChipWidth(std::optional<int> width);

    static int columnCount(qreal width, qreal minChipWidth, qreal spacing);
    // The left edge and width of each column of a grid `width` wide.
    struct ColumnLayout {
        qreal left = 0;
        qreal columnWidth = 0;
        int columns = 1;
    };
    static ColumnLayout columnLayout(
        qreal width, qreal minChipWidth, qreal spacing, std::optional<qreal> maxChipWidth = std::nullopt);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int rowHeight() const;
    void place();

    int m_minChipWidth;
    int m_spacing;
    std::optional<int> m_maxChipWidth;
    std::vector<QWidget*> m_chips;
};

} // namespace velotrine
