#pragma once

#include "Features/Timeline/Panel/TimelineViewportLayer.h"

#include <QHash>
#include <QStaticText>
#include <QString>

namespace velotrine {

class TimelinePanelModel;

// The track headers down the left of the lane viewport, scrolled vertically with the lanes,
// each 4 points below its lane's top and as high as the lane: the grip, the label and the
// lock, eye and speaker buttons, the reorder drag's tint and drop outline, and the context
// menu.
class TimelineTrackHeaderLayer : public TimelineViewportLayer {
public:
    explicit TimelineTrackHeaderLayer(TimelinePanelModel& model);

    static constexpr int kZ = 15;
    // How far each header sits below its lane's top.
    static constexpr double kHeaderOffset = 4;
    int z() const override { return kZ; }
    void paint(QPainter& painter, const TimelinePaintContext& context) override;
    void hitTest(const TimelinePointer& pointer, const TimelinePaintContext& context, TimelineHitList& hits) override;

private:
    const QStaticText& labelText(const QString& label, double width, bool compact);

    TimelinePanelModel& m_model;
    QHash<QString, QStaticText> m_labels;
};

} // namespace velotrine
