#include "Features/Editor/Style/GradientStopBar.h"

#include "App/DesignSystem/Inspector/InspectorDragPair.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/ColorHex.h"
#include "Features/Editor/Style/CanvasGradientEditorModel.h"

#include <QMouseEvent>
#include <QPainter>

namespace velotrine {

namespace {
constexpr qreal kStopTrackRadius = 8;
}

GradientStopBar::GradientStopBar(QWidget* parent)
    : QWidget(parent)
    , m_drag(new InspectorDragPair(this))
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::ClickFocus);
    connect(m_drag, &InspectorDragPair::started, this, &GradientStopBar::dragStarted);
    connect(m_drag, &InspectorDragPair::finished, this, [this] {
        m_draggingStopID.reset();
        emit dragFinished();
    });
}

GradientStopBar::~GradientStopBar() { m_drag->finish(); }

void GradientStopBar::setSpec(const CanvasGradientSpec& spec)
{
    if (spec == m_spec)
        return;
    m_spec = spec;
    update();
}

void GradientStopBar::setSelectedStopID(const std::optional<QUuid>& id)
{
    if (id == m_selectedStopID)
        return;
    m_selectedStopID = id;
    update();
}

bool GradientStopBar::isDragging() const { return m_drag->isActive(); }

void GradientStopBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, 0, width(), kTrackHeight);
    QLinearGradient gradient(track.topLeft(), track.topRight());
    const auto stops = m_spec.viewStops();
    for (const auto& [color, location] : stops)
        gradient.setColorAt(std::clamp(location, 0.0, 1.0), color);
    painter.setPen(Qt::NoPen);
    painter.setBrush(stops.isEmpty() ? QBrush(Qt::transparent) : QBrush(gradient));
    painter.drawRoundedRect(track, kStopTrackRadius, kStopTrackRadius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(VelotrineChromeContext::primaryLabel(), 0.18), 1));
    painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), kStopTrackRadius - 0.5, kStopTrackRadius - 0.5);

    const qreal radius = CanvasGradientEditorModel::kStopHandleDiameter / 2;
    for (const CanvasGradientStop& stop : m_spec.sortedStops()) {
        const QPointF centre = CanvasGradientEditorModel::stopHandleCentre(stop.location, width());
        const bool selected = m_selectedStopID == stop.id;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, qRound(0.25 * 255)));
        painter.drawEllipse(centre + QPointF(0, 1), radius + 0.5, radius + 0.5);
        // The shadow must not show through a translucent stop: the track is drawn again under it.
        painter.setBrush(gradient);
        painter.drawEllipse(centre, radius, radius);
        painter.setBrush(ColorHex::color(stop.colorHex).value_or(QColor(Qt::white)));
        painter.drawEllipse(centre, radius, radius);
        const qreal border = selected ? 2.5 : 1.5;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(selected ? VelotrineChromeContext::palette().brandAccent
                                     : withOpacity(VelotrineChromeContext::primaryLabel(), 0.35),
            border));
        painter.drawEllipse(centre, radius - border / 2, radius - border / 2);
    }
}

void GradientStopBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || width() <= 0) {
        event->ignore();
        return;
    }
    const std::optional<QUuid> hit = CanvasGradientEditorModel::stopHandleAt(m_spec, event->position(), width());
    if (!hit)
        return; // a click on the track is decided on release
    m_draggingStopID = hit;
    m_drag->begin();
    emit stopDragged(*hit, event->position().x(), width());
}

void GradientStopBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag->isActive() || !m_draggingStopID || !(event->buttons() & Qt::LeftButton))
        return;
    emit stopDragged(*m_draggingStopID, event->position().x(), width());
}

void GradientStopBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_drag->isActive()) {
        m_drag->finish();
        return;
    }
    const QPointF at = event->position();
    if (width() > 0 && at.x() >= 0 && at.x() <= width() && at.y() >= 0 && at.y() <= kTrackHeight)
        emit barClicked(at.x(), width());
}

} // namespace velotrine

#include "moc_GradientStopBar.cpp"
