#include "Features/Timeline/Blocks/VoiceoverGhost.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/UI/VelotrinePalette.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/EditorSession/PlaybackTicker.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelineLaneRowDelegate.h"
#include "Features/Timeline/Panel/TimelineLaneRowsLayer.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Platform/Capture/VoiceoverPlacement.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velotrine {

namespace VoiceoverGhost {

namespace {

const QList<TimelineClip>& voiceoverGhostClips(const TimelinePanelModel& model)
{
    static const QList<TimelineClip> kNone;
    return model.project() ? model.project()->timeline.clips : kNone;
}

} // namespace

double shownSeconds(std::optional<double> elapsed) { return std::max(elapsed.value_or(0), kShortestSeconds); }

std::int64_t layer(const QList<TimelineClip>& clips, double timelineStart, double seconds)
{
    return VoiceoverPlacement::layerIndex(clips, timelineStart, seconds);
}

std::optional<QRectF> rect(bool recording, std::optional<double> elapsed, double timelineStart,
    const QList<TimelineClip>& clips, const TimelineLane& lane, const TimelineRowContext& row)
{
    if (!recording || lane.track != TrackKind::microphone)
        return std::nullopt;
    const double seconds = shownSeconds(elapsed);
    if (layer(clips, timelineStart, seconds) != lane.layerIndex)
        return std::nullopt;
    const double width = std::max(seconds * row.pixelsPerSecond, kNarrowest);
    const double height = std::max(row.rect.height() - 6, kNarrowest);
    return QRectF(row.laneX(timelineStart), (row.rect.height() - height) / 2, width, height);
}

std::optional<QRectF> rect(const TimelinePanelModel& model, const TimelineRowContext& row)
{
    const TimelinePanelInputs& in = model.inputs();
    return rect(in.isRecordingVoiceover, model.voiceoverElapsed(), in.voiceoverTimelineStart,
        voiceoverGhostClips(model), row.lane, row);
}

void paint(QPainter& painter, const QRectF& rect)
{
    constexpr double kRadius = 2;
    QPainterPath body;
    body.addRoundedRect(rect, kRadius, kRadius);
    painter.fillPath(body, withOpacity(VelotrineTheme::systemColor(VelotrineTheme::SystemColor::green), 0.55));
    static const QFont font = VelotrineTheme::systemFont(10, QFont::DemiBold);
    static const QString text = QStringLiteral("Recording");
    const QRectF room = rect.adjusted(8, 0, -8, 0);
    if (room.width() > 4) {
        painter.setFont(font);
        painter.setPen(withOpacity(Qt::white, 0.95));
        const QFontMetricsF metrics(font);
        painter.drawText(room, Qt::AlignCenter | Qt::TextSingleLine,
            metrics.horizontalAdvance(text) <= room.width() ? text
                                                            : metrics.elidedText(text, Qt::ElideRight, room.width()));
    }
    QPen dashed(withOpacity(Qt::white, 0.7), 1);
    dashed.setDashPattern({ 4, 3 });
    QPainterPath border;
    border.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
    painter.strokePath(border, dashed);
}

void paintRow(QPainter& painter, const TimelinePanelModel& model, const TimelineRowContext& row)
{
    if (const std::optional<QRectF> ghost = rect(model, row))
        paint(painter, *ghost);
}

} // namespace VoiceoverGhost

VoiceoverGhostRedraw::VoiceoverGhostRedraw(TimelineLaneArea& area, TimelinePanelModel& model, QObject* parent)
    : QObject(parent)
    , m_area(area)
    , m_model(model)
{
    connect(&m_model, &TimelinePanelModel::inputsChanged, this, &VoiceoverGhostRedraw::follow);
    follow();
}

VoiceoverGhostRedraw::~VoiceoverGhostRedraw()
{
    if (m_listener)
        PlaybackTicker::shared().removeTickListener(*m_listener);
}

void VoiceoverGhostRedraw::follow()
{
    const bool recording = m_model.inputs().isRecordingVoiceover;
    if (recording && !m_listener) {
        m_listener = PlaybackTicker::shared().addTickListener([this] { tick(); }, true);
        m_layer.reset();
        m_shown = QRect();
    } else if (!recording && m_listener) {
        PlaybackTicker::shared().removeTickListener(*m_listener);
        m_listener.reset();
        m_layer.reset();
        if (!m_shown.isNull())
            m_area.viewport()->update(m_shown);
        m_shown = QRect();
    }
}

QRect VoiceoverGhostRedraw::ghostPaneRect()
{
    const TimelinePaintContext context = m_area.paintContext(m_area.viewport()->rect());
    const TimelineLaneLayout& layout = m_area.layout();
    for (int i = 0; i < int(layout.rows.size()); ++i) {
        const TimelineLaneLayout::Row& row = layout.rows[std::size_t(i)];
        if (row.lane.track != TrackKind::microphone)
            continue;
        const TimelineRowContext rowContext = m_area.rowsLayer().rowContext(i, context);
        if (const std::optional<QRectF> ghost = VoiceoverGhost::rect(m_model, rowContext)) {
            const QRectF pane = ghost->translated(context.paneRowRect(row).topLeft());
            // A pixel of slack for the antialiased edge.
            return pane.intersected(context.lanesRegion()).toAlignedRect().adjusted(-1, -1, 1, 1);
        }
    }
    return QRect();
}

void VoiceoverGhostRedraw::tick()
{
    if (!m_model.inputs().isRecordingVoiceover) {
        m_lastRepaint = QRect();
        return;
    }
    const TimelinePanelInputs& in = m_model.inputs();
    const QList<TimelineClip> none;
    const std::int64_t now = VoiceoverGhost::layer(m_model.project() ? m_model.project()->timeline.clips : none,
        in.voiceoverTimelineStart, VoiceoverGhost::shownSeconds(m_model.voiceoverElapsed()));
    if (m_layer && *m_layer != now) {
        // The take's lane is another now: the lane list changes with it.
        m_layer = now;
        m_model.notifyLanePreviewsChanged();
        m_shown = ghostPaneRect();
        m_lastRepaint = m_area.viewport()->rect();
        return;
    }
    m_layer = now;
    const QRect shown = ghostPaneRect();
    m_lastRepaint = shown.united(m_shown);
    m_shown = shown;
    if (!m_lastRepaint.isNull())
        m_area.viewport()->update(m_lastRepaint);
}

} // namespace velotrine
