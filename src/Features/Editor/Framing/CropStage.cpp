#include "Features/Editor/Framing/CropStage.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrinePalette.h"
#include "Features/Editor/Framing/CropCornerLoupe.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace velotrine {

namespace {

constexpr int kLoupeAnimationMs = 120;
constexpr double kLoupeStartScale = 0.92;
constexpr double kHandleSide = 14;
constexpr double kHandleRadius = 3;

QRectF cropInPicture(const QRectF& crop, const QRectF& picture)
{
    return { picture.left() + crop.x() * picture.width(), picture.top() + crop.y() * picture.height(),
        crop.width() * picture.width(), crop.height() * picture.height() };
}

// Black at 0.88 over the surface.
QColor stageGround()
{
    const QColor surface = VelotrineChromeContext::palette().surface;
    return QColor::fromRgbF(surface.redF() * 0.12, surface.greenF() * 0.12, surface.blueF() * 0.12);
}

} // namespace

CropStage::CropStage(QWidget* parent)
    : QWidget(parent)
    , m_loupeAnimation(new QVariantAnimation(this))
    , m_spinner(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("cropStage"));
    setMouseTracking(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_loupeAnimation->setDuration(kLoupeAnimationMs);
    m_loupeAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_loupeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_loupeProgress = value.toDouble();
        update();
    });
    m_spinner->setStartValue(0.0);
    m_spinner->setEndValue(360.0);
    m_spinner->setDuration(1000);
    m_spinner->setLoopCount(-1);
    connect(m_spinner, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_spinnerAngle = value.toDouble();
        update();
    });
    m_spinner->start();
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] {
        m_displayCache = QImage();
        update();
    });
}

void CropStage::setMediaSize(QSizeF size)
{
    m_interaction.setMediaSize(size);
    update();
}

QImage CropStage::displaySourceFor(const QImage& still, int longEdge)
{
    if (still.isNull() || std::max(still.width(), still.height()) <= longEdge)
        return still;
    return still.scaled(QSize(longEdge, longEdge), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void CropStage::setStill(const QImage& still, const QImage& displaySource)
{
    m_still = still;
    m_displaySource = displaySource.isNull() ? still : displaySource;
    m_displayCache = QImage();
    if (showsPicture())
        m_spinner->stop();
    syncLoupeAnimation();
    update();
}

void CropStage::setQuickFrame(const QImage& frame)
{
    m_quickFrame = frame;
    if (m_still.isNull()) {
        m_displaySource = frame;
        m_displayCache = QImage();
    }
    if (showsPicture())
        m_spinner->stop();
    update();
}

QRectF CropStage::pictureRect() const
{
    return CropInteraction::pictureRect(QSizeF(size()), m_interaction.mediaSize());
}

QPointF CropStage::normalised(QPointF position) const
{
    const QRectF picture = pictureRect();
    return { (position.x() - picture.left()) / std::max(picture.width(), 1.0),
        (position.y() - picture.top()) / std::max(picture.height(), 1.0) };
}

std::optional<QPointF> CropStage::loupeCentre() const
{
    if (!m_loupeFocus || m_loupeProgress <= 0 || !hasStill())
        return std::nullopt;
    return CropInteraction::loupeCentre(pictureRect(), *m_loupeFocus, QSizeF(size()));
}

void CropStage::finishAnimations()
{
    if (m_loupeAnimation->state() == QAbstractAnimation::Running) {
        m_loupeAnimation->stop();
        m_loupeProgress = m_loupeAnimation->endValue().toDouble();
        if (m_loupeProgress <= 0)
            m_loupeFocus.reset();
    }
    update();
}

void CropStage::syncLoupeAnimation()
{
    const std::optional<QPointF> focus = m_interaction.activeLoupeFocus();
    const bool wanted = focus && hasStill() && m_interaction.showsLoupeMode();
    if (focus)
        m_loupeFocus = focus;
    if (wanted == m_loupeWanted)
        return;
    m_loupeWanted = wanted;
    m_loupeAnimation->stop();
    m_loupeAnimation->setStartValue(m_loupeProgress);
    m_loupeAnimation->setEndValue(wanted ? 1.0 : 0.0);
    m_loupeAnimation->start();
}

void CropStage::mousePressEvent(QMouseEvent* event)
{
    const QRectF reach = pictureRect().adjusted(
        -CropInteraction::kHitPad, -CropInteraction::kHitPad, CropInteraction::kHitPad, CropInteraction::kHitPad);
    if (event->button() != Qt::LeftButton || !reach.contains(event->position())) {
        event->ignore();
        return;
    }
    m_dragging = true;
    m_interaction.press(normalised(event->position()), pictureRect().size());
    syncLoupeAnimation();
    emit cropChanged();
    update();
}

void CropStage::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    m_interaction.move(normalised(event->position()));
    syncLoupeAnimation();
    emit cropChanged();
    update();
}

void CropStage::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    m_interaction.release();
    syncLoupeAnimation();
    emit cropChanged();
    update();
}

