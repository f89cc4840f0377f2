#include "Features/Recording/RecordBar/RecordBarWindowGrid.h"

#include "App/DesignSystem/ActivitySpinner.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Recording/RecordBar/RecordBarPainting.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velotrine {

namespace {

constexpr double kCardRadius = 9;
constexpr double kTextSpacing = 5;

QFont windowGridTitleFont() { return VelotrineTheme::systemFont(11, QFont::DemiBold); }
QFont appFont() { return VelotrineTheme::systemFont(9, QFont::Normal); }

} // namespace

RecordBarWindowGrid::RecordBarWindowGrid(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_spin.setInterval(ActivitySpinner::kStepMs);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % ActivitySpinner::kSpokes;
        update();
        updateAnimation();
    });
}

double RecordBarWindowGrid::columnWidth() const { return std::max(1.0, (width() - kGap) / 2.0); }

double RecordBarWindowGrid::textHeight() const
{
    return kTextSpacing + QFontMetricsF(windowGridTitleFont()).height() + kTextSpacing
        + QFontMetricsF(appFont()).height();
}

double RecordBarWindowGrid::rowHeight() const
{
    return std::max(kMinimumPictureHeight, columnWidth() / kAspect) + textHeight();
}

QRectF RecordBarWindowGrid::cardRect(int index) const
{
    const int row = index / 2;
    const int column = index % 2;
    return { column * (columnWidth() + kGap), row * (rowHeight() + kGap), columnWidth(), rowHeight() };
}

QRectF RecordBarWindowGrid::pictureRect(int index) const
{
    const QRectF card = cardRect(index);
    return { card.topLeft(), QSizeF(card.width(), std::max(kMinimumPictureHeight, card.width() / kAspect)) };
}

int RecordBarWindowGrid::cardAt(QPointF point) const
{
    for (int i = 0; i < int(m_cards.size()); ++i)
        if (cardRect(i).contains(point))
            return i;
    return -1;
}

int RecordBarWindowGrid::heightForWidth(int width) const
{
    const double column = std::max(1.0, (width - kGap) / 2.0);
    const double row = std::max(kMinimumPictureHeight, column / kAspect) + textHeight();
    const int rows = int((m_cards.size() + 1) / 2);
    if (rows == 0)
        return 0;
    return int(std::ceil(rows * row + (rows - 1) * kGap + kBottomPadding));
}

QSize RecordBarWindowGrid::sizeHint() const
{
    const int width = 2 * kMinimumColumnWidth + kGap;
    return { width, heightForWidth(std::max(this->width(), width)) };
}

QSize RecordBarWindowGrid::minimumSizeHint() const { return { 2 * kMinimumColumnWidth + kGap, 0 }; }

void RecordBarWindowGrid::setCards(const std::vector<Card>& cards)
{
    const bool sameShape = cards.size() == m_cards.size();
    m_cards = cards;
    rescale();
    if (!sameShape)
        updateGeometry();
    updateAnimation();
    update();
}

void RecordBarWindowGrid::rescale()
{
    const QSizeF tileF = pictureRect(0).size();
    const QSize tile(int(std::ceil(tileF.width())), int(std::ceil(tileF.height())));
    QHash<std::uint32_t, Scaled> kept;
    for (const Card& card : m_cards) {
        const QImage& source = card.item.thumbnail;
        if (source.isNull())
            continue;
        const auto found = m_scaled.constFind(card.item.id);
        if (found != m_scaled.constEnd() && found->sourceKey == source.cacheKey() && found->tile == tile) {
            kept.insert(card.item.id, *found);
            continue;
        }
        kept.insert(card.item.id,
            Scaled { source.cacheKey(), tile, RecordBarPainting::filled(source, tile, devicePixelRatioF()) });
        ++m_scaledCount;
    }
    m_scaled = std::move(kept);
}

void RecordBarWindowGrid::updateAnimation()
{
    bool waiting = false;
    if (isVisible()) {
        const QRect shown = visibleRegion().boundingRect();
        for (int i = 0; i < int(m_cards.size()) && !waiting; ++i)
            waiting = m_cards[size_t(i)].item.thumbnail.isNull() && shown.intersects(pictureRect(i).toAlignedRect());
    }
    if (waiting && !m_spin.isActive())
        m_spin.start();
    else if (!waiting)
        m_spin.stop();
}

void RecordBarWindowGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    rescale();
    updateAnimation();
}

void RecordBarWindowGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateAnimation();
}

void RecordBarWindowGrid::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_spin.stop();
}

void RecordBarWindowGrid::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? cardAt(event->position()) : -1;
    event->accept();
}

void RecordBarWindowGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = std::exchange(m_pressed, -1);
    if (pressed >= 0 && pressed < int(m_cards.size()) && cardAt(event->position()) == pressed)
        emit cardClicked(m_cards[size_t(pressed)].item.id);
    event->accept();
}

void RecordBarWindowGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect dirty = event->rect();
    for (int i = 0; i < int(m_cards.size()); ++i)
        if (cardRect(i).toAlignedRect().intersects(dirty))
            paintCard(painter, i);
}

void RecordBarWindowGrid::paintCard(QPainter& painter, int index) const
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const Card& card = m_cards[size_t(index)];
    ++m_paintedCount;
    const QRectF picture = pictureRect(index);
    QPainterPath shape;
    shape.addRoundedRect(picture, kCardRadius, kCardRadius);
    painter.fillPath(shape, palette.elevated);
    const auto scaled = m_scaled.constFind(card.item.id);
    if (scaled != m_scaled.constEnd()) {
        painter.save();
        painter.setClipPath(shape);
        painter.drawImage(picture.topLeft(), scaled->image);
        painter.restore();
    } else {
        ActivitySpinner::paintSpokes(painter, QRectF(picture.center() - QPointF(8, 8), QSizeF(16, 16)), m_step);
    }
    if (card.flags.isSlot1 || card.flags.isSlot2)
        RecordBarPainting::badge(painter, picture.topLeft() + QPointF(5, 5),
            card.flags.isSlot1 ? QStringLiteral("1") : QStringLiteral("2"), palette.brandAccent, Qt::white, 10, 6);
    const double border = card.flags.isSelected ? 2.5 : 1;
    painter.setPen(QPen(card.flags.isSelected ? palette.brandAccent : palette.hairline, border));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(picture.adjusted(border / 2, border / 2, -border / 2, -border / 2),
        kCardRadius - border / 2, kCardRadius - border / 2);

    // Outside text, as plain text on one line.
    const QFontMetricsF title(windowGridTitleFont());
    const QFontMetricsF app(appFont());
    double y = picture.bottom() + kTextSpacing;
    RecordBarPainting::elidedText(painter, QRectF(picture.left(), y, picture.width(), title.height()), card.item.title,
        windowGridTitleFont(), palette.primaryLabel);
    y += title.height() + kTextSpacing;
    RecordBarPainting::elidedText(painter, QRectF(picture.left(), y, picture.width(), app.height()), card.item.appName,
        appFont(), palette.secondaryLabel);
}

} // namespace velotrine

#include "moc_RecordBarWindowGrid.cpp"
