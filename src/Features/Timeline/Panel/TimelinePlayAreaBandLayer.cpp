#include "Features/Timeline/Panel/TimelinePlayAreaBandLayer.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QPainter>

#include <algorithm>

namespace velotrine {

TimelinePlayAreaBandLayer::TimelinePlayAreaBandLayer(TimelinePanelModel& model)
    : m_model(model)
{
}

void TimelinePlayAreaBandLayer::paint(QPainter& painter, const TimelinePaintContext& context)
{
    const std::optional<std::pair<double, double>> range = m_model.resolvedPlayRange();
    if (!range)
        return;
    const VelotrinePalette& palette = *context.palette;
    const QRectF lanes = context.lanesRegion();
    const double left = context.paneXForTime(range->first);
    const double right = left + std::max(context.paneXForTime(range->second) - left, kMinimumWidth);
    const QRectF band(left, lanes.top(), right - left, lanes.height());
    painter.save();
    painter.setClipRect(lanes);
    painter.fillRect(band, withOpacity(palette.brandAccent, 0.09));
    painter.fillRect(QRectF(left, band.top(), 1, band.height()), withOpacity(palette.brandAccent, 0.55));
    painter.fillRect(QRectF(right - 1, band.top(), 1, band.height()), withOpacity(palette.brandAccent, 0.55));
    painter.restore();
}

} // namespace velotrine
