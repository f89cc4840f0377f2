#include "Features/Recording/RecordBar/RecordBarPlanSlot.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Recording/RecordBar/RecordBarPainting.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QTextLayout>

namespace velotrine {

namespace {

constexpr double kAspect = 1.6;
constexpr double kMinimumPictureHeight = 68;
constexpr double kLabelRow = 16;
constexpr double kSpacing = 6;

double pictureHeight(double width) { return std::max(kMinimumPictureHeight, width / kAspect); }

QFont planSlotTitleFont() { return VelotrineTheme::systemFont(10, QFont::DemiBold); }
QFont subtitleFont() { return VelotrineTheme::systemFont(9, QFont::Normal); }

// Up to two lines of `text`, the second elided.
QStringList twoLines(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), i == 0 ? line.textLength() : -1));
    }
    layout.endLayout();
    if (lines.size() == 2)
        lines[1] = QFontMetricsF(font).elidedText(lines[1].trimmed(), Qt::ElideRight, width);
    return lines;
}

} // namespace

RecordBarPlanSlot::RecordBarPlanSlot(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RecordBarPlanSlot::setLook(const Look& look)
{
    if (m_look == look)
        return;
    const bool relayout = look.title != m_look.title;
    m_look = look;
    if (relayout)
        updateGeometry();
    update();
}

void RecordBarPlanSlot::setPicture(const QImage& picture)
{
    if (!picture.isNull() && picture.cacheKey() == m_source.cacheKey())
        return;
    m_source = picture;
    m_scaled = RecordBarPainting::filled(picture, pictureRect().size().toSize(), devicePixelRatioF());
    update();
}

void RecordBarPlanSlot::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    m_scaled = RecordBarPainting::filled(m_source, pictureRect().size().toSize(), devicePixelRatioF());
}

QRectF RecordBarPlanSlot::pictureRect() const
{
    return { 0, kLabelRow + kSpacing, double(width()), pictureHeight(width()) };
}

int RecordBarPlanSlot::heightForWidth(int width) const
{
    const int lines = int(twoLines(m_look.title, planSlotTitleFont(), width).size());
    const double titleHeight = std::max(1, lines) * QFontMetricsF(planSlotTitleFont()).height();
    return int(std::ceil(kLabelRow + kSpacing + pictureHeight(width) + kSpacing + titleHeight + kSpacing
        + QFontMetricsF(subtitleFont()).height()));
}

QSize RecordBarPlanSlot::sizeHint() const { return { 152, heightForWidth(152) }; }

void RecordBarPlanSlot::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont labelFont = VelotrineTheme::systemFont(9, QFont::Bold);
    RecordBarPainting::elidedText(
        painter, QRectF(0, 0, width() - 30, kLabelRow), m_look.label, labelFont, palette.secondaryLabel);
    const QFontMetricsF badgeMetrics(labelFont);
    const double badgeWidth = badgeMetrics.horizontalAdvance(m_look.badge) + 10;
    RecordBarPainting::badge(painter, { width() - badgeWidth, (kLabelRow - badgeMetrics.height() - 4) / 2 },
        m_look.badge, palette.brandAccent, Qt::white);

    const QRectF picture = pictureRect();
    RecordBarPainting::planThumbnail(painter, picture, m_scaled, m_look.icon);
    const double border = m_look.highlighted ? 2.5 : 1;
    painter.setPen(QPen(m_look.highlighted ? palette.brandAccent : palette.hairline, border));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(picture.adjusted(border / 2, border / 2, -border / 2, -border / 2), 8, 8);

    double y = picture.bottom() + kSpacing;
    const QFontMetricsF titleMetrics(planSlotTitleFont());
    for (const QString& line : twoLines(m_look.title, planSlotTitleFont(), width())) {
        RecordBarPainting::elidedText(painter, QRectF(0, y, width(), titleMetrics.height()), line.trimmed(),
            planSlotTitleFont(), palette.primaryLabel);
        y += titleMetrics.height();
    }
    y += kSpacing;
    RecordBarPainting::elidedText(painter, QRectF(0, y, width(), QFontMetricsF(subtitleFont()).height()),
        m_look.subtitle, subtitleFont(), palette.secondaryLabel);
}

} // namespace velotrine

#include "moc_RecordBarPlanSlot.cpp"
