#pragma once

#include "Features/Timeline/Panel/TimelineViewportLayer.h"

#include <QHash>
#include <QStaticText>
#include <QString>

namespace velotrine {

class TimelinePanelModel;

// The ruler row across the top of the lane viewport, over every lane layer: the corner above
// the header column, the time ticks with their labels, the bookmarks, and a handle under the
// playhead. A press on the ruler or the handle moves the playhead and a drag scrubs.
class TimelineRulerLayer : public TimelineViewportLayer {
public:
    explicit TimelineRulerLayer(TimelinePanelModel& model);

    static constexpr int kZ = 20;
    int z() const override { return kZ; }
    void paint(QPainter& painter, const TimelinePaintContext& context) override;
    void hitTest(const TimelinePointer& pointer, const TimelinePaintContext& context, TimelineHitList& hits) override;

private:
    const QStaticText& labelText(const QString& text);

    TimelinePanelModel& m_model;
    QHash<QString, QStaticText> m_labels;
};

} // namespace velotrine
