#pragma once

#include <QWidget>

#include <vector>

namespace velotrine {

// A wrapping grid of the caller's chips: as many columns of at least `minChipWidth` as
// the width allows, n = max(1, floor((W + s) / (min + s))), sharing the width equally;
// rows and columns `spacing` apart, items in order from the leading edge.
class InspectorChipGrid : public QWidget {
    Q_OBJECT

public:
    InspectorChipGrid(int minChipWidth, int spacing, QWidget* parent = nullptr);
    void addChip(QWidget* chip);

    static int columnCount(qreal width, qreal minChipWidth, qreal spacing);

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
    std::vector<QWidget*> m_chips;
};

} // namespace velotrine
