#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"

#include "App/DesignSystem/Inspector/InspectorDragPair.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

namespace velotrine {

InspectorSliderTrack::InspectorSliderTrack(double lower, double upper, double step, QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
    , m_lower(lower)
    , m_upper(upper > lower ? upper : lower)
    , m_drag(new InspectorDragPair(this))
{
    connect(m_drag, &InspectorDragPair::started, this, &InspectorSliderTrack::dragStarted);
    connect(m_drag, &InspectorDragPair::finished, this, [this] {
        // Taken away mid-press (hidden, grab lost): no more paging from a held groove press.
        setRepeatAction(SliderNoAction);
        if (isSliderDown())
            setSliderDown(false);
        emit dragFinished();
    });
    const double span = m_upper - m_lower;
    const int positions = step > 0 && span > 0 ? std::max(1, int(std::lround(span / step))) : kContinuousPositions;
    setRange(0, positions);
    setSingleStep(1);
    setPageStep(std::max(1, positions / 10));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(0);
    const auto tint = [this] {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Highlight, VelotrineChromeContext::palette().controlChrome);
        setPalette(palette);
    };
    tint();
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, tint);
    connect(this, &QSlider::valueChanged, this, [this] {
        if (!m_setting)
            emit moved(realValue());
    });
}

InspectorSliderTrack::~InspectorSliderTrack() { finishDrag(); }

bool InspectorSliderTrack::isDragging() const { return m_drag->isActive(); }

void InspectorSliderTrack::finishDrag() { m_drag->finish(); }

void InspectorSliderTrack::mousePressEvent(QMouseEvent* event)
{
    // Before the base class: a groove press changes the value without sliderPressed.
    if (isEnabled() && (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton))
        m_drag->begin();
    QSlider::mousePressEvent(event);
}

void InspectorSliderTrack::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    if (!(event->buttons() & (Qt::LeftButton | Qt::MiddleButton)))
        m_drag->finish();
}

void InspectorSliderTrack::wheelEvent(QWheelEvent* event)
{
    // A wheel passing over on its way down the column is no edit.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QSlider::wheelEvent(event);
}

void InspectorSliderTrack::setRealValue(double value)
{
    if (!std::isfinite(value))
        return;
    const double span = m_upper - m_lower;
    const double clamped = std::min(std::max(value, m_lower), m_upper);
    const int position = span > 0 ? int(std::lround((clamped - m_lower) / span * maximum())) : 0;
    m_setting = true;
    setValue(position);
    m_setting = false;
}

double InspectorSliderTrack::realValue() const
{
    if (maximum() <= 0)
        return m_lower;
    return m_lower + (m_upper - m_lower) * value() / double(maximum());
}

bool InspectorSliderTrack::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && hasFocus()) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
            event->accept();
            return true;
        default:
            break;
        }
    }
    return QSlider::event(event);
}

} // namespace velotrine

#include "moc_InspectorSliderTrack.cpp"
