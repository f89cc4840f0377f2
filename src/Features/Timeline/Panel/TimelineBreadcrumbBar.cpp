#include "Features/Timeline/Panel/TimelineBreadcrumbBar.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace velotrine {

namespace {

constexpr double kPadding = 12;
constexpr double kSpacing = 6;
constexpr double kIcon = 12;
constexpr double kChevron = 10;
// LucideLabel's gap between its icon and its title.
constexpr double kIconGap = 6;
// A plain button's look while its press is held.
constexpr double kPressedOpacity = 0.55;
const QString kMainTitle = QStringLiteral("Main timeline");
const QString kReminder
    = QStringLiteral("Double-click a compound to open it. Uncompound restores layers to this timeline.");

QFont entryFont(bool last) { return VelotrineTheme::systemFont(12, last ? QFont::DemiBold : QFont::Normal); }

} // namespace

TimelineBreadcrumbBar::TimelineBreadcrumbBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("timelineBreadcrumbBar"));
    setFixedHeight(kHeight);
    setCursor(Qt::ArrowCursor);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void TimelineBreadcrumbBar::setPath(QList<TimelineCompoundPathEntry> path)
{
    if (path == m_path)
        return;
    m_path = std::move(path);
    // A held press no longer names the entry it began on.
    m_pressOrigin = -1;
    m_pressed = -1;
    update();
}

QSize TimelineBreadcrumbBar::sizeHint() const { return QSize(480, kHeight); }

QList<QRectF> TimelineBreadcrumbBar::buttonRects() const
{
    QList<QRectF> rects;
    double x = kPadding;
    const QFontMetricsF main(entryFont(false));
    const double mainWidth = kIcon + kIconGap + main.horizontalAdvance(kMainTitle);
    rects.append(QRectF(x, 0, mainWidth, height()));
    x += mainWidth + kSpacing;
    for (qsizetype i = 0; i < m_path.size(); ++i) {
        x += kChevron + kSpacing;
        const double w = QFontMetricsF(entryFont(i == m_path.size() - 1)).horizontalAdvance(m_path[i].name);
        rects.append(QRectF(x, 0, w, height()));
        x += w + kSpacing;
    }
    return rects;
}

void TimelineBreadcrumbBar::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette.surface);
    painter.fillRect(rect(), withOpacity(palette.elevated, palette.elevated.alphaF() * 0.55));
    painter.fillRect(QRectF(0, height() - 1, width(), 1), palette.hairline);
    const QList<QRectF> rects = buttonRects();
    const double mid = height() / 2.0;

    const auto pressedLook = [&](qsizetype entry) { painter.setOpacity(entry == m_pressed ? kPressedOpacity : 1); };
    pressedLook(0);
    LucideIcon::paint(
        painter, Lucide::Icon::film, QRectF(rects[0].left(), mid - kIcon / 2, kIcon, kIcon), 2, palette.primaryLabel);
    painter.setFont(entryFont(false));
    painter.setPen(palette.primaryLabel);
    painter.drawText(rects[0].adjusted(kIcon + kIconGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, kMainTitle);
    for (qsizetype i = 0; i < m_path.size(); ++i) {
        const QRectF button = rects[i + 1];
        painter.setOpacity(1);
        LucideIcon::paint(painter, Lucide::Icon::chevronRight,
            QRectF(button.left() - kSpacing - kChevron, mid - kChevron / 2, kChevron, kChevron), 2,
            palette.secondaryLabel);
        const bool last = i == m_path.size() - 1;
        pressedLook(i + 1);
        painter.setFont(entryFont(last));
        painter.setPen(last ? palette.primaryLabel : palette.secondaryLabel);
        painter.drawText(button.adjusted(0, 0, 4, 0), Qt::AlignLeft | Qt::AlignVCenter, m_path[i].name);
    }
    painter.setOpacity(1);
    const double start = rects.last().right() + 24;
    const QRectF reminder(start, 0, width() - kPadding - start, height());
    if (reminder.width() > 40) {
        painter.setFont(VelotrineTheme::systemFont(11, QFont::Normal));
        painter.setPen(palette.tertiaryLabel);
        painter.drawText(reminder, Qt::AlignRight | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(kReminder, Qt::ElideRight, int(reminder.width())));
    }
}

qsizetype TimelineBreadcrumbBar::entryAt(QPointF point) const
{
    const QList<QRectF> rects = buttonRects();
    for (qsizetype i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(point))
            return i;
    }
    return -1;
}

void TimelineBreadcrumbBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressOrigin = entryAt(event->position());
    m_pressed = m_pressOrigin;
    update();
}

void TimelineBreadcrumbBar::mouseMoveEvent(QMouseEvent* event)
{
    // As a button: drawn pressed while the pointer stays on the entry the press began on.
    const qsizetype shown = m_pressOrigin >= 0 && entryAt(event->position()) == m_pressOrigin ? m_pressOrigin : -1;
    if (shown != m_pressed) {
        m_pressed = shown;
        update();
    }
}

void TimelineBreadcrumbBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const qsizetype origin = std::exchange(m_pressOrigin, -1);
    m_pressed = -1;
    update();
    // Only a press and a release on the same entry choose it.
    if (origin < 0 || entryAt(event->position()) != origin || !m_onSelect)
        return;
    m_onSelect(origin == 0 ? std::nullopt : std::optional<QUuid>(m_path[origin - 1].id));
}

} // namespace velotrine

#include "moc_TimelineBreadcrumbBar.cpp"
