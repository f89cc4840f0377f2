#include "Features/Editor/Style/SpectrumHueSlider.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/Inspector/InspectorDragPair.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Editor/Style/ColorSelectorRules.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velotrine {

namespace {
constexpr int kSpectrumStops = 13;
constexpr qreal kHueDisabledOpacity = 0.35;
} // namespace

SpectrumHueSlider::SpectrumHueSlider(qreal thumbSize, qreal trackHeight, QWidget* parent)
    : QWidget(parent)
    , m_thumbSize(thumbSize)
    , m_trackHeight(trackHeight)
    , m_drag(new InspectorDragPair(this))
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(18);
    FastTooltip::install(this, QStringLiteral("Hue"), 0);
    setAccessibleName(QStringLiteral("Hue"));
    connect(m_drag, &InspectorDragPair::started, this, &SpectrumHueSlider::dragStarted);
    connect(m_drag, &InspectorDragPair::finished, this, &SpectrumHueSlider::dragFinished);
}

SpectrumHueSlider::~SpectrumHueSlider() { m_drag->finish(); }

void SpectrumHueSlider::setColor(double hue, double saturation, double brightness)
{
    if (hue == m_hue && saturation == m_saturation && brightness == m_brightness)
        return;
    m_hue = hue;
    m_saturation = saturation;
    m_brightness = brightness;
    update();
}

bool SpectrumHueSlider::isDragging() const { return m_drag->isActive(); }

QSize SpectrumHueSlider::sizeHint() const { return { 200, 18 }; }

QSize SpectrumHueSlider::minimumSizeHint() const { return { qRound(m_thumbSize) * 2, 18 }; }

void SpectrumHueSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(kHueDisabledOpacity);
    const qreal half = m_thumbSize / 2;
    const QRectF track(half, (height() - m_trackHeight) / 2, std::max<qreal>(width() - m_thumbSize, 0), m_trackHeight);
    QLinearGradient spectrum(track.topLeft(), track.topRight());
    for (int i = 0; i < kSpectrumStops; ++i) {
        const double at = double(i) / (kSpectrumStops - 1);
        spectrum.setColorAt(at, QColor::fromHsvF(float(i == kSpectrumStops - 1 ? 0.0 : at), 1, 1));
    }
    const qreal radius = m_trackHeight / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(spectrum);
    painter.drawRoundedRect(track, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(VelotrineChromeContext::primaryLabel(), 0.12), 1));
    painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);

    const qreal usable = std::max<qreal>(width() - m_thumbSize, 0);
    const QRectF thumb(m_hue * usable, (height() - m_thumbSize) / 2, m_thumbSize, m_thumbSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, qRound(0.22 * 255)));
    painter.drawEllipse(thumb.translated(0, 0.5).adjusted(-0.75, -0.75, 0.75, 0.75));
    const double drawnSaturation = std::max(m_saturation, 0.75);
    const double drawnBrightness = std::max(m_brightness, 0.85);
    painter.setBrush(QColor::fromHsvF(float(std::clamp(m_hue, 0.0, 1.0) >= 1 ? 0.0 : std::clamp(m_hue, 0.0, 1.0)),
        float(std::min(drawnSaturation, 1.0)), float(std::min(drawnBrightness, 1.0))));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(thumb.adjusted(1, 1, -1, -1));
}

void SpectrumHueSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_drag->begin();
    emit hueEdited(ColorSelectorRules::hueAt(event->position().x(), width(), m_thumbSize));
}

void SpectrumHueSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag->isActive() || !(event->buttons() & Qt::LeftButton))
        return;
    emit hueEdited(ColorSelectorRules::hueAt(event->position().x(), width(), m_thumbSize));
}

void SpectrumHueSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_drag->finish();
}

} // namespace velotrine

#include "moc_SpectrumHueSlider.cpp"
