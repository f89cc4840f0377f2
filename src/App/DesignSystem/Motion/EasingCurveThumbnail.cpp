#include "App/DesignSystem/Motion/EasingCurveThumbnail.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/FitText.h"
#include "App/DesignSystem/Motion/EasingCurveShape.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velotrine {

namespace {

constexpr qreal kThumbnailRadius = 6;
constexpr qreal kThumbnailCurveInset = 7;
constexpr int kThumbnailTitleGap = 4;

} // namespace

EasingCurveThumbnail::EasingCurveThumbnail(
    const QString& title, const CubicBezierEasing& bezier, qreal size, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_bezier(bezier)
    , m_size(size)
{
    setText(title);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    FastTooltip::install(this, title, 0);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void EasingCurveThumbnail::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

int EasingCurveThumbnail::tileHeight() const { return int(std::lround(m_size * 0.72)); }

QFont EasingCurveThumbnail::titleFont(bool selected)
{
    return VelotrineTheme::systemFont(9, selected ? QFont::DemiBold : QFont::Normal);
}

QSize EasingCurveThumbnail::sizeHint() const
{
    return { int(m_size), tileHeight() + kThumbnailTitleGap + QFontMetrics(titleFont(true)).height() };
}

QSize EasingCurveThumbnail::minimumSizeHint() const { return { 10, sizeHint().height() }; }

void EasingCurveThumbnail::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const QColor primary = VelotrineChromeContext::primaryLabel();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(0, 0, width(), tileHeight());
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(palette.controlAccent, 0.10));
        painter.drawRoundedRect(tile, kThumbnailRadius, kThumbnailRadius);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(primary, 0.04));
    painter.drawRoundedRect(tile, kThumbnailRadius, kThumbnailRadius);
    const qreal border = m_selected ? 1.5 : 1;
    painter.setPen(QPen(m_selected ? palette.controlAccent : withOpacity(primary, 0.12), border));
    painter.setBrush(Qt::NoBrush);
    const qreal half = border / 2;
    painter.drawRoundedRect(tile.adjusted(half, half, -half, -half), kThumbnailRadius - half, kThumbnailRadius - half);

    QPen stroke(palette.controlAccent, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(stroke);
    painter.drawPath(EasingCurveShape::path(m_bezier,
        tile.adjusted(kThumbnailCurveInset, kThumbnailCurveInset, -kThumbnailCurveInset, -kThumbnailCurveInset)));

    const QFont font = titleFont(m_selected);
    const FittedText fitted = fitText(font, m_title, width(), 0.75);
    painter.setFont(fitted.font);
    painter.setPen(m_selected ? palette.controlAccent : palette.secondaryLabel);
    const QRectF titleBox(
        0, tile.bottom() + kThumbnailTitleGap, width(), height() - tile.bottom() - kThumbnailTitleGap);
    painter.drawText(titleBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, fitted.text);
}

} // namespace velotrine

#include "moc_EasingCurveThumbnail.cpp"
