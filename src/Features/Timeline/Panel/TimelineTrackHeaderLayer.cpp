#include "Features/Timeline/Panel/TimelineTrackHeaderLayer.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Timeline/Panel/TimelineHeaderReorderGesture.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelineTrackHeaderLook.h"
#include "Features/Timeline/Panel/TimelineTrackHeaderMenu.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace velotrine {

namespace {

constexpr double kHeaderColumn = TimelinePanelMetrics::kLabelWidth;
constexpr double kHeaderRulerRow = TimelinePaintContext::kRulerHeight;

QColor headerTintColor(TimelineTrackHeaderLook::Tint tint, const VelotrinePalette& palette)
{
    switch (tint) {
    case TimelineTrackHeaderLook::Tint::accent:
        return palette.brandAccent;
    case TimelineTrackHeaderLook::Tint::danger:
        return VelotrineTheme::danger();
    case TimelineTrackHeaderLook::Tint::secondary:
        break;
    }
    return palette.secondaryLabel;
}

// The report a header button sends with the state it asks for.
void sendHeaderButton(
    TimelinePanelModel& model, const TimelineLane& lane, TimelineTrackHeaderLook::Button button, bool state)
{
    TimelinePanelEvents& events = model.events();
    switch (button) {
    case TimelineTrackHeaderLook::Button::lock:
        emit events.laneLocked(lane, state);
        break;
    case TimelineTrackHeaderLook::Button::eye:
        emit events.laneHidden(lane, state);
        break;
    case TimelineTrackHeaderLook::Button::speaker:
        emit events.laneMuted(lane, state);
        break;
    }
}

} // namespace

TimelineTrackHeaderLayer::TimelineTrackHeaderLayer(TimelinePanelModel& model)
    : m_model(model)
{
}

void TimelineTrackHeaderLayer::hitTest(
    const TimelinePointer& pointer, const TimelinePaintContext& context, TimelineHitList& hits)
{
    if (pointer.pane.x() >= kHeaderColumn || pointer.pane.y() < kHeaderRulerRow || !context.layout)
        return;
    const std::optional<int> index = context.layout->rowAt(context.headerYForPaneY(pointer.pane.y()) - kHeaderOffset);
    if (!index)
        return;
    const TimelineLaneLayout::Row& row = context.layout->rows[*index];
    const QRectF header(0, context.paneYForHeaderY(row.top + kHeaderOffset), kHeaderColumn, row.height);
    if (!header.contains(pointer.pane))
        return;
    const TimelineClipIndex& clipIndex = context.clipIndex ? *context.clipIndex : m_model.timelineClipIndex();
    const TimelineTrackHeaderLook::Look look
        = TimelineTrackHeaderLook::look(row.lane, m_model.project(), clipIndex, m_model.reorderableLanes(), row.height);
    const TimelineTrackHeaderLook::Geometry geometry = TimelineTrackHeaderLook::geometry(look, header);
    TimelinePanelModel* model = &m_model;
    const TimelineLane lane = row.lane;
    auto menu
        = [model, lane](const TimelinePointer&, QPoint global) { TimelineTrackHeaderMenu::show(*model, lane, global); };
    for (int i = 0; i < look.buttons.size(); ++i) {
        const TimelineTrackHeaderLook::ButtonLook button = look.buttons[i];
        const QRectF rect = geometry.buttons[i];
        if (!rect.contains(pointer.pane))
            continue;
        TimelineHit hit;
        hit.paneRect = rect;
        hit.toolTip = button.toolTip;
        hit.gesture = std::make_shared<TimelineClickGesture>([model, lane, button](const TimelinePointer&) {
            sendHeaderButton(*model, lane, button.button, button.sends);
        });
        hit.contextMenu = menu;
        hits.append(std::move(hit));
    }
    if (geometry.nameArea.contains(pointer.pane)) {
        TimelineHit name;
        name.paneRect = geometry.nameArea;
        name.toolTip = look.stacking ? QStringLiteral("Drag to reorder layers · click to select")
                                     : QStringLiteral("Select all on this layer");
        name.gesture = std::make_shared<TimelineHeaderReorderGesture>(m_model, lane, look.reorderable());
        name.contextMenu = menu;
        hits.append(std::move(name));
    }
    TimelineHit whole;
    whole.paneRect = header;
    whole.contextMenu = menu;
    hits.append(std::move(whole));
}

