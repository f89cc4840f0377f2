#include "Features/Screenshots/ScreenshotCropBar.h"

#include "App/DesignSystem/ContinuousRoundedRect.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrineTheme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace velotrine {

namespace {

constexpr int kShadowRoom = 10; // the shadow's radius 8 and its 2-px drop
constexpr qreal kBoxRadius = 10;

} // namespace

ScreenshotCropBar::ScreenshotCropBar(QWidget* parent)
    : QWidget(parent)
    , m_cancel(new VelotrineSecondaryButton(QStringLiteral("Cancel"), this))
    , m_apply(new VelotrineProminentButton(QStringLiteral("Apply crop"), this))
{
    m_cancel->setFont(VelotrineTheme::systemFont(11, QFont::Normal));
    m_cancel->setFocusPolicy(Qt::NoFocus);
    m_apply->setControlSize(VelotrineProminentButton::ControlSize::small);
    m_apply->setTintRole(&VelotrinePalette::controlAccent);
    m_apply->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kShadowRoom + 10, kShadowRoom + 8, kShadowRoom + 10, kShadowRoom + 8);
    row->setSpacing(8);
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    row->addWidget(m_apply, 0, Qt::AlignVCenter);
    connect(m_cancel, &QAbstractButton::clicked, this, &ScreenshotCropBar::cancelClicked);
    connect(m_apply, &QAbstractButton::clicked, this, &ScreenshotCropBar::applyClicked);
    adjustSize();
}

QRectF ScreenshotCropBar::box() const
{
    return QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
}

QPointF ScreenshotCropBar::boxCentre() const { return box().center(); }

void ScreenshotCropBar::centreOn(QPointF centre) { move((centre - boxCentre()).toPoint()); }

void ScreenshotCropBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shadow (black 0.2, radius 8, 2 down) as rings fading outwards.
    const QRectF dropped = box().translated(0, 2);
    constexpr int kRings = 6;
    for (int ring = kRings; ring >= 1; --ring) {
        const qreal spread = 8.0 * ring / kRings;
        painter.fillPath(continuousRoundedRect(dropped.adjusted(-spread, -spread, spread, spread), kBoxRadius + spread),
            QColor(0, 0, 0, int(255 * 0.2 / kRings)));
    }
    painter.fillPath(
        continuousRoundedRect(box(), kBoxRadius), withOpacity(VelotrineChromeContext::palette().elevated, 0.9));
}

} // namespace velotrine

#include "moc_ScreenshotCropBar.cpp"
