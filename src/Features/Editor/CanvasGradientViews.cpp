#include "Features/Editor/CanvasGradientViews.h"

#include "Render/Backgrounds/CanvasGradientPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velotrine {

namespace {

void makePassive(QWidget* widget) { widget->setAttribute(Qt::WA_TransparentForMouseEvents); }

// Draws a picture at `origin` inside rounded corners; filling the rounded shape with the
// picture keeps the corners antialiased, which a clip would not.
void paintRounded(QPainter& painter, const QImage& picture, QPointF origin, double radius)
{
    const QRectF area(origin, QSizeF(picture.size()));
    if (radius <= 0) {
        painter.drawImage(origin, picture);
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(area, std::min(radius, area.width() / 2), std::min(radius, area.height() / 2));
    QBrush brush(picture);
    brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(shape, brush);
}

QImage onScreenPicture(const CanvasGradientSpec& spec, QSize size, bool showGrain)
{
    return CanvasGradientPainter::cachedBackground(spec, size, GradientLook::onScreen, showGrain);
}

} // namespace

CanvasGradientBackground::CanvasGradientBackground(QWidget* parent)
    : QWidget(parent)
    , m_spec(CanvasGradientSpec::defaultMidnight())
{
    makePassive(this);
}

void CanvasGradientBackground::setSpec(const CanvasGradientSpec& spec)
{
    if (spec == m_spec)
        return;
    m_spec = spec;
    update();
}

void CanvasGradientBackground::setShowGrain(bool show)
{
    if (show == m_showGrain)
        return;
    m_showGrain = show;
    update();
}

void CanvasGradientBackground::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    update();
}

void CanvasGradientBackground::paintEvent(QPaintEvent*)
{
    if (size().isEmpty())
        return;
    QPainter painter(this);
    paintRounded(painter, onScreenPicture(m_spec, size(), m_showGrain), QPointF(0, 0), std::max(m_cornerRadius, 0.0));
}

CanvasGradientMeshContent::CanvasGradientMeshContent(QWidget* parent)
    : QWidget(parent)
    , m_spec(CanvasGradientSpec::defaultMidnight())
{
    makePassive(this);
}

void CanvasGradientMeshContent::setSpec(const CanvasGradientSpec& spec)
{
    if (spec == m_spec)
        return;
    m_spec = spec;
    update();
}

void CanvasGradientMeshContent::setShowGrain(bool show)
{
    if (show == m_showGrain)
        return;
    m_showGrain = show;
    update();
}

void CanvasGradientMeshContent::setFixedContentSize(std::optional<QSize> size)
{
    if (size == m_fixedSize)
        return;
    m_fixedSize = size;
    update();
}

void CanvasGradientMeshContent::paintEvent(QPaintEvent*)
{
    const QSize content = m_fixedSize.value_or(size());
    if (content.isEmpty())
        return;
    CanvasGradientSpec mesh = m_spec;
    mesh.kind = CanvasGradientSpec::Kind::mesh;
    QPainter painter(this);
    const QPointF origin((width() - content.width()) / 2.0, (height() - content.height()) / 2.0);
    painter.drawImage(origin, onScreenPicture(mesh, content, m_showGrain));
}

CanvasGradientThumbnail::CanvasGradientThumbnail(QWidget* parent)
    : QWidget(parent)
    , m_spec(CanvasGradientSpec::defaultMidnight())
{
    makePassive(this);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CanvasGradientThumbnail::setSpec(const CanvasGradientSpec& spec)
{
    if (spec == m_spec)
        return;
    m_spec = spec;
    update();
}

void CanvasGradientThumbnail::setShowGrain(bool show)
{
    if (show == m_showGrain)
        return;
    m_showGrain = show;
    update();
}

void CanvasGradientThumbnail::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    update();
}

QSize CanvasGradientThumbnail::sizeHint() const { return QSize(kHeight * 2, kHeight); }

void CanvasGradientThumbnail::paintEvent(QPaintEvent*)
{
    // Laid out at least 1 by 1, even when the chip offers no width.
    const QSize content(std::max(width(), 1), std::max(height(), 1));
    QPainter painter(this);
    paintRounded(painter, onScreenPicture(m_spec, content, m_showGrain), QPointF(0, 0), m_cornerRadius);
}

CanvasGradientGrainOverlay::CanvasGradientGrainOverlay(QWidget* parent)
    : QWidget(parent)
{
    makePassive(this);
}

void CanvasGradientGrainOverlay::setAmount(double amount)
{
    if (amount == m_amount)
        return;
    m_amount = amount;
    update();
}

void CanvasGradientGrainOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CanvasGradientPainter::drawGrain(painter, QSizeF(size()), m_amount, GradientLook::onScreen);
}

} // namespace velotrine

#include "moc_CanvasGradientViews.cpp"
