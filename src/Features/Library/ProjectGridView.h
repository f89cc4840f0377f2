#pragma once

#include "App/ProjectSummary.h"
#include "Core/Utilities/LruCache.h"
#include "Features/Library/ProjectGridLayout.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QMenu>
#include <QPointer>

#include <functional>

namespace velotrine {

// The project cards in one painted scroll area, no widget per card: cover, title, date,
// duration, size and package name, and a 28-px More circle in the top trailing corner.
// A click on a card's body opens it; the circle and the context menu offer the actions.
// Rows are known by package path, so the scroll position survives a refresh. Main thread.
class ProjectGridView : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int kCoverHeight = 120;
    static constexpr int kMoreDiameter = 28;
    static constexpr int kMoreInset = 10;

    explicit ProjectGridView(QWidget* parent = nullptr);

    void setRows(QList<ProjectSummary> rows);
    const QList<ProjectSummary>& rows() const { return m_rows; }
    // The cover a card shows at a device size, or a null image for the placeholder.
    void setCoverSource(std::function<QImage(const ProjectSummary& row, QSize size)> source);
    void refreshCovers() { viewport()->update(); }

    ProjectGridLayout currentLayout() const;
    static int cardHeight();
    // In viewport coordinates.
    QRect cardRect(int index) const;
    QRect moreRect(int index) const;
    // The cards that meet the viewport.
    std::pair<int, int> visibleRange() const;
    // The menu shown last (More or context), while it is open.
    QMenu* openMenu() const { return m_menu; }

signals:
    void openRequested(const ProjectSummary& row);
    void renameRequested(const ProjectSummary& row);
    void revealRequested(const ProjectSummary& row);
    void deleteRequested(const ProjectSummary& row);
    // The cards in view changed (a scroll, a resize or new rows).
    void visibleRowsChanged(const QList<ProjectSummary>& rows);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Hit { none, body, more };
    std::pair<int, Hit> hitTest(QPoint point) const;
    void updateScrollRange();
    void noteVisibleRows();
    QImage cardImage(int index, QSize size);
    void paintChrome(QPainter& painter, const QRect& rect);
    void paintCard(QPainter& painter, const ProjectSummary& row, const QRect& rect, const QImage& cover);
    void showMenu(int index, QPoint globalPos, bool withOpen);

    QList<ProjectSummary> m_rows;
    std::function<QImage(const ProjectSummary&, QSize)> m_coverSource;
    int m_pressedIndex = -1;
    QPointer<QMenu> m_menu;
    QStringList m_visibleURLs;
    LruCache<QString, QImage> m_cards; // drawn cards by their look
    std::uint64_t m_lookGeneration = 0; // advances with the palette
    QImage m_chrome; // a card's outline and More circle
    std::uint64_t m_chromeGeneration = 0;
};

} // namespace velotrine
