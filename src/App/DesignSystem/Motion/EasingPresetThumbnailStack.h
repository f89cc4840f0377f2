#pragma once

#include "Core/Models/ZoomEasing.h"

#include <QWidget>

#include <optional>

class QScrollArea;

namespace velotrine {

class EasingCurveThumbnail;

// The grid of the twelve starter presets, one EasingCurveThumbnail each, in order. With
// `columns` > 0 that many equal columns, else as many as fit at a minimum column width of
// max(cellSize - 4, 48); columns and rows 8 px apart. With `maxHeight` the grid, inset 2,
// scrolls inside that height. A cell is marked when each coordinate of `selected` lies
// within 0.03 of its preset's. Main thread only.
class EasingPresetThumbnailStack : public QWidget {
    Q_OBJECT

public:
    struct Options {
        int columns = 0;
        qreal cellSize = 52;
        std::optional<int> maxHeight;
    };

    explicit EasingPresetThumbnailStack(QWidget* parent = nullptr);
    EasingPresetThumbnailStack(Options options, QWidget* parent = nullptr);

    void setSelected(const std::optional<CubicBezierEasing>& selected);

    QList<EasingCurveThumbnail*> cells() const { return m_cells; }
    // The columns at `width` of the grid.
    int columnCount(int width) const;
    static int adaptiveColumnCount(int width, qreal cellSize);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void picked(const CubicBezierEasing& curve);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class EasingPresetCellGrid;
    int gridHeight(int width) const;
    void placeCells(QWidget* grid);

    Options m_options;
    QList<EasingCurveThumbnail*> m_cells;
    QWidget* m_grid = nullptr;
    QScrollArea* m_scroll = nullptr;
};

} // namespace velotrine
