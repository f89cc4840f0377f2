#include "Features/Timeline/Panel/TimelineDurationBadge.h"

#include "Core/UI/VelotrinePalette.h"
#include "Core/UI/VelotrineTheme.h"
#include "Core/Utilities/NumberText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>

#include <cmath>

namespace velotrine::TimelineDurationBadge {

namespace {

struct DurationBadgeMeasures {
    double fontSize;
    double insetX;
    double insetY;
    double trailingMargin;
    double bottomMargin;
};

constexpr DurationBadgeMeasures kRegularBadge { 9, 5, 1, 11, 4 };
constexpr DurationBadgeMeasures kCompactBadge { 8, 4, 0, 8, 0 };

const QFont& durationBadgeFont(bool compact)
{
    static const QFont regular = VelotrineTheme::systemFont(kRegularBadge.fontSize, QFont::DemiBold, true);
    static const QFont small = VelotrineTheme::systemFont(kCompactBadge.fontSize, QFont::DemiBold, true);
    return compact ? small : regular;
}

// Badges are few but repaint with every frame of a trim: the text is laid out once per string.
const QStaticText& durationBadgeText(const QString& text, bool compact)
{
    static QHash<QString, QStaticText> cache[2];
    QHash<QString, QStaticText>& mine = cache[compact ? 1 : 0];
    auto found = mine.constFind(text);
    if (found == mine.cend()) {
        if (mine.size() > 512)
            mine.clear();
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), durationBadgeFont(compact));
        found = mine.insert(text, laidOut);
    }
    return *found;
}

} // namespace

QString clipDurationLabel(double seconds)
{
    const double x = std::isnan(seconds) || seconds < 0 ? 0.0 : seconds;
    const long long tenths = std::llround(x * 10);
    if (x < 60)
        return fixedQText(double(tenths) / 10, 1) + QLatin1Char('s');
    const long long minutes = tenths / 600;
    const long long rest = tenths - minutes * 600;
    const QString secondsText = QString::number(rest / 10).rightJustified(2, QLatin1Char('0')) + QLatin1Char('.')
        + QString::number(rest % 10);
    return QString::number(minutes) + QLatin1Char(':') + secondsText;
}

QRectF badgeRect(const QRectF& blockRect, double seconds, bool compact)
{
    const DurationBadgeMeasures& m = compact ? kCompactBadge : kRegularBadge;
    const QSizeF text = durationBadgeText(clipDurationLabel(seconds), compact).size();
    const QSizeF size(text.width() + 2 * m.insetX, text.height() + 2 * m.insetY);
    const double right = blockRect.right() - m.trailingMargin;
    const double top
        = compact ? blockRect.center().y() - size.height() / 2 : blockRect.bottom() - m.bottomMargin - size.height();
    return QRectF(QPointF(right - size.width(), top), size);
}

void paintSelectedDurationBadge(QPainter& painter, const QRectF& blockRect, double seconds, bool compact)
{
    const DurationBadgeMeasures& m = compact ? kCompactBadge : kRegularBadge;
    const QRectF capsule = badgeRect(blockRect, seconds, compact);
    QPainterPath path;
    path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(path, withOpacity(Qt::black, 0.5));
    painter.save();
    painter.setFont(durationBadgeFont(compact));
    painter.setPen(Qt::white);
    painter.drawStaticText(
        capsule.topLeft() + QPointF(m.insetX, m.insetY), durationBadgeText(clipDurationLabel(seconds), compact));
    painter.restore();
}

} // namespace velotrine::TimelineDurationBadge