void TimelineTrackHeaderLayer::paint(QPainter& painter, const TimelinePaintContext& context)
{
    if (context.exposed.left() >= kHeaderColumn || !context.layout)
        return;
    const VelotrinePalette& palette = *context.palette;
    const VelotrineProject* project = m_model.project();
    const double height = context.viewport.height();
    painter.fillRect(QRectF(0, 0, kHeaderColumn, height), palette.elevated);
    painter.fillRect(QRectF(kHeaderColumn - 1, 0, 1, height), palette.hairline);
    painter.save();
    painter.setClipRect(QRectF(0, kHeaderRulerRow, kHeaderColumn - 1, height - kHeaderRulerRow));
    const TimelineClipIndex& clipIndex = context.clipIndex ? *context.clipIndex : m_model.timelineClipIndex();
    const QList<TimelineLane> reorderable = m_model.reorderableLanes();
    const TimelinePanelState& state = m_model.state();
    const TimelineLaneLayout& layout = *context.layout;
    const double firstVisible = context.headerYForPaneY(kHeaderRulerRow) - kHeaderOffset;
    for (int i = layout.firstRowEndingBelow(firstVisible); i < int(layout.rows.size()); ++i) {
        const TimelineLaneLayout::Row& row = layout.rows[i];
        const QRectF header(0, context.paneYForHeaderY(row.top + kHeaderOffset), kHeaderColumn, row.height);
        if (header.top() > height)
            break;
        const TimelineTrackHeaderLook::Look look
            = TimelineTrackHeaderLook::look(row.lane, project, clipIndex, reorderable, row.height);
        const TimelineTrackHeaderLook::Geometry geometry = TimelineTrackHeaderLook::geometry(look, header);
        if (state.draggingVisualLane == row.lane) {
            QPainterPath tint;
            tint.addRoundedRect(header, 4, 4);
            painter.fillPath(tint, withOpacity(palette.brandAccent, 0.12));
        } else if (state.draggingVisualLane && look.reorderPosition
            && state.visualDropLaneIndex == *look.reorderPosition) {
            QPainterPath outline;
            outline.addRoundedRect(header.adjusted(0.75, 0.75, -0.75, -0.75), 3.25, 3.25);
            painter.strokePath(outline, QPen(palette.brandAccent, 1.5));
        }
        painter.setOpacity(look.hidden ? 0.55 : 1.0);
        if (look.stacking) {
            const double g = look.gripSize;
            LucideIcon::paint(painter, Lucide::Icon::menu,
                QRectF(geometry.grip.center().x() - g / 2, geometry.grip.center().y() - g / 2, g, g), 2,
                palette.secondaryLabel);
        }
        painter.setPen(look.hidden || look.locked ? palette.tertiaryLabel : palette.secondaryLabel);
        const QStaticText& text = labelText(look.label, geometry.label.width(), look.compact);
        painter.setFont(VelotrineTheme::systemFont(look.labelPointSize, QFont::Medium));
        painter.drawStaticText(
            QPointF(geometry.label.left(), geometry.label.center().y() - text.size().height() / 2), text);
        for (int b = 0; b < look.buttons.size(); ++b) {
            const TimelineTrackHeaderLook::ButtonLook& button = look.buttons[b];
            const QRectF square = geometry.buttons[b];
            const double s = look.iconSize;
            LucideIcon::paint(painter, button.icon,
                QRectF(square.center().x() - s / 2, square.center().y() - s / 2, s, s), 2,
                headerTintColor(button.tint, palette));
        }
        painter.setOpacity(1.0);
    }
    painter.restore();
}

const QStaticText& TimelineTrackHeaderLayer::labelText(const QString& label, double width, bool compact)
{
    const QString key = label
        + (compact ? QStringLiteral("\x1f"
                                    "c")
                   : QString())
        + QLatin1Char('\x1f') + QString::number(int(width));
    auto it = m_labels.constFind(key);
    if (it == m_labels.cend()) {
        if (m_labels.size() > 256)
            m_labels.clear();
        const QFont font = VelotrineTheme::systemFont(compact ? 9 : 11, QFont::Medium);
        QStaticText laidOut(QFontMetricsF(font).elidedText(label, Qt::ElideRight, width));
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), font);
        it = m_labels.insert(key, laidOut);
    }
    return *it;
}

} // namespace velotrine
