#include "Features/Export/Sheet/ExportQualityRow.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"
#include "Features/Export/Sheet/ExportSheetTexts.h"

#include <QFontMetrics>
#include <QPainter>

namespace velotrine {

namespace {

Lucide::Icon profileIcon(ExportSettings::QualityProfile quality)
{
    switch (quality) {
    case ExportSettings::QualityProfile::web:
        return Lucide::Icon::globe;
    case ExportSettings::QualityProfile::balanced:
        return Lucide::Icon::slidersHorizontal;
    case ExportSettings::QualityProfile::high:
        return Lucide::Icon::sparkles;
    case ExportSettings::QualityProfile::lossless:
        break;
    }
    return Lucide::Icon::crown;
}

} // namespace

ExportQualityRow::ExportQualityRow(ExportSettings::QualityProfile quality, QWidget* parent)
    : QAbstractButton(parent)
    , m_quality(quality)
{
    setText(ExportSheetTexts::qualityTitle(quality));
    setToolTip(ExportSheetTexts::qualityTooltip(quality));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(56);
}

void ExportQualityRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void ExportQualityRow::setFrameRate(double frameRate)
{
    if (m_frameRate == frameRate)
        return;
    m_frameRate = frameRate;
    update();
}

QString ExportQualityRow::description() const { return ExportSheetTexts::qualityDescription(m_quality, m_frameRate); }

void ExportQualityRow::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ExportSheetStyle::paintChoiceFrame(p, rect(), 12, m_selected);
    const qreal mid = height() / 2.0;
    ExportSheetStyle::paintRadioDot(p, QPointF(12 + 8, mid), m_selected);

    const QRectF tile(12 + 16 + 12, mid - 16, 32, 32);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(m_selected ? withOpacity(palette.controlAccent, 0.35) : palette.hairline, 1));
    p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    LucideIcon::paint(p, profileIcon(m_quality), QRectF(tile.center().x() - 7, tile.center().y() - 7, 14, 14), 2.2,
        m_selected ? palette.controlAccent : palette.secondaryLabel);

    const qreal x = tile.right() + 12;
    const QFont titleFont = ExportSheetStyle::font(13, QFont::DemiBold);
    const QFontMetrics titleMetrics(titleFont);
    const QFont detailFont = ExportSheetStyle::font(11);
    const QFontMetrics detailMetrics(detailFont);
    const qreal top = mid - (titleMetrics.height() + 2 + detailMetrics.height()) / 2.0;
    p.setFont(titleFont);
    p.setPen(palette.primaryLabel);
    p.drawText(QPointF(x, top + titleMetrics.ascent()), text());
    const QString badge = ExportSheetTexts::qualityBadge(m_quality);
    if (!badge.isEmpty()) {
        const QFont badgeFont = ExportSheetStyle::font(10, QFont::DemiBold);
        const QFontMetrics badgeMetrics(badgeFont);
        const QRectF capsule(x + titleMetrics.horizontalAdvance(text()) + 8,
            top + (titleMetrics.height() - badgeMetrics.height() - 6) / 2.0, badgeMetrics.horizontalAdvance(badge) + 14,
            badgeMetrics.height() + 6);
        const bool recommended = m_quality == ExportSettings::QualityProfile::balanced;
        p.setPen(Qt::NoPen);
        p.setBrush(recommended ? palette.brandAccentSoft : palette.toolbarInactiveFill);
        p.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        p.setFont(badgeFont);
        p.setPen(recommended ? palette.controlAccent : palette.secondaryLabel);
        p.drawText(capsule, Qt::AlignCenter, badge);
    }
    p.setFont(detailFont);
    p.setPen(palette.secondaryLabel);
    const QString detail = detailMetrics.elidedText(description(), Qt::ElideRight, static_cast<int>(width() - x - 12));
    p.drawText(QPointF(x, top + titleMetrics.height() + 2 + detailMetrics.ascent()), detail);
}

} // namespace velotrine

#include "moc_ExportQualityRow.cpp"
