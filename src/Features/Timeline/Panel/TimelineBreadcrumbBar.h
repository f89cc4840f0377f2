#pragma once

#include "Features/Timeline/Panel/TimelinePanelInputs.h"

#include <QList>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

namespace velotrine {

// The path from the main timeline down to the opened compound: "Main timeline", then a chevron
// and a name per level (the open one semibold), each a button that returns there, and a short
// reminder at the trailing end. Reports a choice only through `onSelect`. Main thread.
class TimelineBreadcrumbBar : public QWidget {
    Q_OBJECT

public:
    explicit TimelineBreadcrumbBar(QWidget* parent = nullptr);

    void setPath(QList<TimelineCompoundPathEntry> path);
    const QList<TimelineCompoundPathEntry>& path() const { return m_path; }
    // Called with none for the main timeline, else a compound's id.
    void setOnSelect(std::function<void(const std::optional<QUuid>&)> onSelect) { m_onSelect = std::move(onSelect); }

    // Where each button lies: the main timeline first, then one per entry of the path.
    QList<QRectF> buttonRects() const;

    QSize sizeHint() const override;

    static constexpr int kHeight = 30;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    qsizetype entryAt(QPointF point) const;

    QList<TimelineCompoundPathEntry> m_path;
    std::function<void(const std::optional<QUuid>&)> m_onSelect;
    // The entry drawn pressed, and the entry a held press began on (-1: none).
    qsizetype m_pressed = -1;
    qsizetype m_pressOrigin = -1;
};

} // namespace velotrine
