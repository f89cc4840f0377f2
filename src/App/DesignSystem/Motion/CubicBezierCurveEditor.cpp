#include "App/DesignSystem/Motion/CubicBezierCurveEditor.h"

#include "App/DesignSystem/Inspector/InspectorDragPair.h"
#include "App/DesignSystem/Motion/CubicBezierHandle.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace velotrine {

namespace {

constexpr qreal kPlotRadius = 8;
constexpr int kCurveSamples = 49;
// Room around the reach for the handles' radius and the strokes.
constexpr int kOverflowMargin = 8;

// The plot's back layers: the rounded background, its border and the linear diagonal.
class CubicBezierPlotArea final : public QWidget {
public:
    CubicBezierPlotArea(int plotHeight, QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(plotHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumWidth(0);
    }
    QSize sizeHint() const override { return { 240, height() }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QColor primary = VelotrineChromeContext::primaryLabel();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(primary, 0.04));
        painter.drawRoundedRect(area, kPlotRadius, kPlotRadius);
        painter.setPen(QPen(withOpacity(primary, 0.12), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), kPlotRadius - 0.5, kPlotRadius - 0.5);
        const QRectF box = CubicBezierPlotGeometry::box(area);
        painter.drawLine(box.bottomLeft(), box.topRight());
    }
};

} // namespace

// The tangents and the curve, over the plot and its reach; it takes no clicks.
class CubicBezierCurveOverlay final : public QWidget {
public:
    CubicBezierCurveOverlay(CubicBezierCurveEditor* editor, QWidget* parent)
        : QWidget(parent)
        , m_editor(editor)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        const QWidget* plot = m_editor->m_plot;
        const QRectF plotRect(QPointF(plot->mapTo(parentWidget(), QPoint(0, 0)) - pos()), QSizeF(plot->size()));
        const QRectF box = CubicBezierPlotGeometry::box(plotRect);
        const CubicBezierEasing& curve = m_editor->m_shown;
        using CubicBezierPlotGeometry::map;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(palette.secondaryLabel, 0.55 * palette.secondaryLabel.alphaF()), 1));
        painter.drawLine(map(box, 0, 0), map(box, curve.x1, curve.y1));
        painter.drawLine(map(box, 1, 1), map(box, curve.x2, curve.y2));
        QPainterPath path(map(box, 0, 0));
        for (int i = 1; i < kCurveSamples; ++i) {
            const double t = double(i) / (kCurveSamples - 1);
            path.lineTo(map(box, t, curve.evaluate(t)));
        }
        painter.setPen(QPen(palette.controlAccent, 2.25, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    }

private:
    CubicBezierCurveEditor* m_editor;
};

CubicBezierCurveEditor::CubicBezierCurveEditor(int plotHeight, QWidget* parent)
    : QWidget(parent)
    , m_shown(CubicBezierEasing {}.clamped())
    , m_plot(new CubicBezierPlotArea(plotHeight, this))
    , m_overlay(new CubicBezierCurveOverlay(this, this))
    , m_p1(new CubicBezierHandle(CubicBezierPlotGeometry::Handle::p1, this))
    , m_p2(new CubicBezierHandle(CubicBezierPlotGeometry::Handle::p2, this))
    , m_label(new QLabel(this))
    , m_drag(new InspectorDragPair(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_plot);
    column->addWidget(m_label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_label->setTextFormat(Qt::PlainText);
    // A narrow editor cuts the text rather than widening itself.
    m_label->setMinimumWidth(1);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setFont(VelotrineTheme::systemFont(10, QFont::Normal, true));
    const auto tint = [this] {
        QPalette secondary = m_label->palette();
        secondary.setColor(QPalette::WindowText, VelotrineChromeContext::palette().secondaryLabel);
        m_label->setPalette(secondary);
        m_overlay->update();
    };
    tint();
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, tint);

    connect(m_drag, &InspectorDragPair::started, this, &CubicBezierCurveEditor::dragStarted);
    connect(m_drag, &InspectorDragPair::finished, this, &CubicBezierCurveEditor::dragFinished);
    for (CubicBezierHandle* handle : { m_p1, m_p2 }) {
        m_drag->watch(handle);
        connect(handle, &CubicBezierHandle::pressed, this, [this, handle](QPointF local) {
            m_drag->begin();
            handleDragged(handle->which(), local);
        });
        connect(handle, &CubicBezierHandle::moved, this,
            [this, handle](QPointF local) { handleDragged(handle->which(), local); });
        connect(handle, &CubicBezierHandle::released, m_drag, &InspectorDragPair::finish);
    }
    m_parts = { m_overlay, m_p1, m_p2 };
    m_label->setText(CubicBezierPlotGeometry::label(m_shown));
    reparentOverflow(this);
}

