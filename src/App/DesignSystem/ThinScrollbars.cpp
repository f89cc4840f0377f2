#include "App/DesignSystem/ThinScrollbars.h"

#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace velotrine {

namespace {

constexpr qreal kHideProportion = 0.985;
const char* const kWatchedProperty = "velotrineThinScrollWatched";
const char* const kApplyingProperty = "velotrineThinScrollApplying";
// Bars their owner switched off for good stay off.
const char* const kVerticalOffProperty = "velotrineThinScrollVerticalOff";
const char* const kHorizontalOffProperty = "velotrineThinScrollHorizontalOff";

bool& installed()
{
    static bool value = false;
    return value;
}

// Re-checks an area when its bars' ranges change or it is resized.
class AreaWatcher : public QObject {
public:
    explicit AreaWatcher(QAbstractScrollArea* area)
        : QObject(area)
        , m_area(area)
    {
        area->installEventFilter(this);
        for (QScrollBar* bar : { area->verticalScrollBar(), area->horizontalScrollBar() })
            connect(bar, &QScrollBar::rangeChanged, this, [this] { ThinScrollbars::refresh(m_area); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_area && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            ThinScrollbars::refresh(m_area);
        return false;
    }

private:
    QAbstractScrollArea* m_area;
};

} // namespace

void ThinScrollbars::install()
{
    if (installed() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    installed() = true;
    QApplication::setStyle(new ThinScrollbarStyle);
}

bool ThinScrollbars::isInstalled() { return installed(); }

bool ThinScrollbars::barShows(int minimum, int maximum, int pageStep)
{
    const double range = double(maximum) - double(minimum);
    const double total = range + pageStep;
    if (!(total > 0) || range <= 0)
        return false;
    const double proportion = pageStep / total;
    return proportion > 0 && proportion < kHideProportion;
}

QRectF ThinScrollbars::knobRect(const QRectF& knob, Qt::Orientation orientation)
{
    if (knob.width() <= 1 || knob.height() <= 1)
        return {};
    if (orientation == Qt::Horizontal)
        return QRectF(knob.left() + 2, knob.center().y() - 2.5, std::max<qreal>(5, knob.width() - 4), 5);
    return QRectF(knob.center().x() - 2.5, knob.top() + 2, 5, std::max<qreal>(5, knob.height() - 4));
}

void ThinScrollbars::refresh(QAbstractScrollArea* area)
{
    if (!area || area->property(kApplyingProperty).toBool())
        return;
    area->setProperty(kApplyingProperty, true);
    for (QScrollBar* bar : { area->verticalScrollBar(), area->horizontalScrollBar() }) {
        const bool vertical = bar->orientation() == Qt::Vertical;
        if (area->property(vertical ? kVerticalOffProperty : kHorizontalOffProperty).toBool())
            continue;
        const Qt::ScrollBarPolicy policy = barShows(bar->minimum(), bar->maximum(), bar->pageStep())
            ? Qt::ScrollBarAsNeeded
            : Qt::ScrollBarAlwaysOff;
        if (bar->orientation() == Qt::Vertical) {
            if (area->verticalScrollBarPolicy() != policy)
                area->setVerticalScrollBarPolicy(policy);
        } else if (area->horizontalScrollBarPolicy() != policy) {
            area->setHorizontalScrollBarPolicy(policy);
        }
    }
    area->setProperty(kApplyingProperty, false);
}

ThinScrollbarStyle::ThinScrollbarStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

int ThinScrollbarStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    if (hint == SH_ScrollBar_Transient)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int ThinScrollbarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_ScrollBarExtent)
        return kExtent;
    if (metric == PM_ScrollView_ScrollBarOverlap)
        return kExtent;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QRect ThinScrollbarStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex* option, SubControl subControl, const QWidget* widget) const
{
    if (control != CC_ScrollBar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const QRect bounds = slider->rect;
    const bool horizontal = slider->orientation == Qt::Horizontal;
    const int length = horizontal ? bounds.width() : bounds.height();
    switch (subControl) {
    case SC_ScrollBarAddLine:
    case SC_ScrollBarSubLine:
        return {};
    case SC_ScrollBarGroove:
        return bounds;
    default:
        break;
    }
    const double range = double(slider->maximum) - slider->minimum;
    const double total = range + slider->pageStep;
    const int knobLength = total > 0 ? std::max(12, int(length * slider->pageStep / total)) : length;
    const int travel = std::max(0, length - knobLength);
    const int position = range > 0 ? QStyle::sliderPositionFromValue(
                             slider->minimum, slider->maximum, slider->sliderPosition, travel, slider->upsideDown)
                                   : 0;
    const QRect knob = horizontal ? QRect(bounds.x() + position, bounds.y(), knobLength, bounds.height())
                                  : QRect(bounds.x(), bounds.y() + position, bounds.width(), knobLength);
    switch (subControl) {
    case SC_ScrollBarSlider:
        return knob;
    case SC_ScrollBarSubPage:
        return horizontal ? QRect(bounds.x(), bounds.y(), position, bounds.height())
                          : QRect(bounds.x(), bounds.y(), bounds.width(), position);
    case SC_ScrollBarAddPage:
        return horizontal ? QRect(knob.right() + 1, bounds.y(), bounds.right() - knob.right(), bounds.height())
                          : QRect(bounds.x(), knob.bottom() + 1, bounds.width(), bounds.bottom() - knob.bottom());
    default:
        return {};
    }
}

void ThinScrollbarStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    if (control != CC_ScrollBar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider)
        return;
    const QRectF knob = ThinScrollbars::knobRect(
        subControlRect(CC_ScrollBar, option, SC_ScrollBarSlider, widget), slider->orientation);
    if (knob.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(withOpacity(VelotrineChromeContext::palette().secondaryLabel, 0.42));
    painter->drawRoundedRect(knob, 2.5, 2.5);
    painter->restore();
}

void ThinScrollbarStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    if (!area || area->property(kWatchedProperty).toBool())
        return;
    area->setProperty(kWatchedProperty, true);
    area->setProperty(kVerticalOffProperty, area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff);
    area->setProperty(kHorizontalOffProperty, area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff);
    new AreaWatcher(area);
    ThinScrollbars::refresh(area);
}

} // namespace velotrine

#include "moc_ThinScrollbars.cpp"
