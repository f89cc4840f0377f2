#include "Features/Editor/Preview/PreviewStatusMessage.h"

#include "App/DesignSystem/LucideImage.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Utilities/PackagePath.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"

#include <QFileInfo>
#include <QFontMetricsF>

#include <cmath>

namespace velotrine::PreviewStatusMessage {

QString missingPreviewReason(const PreviewPlayerInputs& inputs, const std::optional<QString>& screenRelativePath)
{
    if (inputs.packageURL.isEmpty())
        return QStringLiteral("No project package open");
    if (screenRelativePath) {
        const std::optional<QString> path = resolvePackagePath(inputs.packageURL, *screenRelativePath);
        if (!path || !QFileInfo(*path).isFile())
            return QStringLiteral("Missing file:\n") + *screenRelativePath;
    }
    return QStringLiteral("No preview");
}

bool isShown(bool hasScreenCapture, bool hasPlayer) { return !hasPlayer && hasScreenCapture; }

QString text(bool loading, const QString& reason) { return loading ? QStringLiteral("Loading preview…") : reason; }

void paint(QPainter& painter, const QRectF& canvas, bool loading, const QString& message, double spinnerPhase)
{
    const QColor secondary = VelotrineChromeContext::palette().secondaryLabel;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPointSizeF(12); // the callout size
    painter.setFont(font);
    const QString& text = message;
    const QRectF textArea = canvas.adjusted(24, 0, -24, 0);
    const QRectF textBox = QFontMetricsF(font).boundingRect(textArea, Qt::AlignHCenter | Qt::TextWordWrap, text);
    const double iconSide = 32;
    const double total = iconSide + 8 + textBox.height();
    const double top = canvas.center().y() - total / 2;
    const QRectF iconRect(canvas.center().x() - iconSide / 2, top, iconSide, iconSide);
    if (loading) {
        QPen pen(secondary, 2.5, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        const int start = int(std::lround((90 - 360 * spinnerPhase) * 16));
        painter.drawArc(iconRect.adjusted(6, 6, -6, -6), start, -270 * 16);
    } else {
        const LucideImage::Prepared film = LucideImage::prepare(Lucide::Icon::film, iconSide, 1.8);
        painter.save();
        painter.translate(iconRect.topLeft());
        QPen pen(secondary, film.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(film.path);
        painter.restore();
    }
    painter.setPen(secondary);
    // Plain text: the relative path comes from the project file.
    painter.drawText(QRectF(textArea.x(), top + iconSide + 8, textArea.width(), textBox.height() + 2),
        Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    painter.restore();
}

} // namespace velotrine::PreviewStatusMessage
