#include "Features/Screenshots/ScreenshotSourceCard.h"

#include "App/DesignSystem/ActivitySpinner.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace velotrine {

namespace {

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

QFont titleFont() { return VelotrineTheme::systemFont(15, QFont::DemiBold); }
QFont subtitleFont() { return VelotrineTheme::systemFont(13, QFont::Normal); }

} // namespace

ScreenshotSourceCard::ScreenshotSourceCard(
    const QString& title, const QString& subtitle, const QImage& image, QWidget* parent)
    : QAbstractButton(parent)
    , m_subtitle(subtitle)
    , m_spinner(new ActivitySpinner(16, this))
{
    setText(title);
    setAccessibleName(subtitle.isEmpty() ? title : title + QStringLiteral(", ") + subtitle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setImage(image);
}

int ScreenshotSourceCard::cardHeight()
{
    return kInset + kThumbnailHeight + kGap + QFontMetrics(titleFont()).height() + kGap
        + QFontMetrics(subtitleFont()).height() + kInset;
}

QSize ScreenshotSourceCard::sizeHint() const { return QSize(320, cardHeight()); }

QRect ScreenshotSourceCard::thumbnailRect() const
{
    return QRect(kInset, kInset, std::max(0, width() - 2 * kInset), kThumbnailHeight);
}

void ScreenshotSourceCard::setImage(const QImage& image)
{
    m_image = image;
    m_spinner->setVisible(image.isNull());
    m_spinner->move(thumbnailRect().center() - QPoint(8, 8));
    update();
}

void ScreenshotSourceCard::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    m_spinner->move(thumbnailRect().center() - QPoint(8, 8));
}

const QPixmap& ScreenshotSourceCard::fittedThumbnail()
{
    const QSize area = thumbnailRect().size();
    const qreal ratio = devicePixelRatioF();
    if (m_fittedKey == m_image.cacheKey() && m_fittedArea == area && m_fittedRatio == ratio)
        return m_fitted;
    m_fittedKey = m_image.cacheKey();
    m_fittedArea = area;
    m_fittedRatio = ratio;
    const QSizeF source = QSizeF(m_image.size()) / m_image.devicePixelRatio();
    const QSizeF fitted = source.scaled(QSizeF(area), Qt::KeepAspectRatio);
    const QSize pixels = (fitted * ratio).toSize().expandedTo(QSize(1, 1));
    m_fitted = QPixmap::fromImage(m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_fitted.setDevicePixelRatio(ratio);
    ++m_scaleCount;
    return m_fitted;
}

void ScreenshotSourceCard::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(card, withOpacity(palette.primaryLabel, 0.03));

    const QRectF thumb = thumbnailRect();
    QPainterPath thumbShape;
    thumbShape.addRoundedRect(thumb, 10, 10);
    painter.fillPath(thumbShape, palette.elevated);
    if (!m_image.isNull() && !thumb.isEmpty()) {
        const QPixmap& fitted = fittedThumbnail();
        const QSizeF shown = QSizeF(fitted.size()) / fitted.devicePixelRatio();
        painter.save();
        painter.setClipPath(thumbShape);
        painter.drawPixmap(
            QPointF(thumb.center().x() - shown.width() / 2, thumb.center().y() - shown.height() / 2), fitted);
        painter.restore();
    }
    painter.setPen(QPen(palette.hairline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(thumb.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    // Titles come from other programs: one plain, elided line each.
    const int textWidth = std::max(0, width() - 2 * kInset);
    const QFontMetrics titleMetrics(titleFont());
    const QFontMetrics subtitleMetrics(subtitleFont());
    const int titleTop = kInset + kThumbnailHeight + kGap;
    painter.setFont(titleFont());
    painter.setPen(palette.primaryLabel);
    painter.drawText(QRect(kInset, titleTop, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(oneLine(text()), Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont());
    painter.setPen(palette.secondaryLabel);
    painter.drawText(QRect(kInset, titleTop + titleMetrics.height() + kGap, textWidth, subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, subtitleMetrics.elidedText(oneLine(m_subtitle), Qt::ElideRight, textWidth));
}

} // namespace velotrine

#include "moc_ScreenshotSourceCard.cpp"
