#include "Features/Editor/Effects/PresetTile.h"

#include "App/DesignSystem/ContinuousRoundedRect.h"
#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Effects/PreviewRenderQueue.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velotrine {

namespace {

constexpr double kPresetTooltipDelaySeconds = 0.6;
constexpr int kLookPreviewHeight = 48;
constexpr int kLookTitleGap = 4;
constexpr double kBadgeInset = 5;

const QFont& presetBadgeFont()
{
    static const QFont font = VelotrineTheme::systemFont(8, QFont::Bold);
    return font;
}

const QFont& presetLookTitleFont()
{
    static const QFont font = VelotrineTheme::systemFont(9, QFont::Medium);
    return font;
}

} // namespace

PresetTile::PresetTile(
    Shape shape, const QString& title, const QString& subtitle, PresetPreviewSource source, QWidget* parent)
    : QAbstractButton(parent)
    , m_shape(shape)
    , m_title(title)
    , m_subtitle(subtitle)
    , m_source(std::move(source))
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumWidth(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    FastTooltip::install(this, toolTipText(), kPresetTooltipDelaySeconds);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    m_settle.setSingleShot(true);
    m_settle.setInterval(kResizeSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] { refreshPicture(true); });
    connect(&PreviewRenderQueue::instance(), &PreviewRenderQueue::rendered, this, [this](const QString& key) {
        if (key != wantedKey())
            return;
        if (m_source.cache && !m_source.cache->contains(key))
            m_failedKey = key;
        refreshPicture(false);
        update();
    });
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

QString PresetTile::toolTipText() const
{
    return m_subtitle.isEmpty() ? m_title : m_title + QStringLiteral(" \u2014 ") + m_subtitle;
}

void PresetTile::setBadge(const QString& badge)
{
    m_badge = badge;
    update();
}

int PresetTile::previewHeight() const
{
    switch (m_shape) {
    case Shape::text:
        return 56;
    case Shape::caption:
        return 44;
    case Shape::look:
        return kLookPreviewHeight;
    }
    return 44;
}

QSize PresetTile::sizeHint() const
{
    int height = previewHeight();
    if (m_shape == Shape::look)
        height += kLookTitleGap + int(std::ceil(QFontMetricsF(presetLookTitleFont()).height()));
    return { 64, height };
}

QSize PresetTile::minimumSizeHint() const { return { 10, sizeHint().height() }; }

QRectF PresetTile::previewRect() const { return QRectF(0, 0, width(), previewHeight()); }

QString PresetTile::wantedKey() const
{
    if (!m_source.key)
        return {};
    return m_source.key(previewRect().size(), devicePixelRatioF());
}

bool PresetTile::showsExactPicture() const
{
    if (m_picture.isNull())
        return false;
    const qreal ratio = devicePixelRatioF();
    const QSizeF size = previewRect().size();
    return m_picture.size() == QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
}

void PresetTile::refreshPicture(bool mayRequest)
{
    const QSizeF size = previewRect().size();
    if (!m_source.cache || size.width() <= 1 || size.height() <= 1)
        return;
    const QString key = wantedKey();
    if (key == m_pictureKey && !m_picture.isNull())
        return;
    if (std::optional<QImage> kept = m_source.cache->get(key)) {
        m_picture = *kept;
        m_pictureKey = key;
        return;
    }
    if (mayRequest && key != m_failedKey)
        requestPicture();
}

void PresetTile::requestPicture()
{
    if (!m_source.render)
        return;
    const QSizeF size = previewRect().size();
    const qreal ratio = devicePixelRatioF();
    PreviewRenderQueue::instance().request(
        *m_source.cache, wantedKey(), [render = m_source.render, size, ratio] { return render(size, ratio); });
}

void PresetTile::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // A picture of another size stays, stretched, until the width has been still a moment:
    // a splitter drag would otherwise render every tile at every width it passes.
    if (!m_picture.isNull())
        m_settle.start();
}

void PresetTile::paintEvent(QPaintEvent*)
{
    refreshPicture(m_picture.isNull());
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (isDown())
        painter.setOpacity(0.72);
    const QRectF preview = previewRect();
    const bool plated = m_shape != Shape::look;
    const QPainterPath shape = continuousRoundedRect(preview, m_shape == Shape::look ? 7 : 8);
    painter.save();
    painter.setClipPath(shape);
    if (plated)
        painter.fillRect(preview, palette.previewPlate);
    if (!m_picture.isNull())
        painter.drawImage(preview, m_picture);
    else
        painter.fillRect(preview, withOpacity(palette.previewPlate, m_source.placeholderOpacity));
    painter.restore();
    if (plated) {
        painter.setPen(QPen(withOpacity(palette.primaryLabel, 0.08), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(continuousRoundedRect(preview.adjusted(0.5, 0.5, -0.5, -0.5), 7.5));
    }
    if (!m_badge.isEmpty()) {
        const QFontMetricsF metrics(presetBadgeFont());
        const QSizeF badgeSize(metrics.horizontalAdvance(m_badge) + 10, metrics.height() + 4);
        const QRectF badge(
            QPointF(preview.right() - kBadgeInset - badgeSize.width(), preview.top() + kBadgeInset), badgeSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, qRound(0.62 * 255)));
        painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        painter.setFont(presetBadgeFont());
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, m_badge);
    }
    if (m_shape == Shape::look) {
        const QRectF title(0, preview.bottom() + kLookTitleGap, width(), height() - preview.bottom() - kLookTitleGap);
        painter.setFont(presetLookTitleFont());
        painter.setPen(palette.secondaryLabel);
        painter.drawText(title, Qt::AlignHCenter | Qt::AlignTop,
            QFontMetricsF(presetLookTitleFont()).elidedText(m_title, Qt::ElideRight, title.width()));
    }
    if (hasFocus()) {
        painter.setOpacity(1);
        painter.setPen(QPen(palette.brandAccent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(continuousRoundedRect(preview.adjusted(1, 1, -1, -1), 7));
    }
}

} // namespace velotrine
