#pragma once

#include "App/DesignSystem/EditorChromeSplitLayout.h"

#include <QWidget>

#include <optional>

namespace velotrine {

class SplitGrip;

// The editor's layout: left sidebar, centre preview and right inspector above the
// timeline, with drag grips between them. The sizes live here only: they start from
// their defaults each time the split is made and are never saved. Width changes
// re-resolve the columns and height changes keep the timeline's height, except while a
// grip is dragged; showing or hiding a column re-resolves at once (a column shown again
// comes back at its minimum). The split takes ownership of the four panes.
class EditorChromeSplit : public QWidget {
    Q_OBJECT

public:
    EditorChromeSplit(QWidget* left, QWidget* center, QWidget* right, QWidget* bottom, QWidget* parent = nullptr);

    bool showLeft() const { return m_state.showLeft; }
    void setShowLeft(bool shown);
    bool showRight() const { return m_state.showRight; }
    void setShowRight(bool shown);

    // The requested sizes (the resolved ones are the panes' geometry).
    qreal leftWidth() const { return m_state.leftWidth; }
    qreal rightWidth() const { return m_state.rightWidth; }
    qreal topHeight() const { return m_topHeight; }
    bool isDraggingSplit() const { return m_dragLeftOrigin || m_dragRightOrigin || m_dragTopOrigin; }
    // The bottom pane's height that a low window's default top leaves it (0: none); set before
    // the split is first laid out (EditorChromeSplitLayout::defaultTop).
    void setBottomWish(qreal height) { m_bottomWish = height; }

    SplitGrip* leftGrip() const { return m_leftGrip; }
    SplitGrip* rightGrip() const { return m_rightGrip; }
    SplitGrip* rowGrip() const { return m_rowGrip; }

    // The grips' drag handlers (translation since the mouse-down point).
    void dragLeft(qreal translation);
    void dragRight(qreal translation);
    void dragTop(qreal translation);
    void endDrag();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void reconcileWidths(qreal totalWidth);
    void place();

    QWidget* m_left;
    QWidget* m_center;
    QWidget* m_right;
    QWidget* m_bottom;
    SplitGrip* m_leftGrip;
    SplitGrip* m_rightGrip;
    SplitGrip* m_rowGrip;
    EditorChromeSplitLayout::State m_state;
    qreal m_topHeight = 0;
    qreal m_bottomWish = 0;
    std::optional<qreal> m_dragLeftOrigin;
    std::optional<qreal> m_dragRightOrigin;
    std::optional<qreal> m_dragTopOrigin;
    bool m_laidOut = false;
};

} // namespace velotrine
