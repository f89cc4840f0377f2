#pragma once

#include "Features/Timeline/Panel/TimelineLaneRowDelegate.h"

#include <QHash>
#include <QStaticText>
#include <QString>
#include <QUuid>

#include <memory>

namespace velotrine {

class TimelineLaneRowsLayer;
class TimelinePanelModel;
struct TimelineClip;

// Every lane's row until the clip, zoom and key lanes have delegates of their own: the lane's
// background with the drop highlight, flat clip blocks in their kind's colour with their label
// and keyframes, and the zoom blocks. A press on a block selects it (Shift or Ctrl adds or
// takes away), a double click on a group opens the compound, and the lane's background shares
// the blank area's click. Hovering the zoom lane reports the time under the pointer.
class TimelineStandInLaneDelegate : public TimelineLaneRowDelegate {
public:
    TimelineStandInLaneDelegate(TimelinePanelModel& model, const TimelineLaneRowsLayer& rows);

    bool handles(const TimelineLane& lane) const override;
    void paintRow(QPainter& painter, const TimelineRowContext& row) override;
    void hitTestRow(QPointF rowPoint, const TimelinePointer& pointer, const TimelineRowContext& row,
        TimelineHitList& hits) override;
    void hoverRow(std::optional<QPointF> rowPoint, const TimelineRowContext& row) override;

    void selectClip(const QUuid& id, Qt::KeyboardModifiers modifiers);
    void selectZoom(const QUuid& id, Qt::KeyboardModifiers modifiers);

private:
    void paintClips(QPainter& painter, const TimelineRowContext& row);
    void paintZooms(QPainter& painter, const TimelineRowContext& row);
    void paintClip(QPainter& painter, const TimelineClip& clip, const QRectF& rect, bool selected, double pps,
        const TimelineRowContext& row);
    std::optional<QUuid> clipAt(QPointF rowPoint, const TimelineRowContext& row) const;
    std::optional<QUuid> zoomAt(QPointF rowPoint, const TimelineRowContext& row) const;

    TimelinePanelModel& m_model;
    const TimelineLaneRowsLayer& m_rows;
    QHash<QString, QStaticText> m_labels;
    QHash<QString, QStaticText> m_compactLabels;
};

} // namespace velotrine