CubicBezierCurveEditor::~CubicBezierCurveEditor()
{
    m_drag->finish();
    watchChain(false);
    // Parts the host holds are deleted here, unless the host's destruction took them first.
    if (m_host != this) {
        for (QPointer<QWidget>& part : m_parts)
            delete part.data();
    }
}

void CubicBezierCurveEditor::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (!visible && m_host != this) {
        for (QWidget* part : std::initializer_list<QWidget*> { m_overlay, m_p1, m_p2 })
            part->hide();
    }
}

void CubicBezierCurveEditor::setOverflowHost(QWidget* host)
{
    reparentOverflow(host && host->isAncestorOf(this) ? host : this);
}

void CubicBezierCurveEditor::reparentOverflow(QWidget* host)
{
    watchChain(false);
    m_host = host;
    const bool shown = host == this || isVisibleTo(host);
    for (QWidget* part : std::initializer_list<QWidget*> { m_overlay, m_p1, m_p2 }) {
        if (part->parentWidget() != host)
            part->setParent(host);
        part->setVisible(shown);
        part->raise();
    }
    watchChain(true);
    placeOverflow();
}

void CubicBezierCurveEditor::watchChain(bool on)
{
    for (const QPointer<QWidget>& widget : std::as_const(m_watched)) {
        if (widget)
            widget->removeEventFilter(this);
    }
    m_watched.clear();
    if (!on)
        return;
    // Whatever moves the plot within the host: the plot, this editor and the ancestors between.
    for (QWidget* widget = m_plot; widget && widget != m_host; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        m_watched.append(widget);
    }
}

bool CubicBezierCurveEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        placeOverflow();
    return QWidget::eventFilter(watched, event);
}

void CubicBezierCurveEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_host != this) {
        for (QWidget* part : std::initializer_list<QWidget*> { m_overlay, m_p1, m_p2 })
            part->show();
    }
    placeOverflow();
}

void CubicBezierCurveEditor::hideEvent(QHideEvent* event)
{
    if (m_host != this && !(m_host && !m_host->isVisible())) {
        for (QWidget* part : std::initializer_list<QWidget*> { m_overlay, m_p1, m_p2 })
            part->hide();
    }
    QWidget::hideEvent(event);
}

void CubicBezierCurveEditor::placeOverflow()
{
    QWidget* host = m_host ? m_host.data() : this;
    const QRectF plotRect(QPointF(m_plot->mapTo(host, QPoint(0, 0))), QSizeF(m_plot->size()));
    const QRectF box = CubicBezierPlotGeometry::box(plotRect);
    const qreal reach = std::max(0.0, box.height()) + kOverflowMargin;
    m_overlay->setGeometry(plotRect.adjusted(-kOverflowMargin, -reach, kOverflowMargin, reach).toAlignedRect());
    m_p1->placeAt(CubicBezierPlotGeometry::map(box, m_shown.x1, m_shown.y1));
    m_p2->placeAt(CubicBezierPlotGeometry::map(box, m_shown.x2, m_shown.y2));
    m_overlay->update();
}

void CubicBezierCurveEditor::setCurve(const CubicBezierEasing& curve)
{
    const CubicBezierEasing shown = curve.clamped();
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_label->setText(CubicBezierPlotGeometry::label(m_shown));
    placeOverflow();
}

CubicBezierHandle* CubicBezierCurveEditor::handle(CubicBezierPlotGeometry::Handle which) const
{
    return which == CubicBezierPlotGeometry::Handle::p1 ? m_p1 : m_p2;
}

QRectF CubicBezierCurveEditor::plotBox() const { return CubicBezierPlotGeometry::box(QRectF(m_plot->rect())); }

bool CubicBezierCurveEditor::isDragging() const { return m_drag->isActive(); }

void CubicBezierCurveEditor::handleDragged(CubicBezierPlotGeometry::Handle which, QPointF local)
{
    // Whole-pixel widget offsets within one window; global coordinates would round the pointer.
    const CubicBezierHandle* handle = this->handle(which);
    const QWidget* window = handle->window();
    const QPointF pointer = local + QPointF(handle->mapTo(window, QPoint(0, 0)) - m_plot->mapTo(window, QPoint(0, 0)));
    emit curveChanged(CubicBezierPlotGeometry::dragged(m_shown, which, plotBox(), pointer));
}

} // namespace velotrine

#include "moc_CubicBezierCurveEditor.cpp"