void CropStage::paintProgress(QPainter& painter, const QRectF& picture)
{
    const QPointF centre = picture.center();
    const QRectF ring(centre.x() - 12, centre.y() - 12, 24, 24);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 60), 3));
    painter.drawEllipse(ring);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, int(-m_spinnerAngle * 16), 90 * 16);
}

const QImage& CropStage::displayImage(QSize devicePixels)
{
    if (m_displayCache.size() != devicePixels && !m_displaySource.isNull() && !devicePixels.isEmpty()) {
        // Opaque, over the stage's ground: an opaque image is copied, not blended, on every
        // repaint of a drag.
        m_displayCache = QImage(devicePixels, QImage::Format_RGB32);
        m_displayCache.fill(stageGround());
        QPainter painter(&m_displayCache);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), devicePixels), m_displaySource);
    }
    return m_displayCache;
}

void CropStage::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.fillRect(rect(), stageGround());
    const QRectF picture = pictureRect();

    if (!m_displaySource.isNull()) {
        // Fitted in P with its own aspect (it fills P when that is the media's).
        const double aspect = double(m_displaySource.width()) / std::max(m_displaySource.height(), 1);
        QSizeF fitted(picture.width(), picture.width() / aspect);
        if (fitted.height() > picture.height())
            fitted = QSizeF(picture.height() * aspect, picture.height());
        const QRectF target(picture.center().x() - fitted.width() / 2, picture.center().y() - fitted.height() / 2,
            fitted.width(), fitted.height());
        const qreal ratio = devicePixelRatioF();
        const QImage& image = displayImage(QSize(qRound(fitted.width() * ratio), qRound(fitted.height() * ratio)));
        painter.save();
        painter.setClipRect(picture);
        painter.drawImage(target, image);
        painter.restore();
    } else {
        painter.fillRect(picture, QColor(255, 255, 255, 14));
        painter.save();
        paintProgress(painter, picture);
        painter.restore();
    }

    const QRectF crop = cropInPicture(m_interaction.cropRect(), picture);
    QPainterPath mask;
    mask.setFillRule(Qt::OddEvenFill);
    mask.addRect(picture);
    mask.addRect(crop);
    // Its edges lie on the picture's and the crop's rectangles: no antialiasing needed,
    // which keeps a drag's repaint cheap.
    painter.fillPath(mask, QColor(0, 0, 0, int(255 * 0.55)));
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.brandAccent, 2));
    painter.drawRect(crop.adjusted(1, 1, -1, -1));
    painter.setPen(QPen(QColor(255, 255, 255, int(255 * 0.35)), 1));
    for (int third = 1; third <= 2; ++third) {
        const double x = crop.left() + crop.width() * third / 3;
        const double y = crop.top() + crop.height() * third / 3;
        painter.drawLine(QPointF(x, crop.top()), QPointF(x, crop.bottom()));
        painter.drawLine(QPointF(crop.left(), y), QPointF(crop.right(), y));
    }
    for (const QPointF& corner : { crop.topLeft(), crop.topRight(), crop.bottomLeft(), crop.bottomRight() }) {
        const QRectF handle(corner.x() - kHandleSide / 2, corner.y() - kHandleSide / 2, kHandleSide, kHandleSide);
        QPainterPath outer;
        outer.addRoundedRect(handle, kHandleRadius, kHandleRadius);
        painter.fillPath(outer, palette.brandAccent);
        QPainterPath inner;
        inner.addRoundedRect(handle.adjusted(1.5, 1.5, -1.5, -1.5), kHandleRadius - 1, kHandleRadius - 1);
        painter.fillPath(inner, Qt::white);
    }

    if (const std::optional<QPointF> centre = loupeCentre()) {
        painter.save();
        painter.setOpacity(m_loupeProgress);
        const double scale = kLoupeStartScale + (1 - kLoupeStartScale) * m_loupeProgress;
        painter.translate(*centre);
        painter.scale(scale, scale);
        painter.translate(-*centre);
        CropCornerLoupe::paint(
            painter, m_still, *m_loupeFocus, *centre, CropInteraction::kLoupeZoom, CropInteraction::kLoupeDiameter);
        painter.restore();
    }
}

} // namespace velotrine

#include "moc_CropStage.cpp"
