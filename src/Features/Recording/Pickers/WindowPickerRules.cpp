#include "Features/Recording/Pickers/WindowPickerRules.h"

#include <algorithm>
#include <cmath>

namespace velotrine::WindowPickerRules {

QList<ShareableWindow> pickable(const QList<ShareableWindow>& windows)
{
    QList<ShareableWindow> kept;
    for (const ShareableWindow& window : windows)
        if (window.frame.width() > kMinimumSide && window.frame.height() > kMinimumSide)
            kept.append(window);
    return kept;
}

QList<ShareableWindow> candidatesOn(const QList<ShareableWindow>& windows, const QRectF& screenFrame)
{
    const QRectF grown = screenFrame.adjusted(-kScreenSlack, -kScreenSlack, kScreenSlack, kScreenSlack);
    QList<ShareableWindow> candidates;
    for (const ShareableWindow& window : windows)
        if (window.outerFrame.intersects(grown))
            candidates.append(window);
    return candidates;
}

std::optional<qsizetype> windowAt(const QList<ShareableWindow>& candidates, QPointF rootPoint)
{
    std::optional<qsizetype> best;
    double bestArea = 0;
    for (qsizetype index = 0; index < candidates.size(); ++index) {
        const QRectF& frame = candidates[index].outerFrame;
        const bool inside = rootPoint.x() >= frame.left() && rootPoint.x() < frame.right()
            && rootPoint.y() >= frame.top() && rootPoint.y() < frame.bottom();
        if (!inside)
            continue;
        // Strictly smaller: of equal areas the one listed first stays.
        const double area = candidates[index].frame.width() * candidates[index].frame.height();
        if (!best || area < bestArea) {
            best = index;
            bestArea = area;
        }
    }
    return best;
}

QString label(const ShareableWindow& window)
{
    QString text = window.owningApplication ? window.owningApplication->applicationName : QStringLiteral("App");
    if (window.title && !window.title->isEmpty())
        text += QStringLiteral(" — ") + *window.title;
    text += QStringLiteral("  ·  %1 × %2")
                .arg(static_cast<long long>(std::round(window.frame.width())))
                .arg(static_cast<long long>(std::round(window.frame.height())));
    return text;
}

QPointF labelTopLeft(const QRectF& rect, QSizeF labelSize, QSizeF viewSize)
{
    const double x = std::max(rect.left(), kLabelMargin);
    const double top = std::max(kLabelMargin,
        std::min(rect.top() - kLabelGap - labelSize.height(), viewSize.height() - labelSize.height() - kLabelMargin));
    return QPointF(x, top);
}

} // namespace velotrine::WindowPickerRules
