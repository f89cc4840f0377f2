#include "Features/Recording/RecordBar/RecordBarCropAspectPreview.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Recording/RecordBar/RecordBarCropSize.h"

#include <QFontMetricsF>
#include <QPainter>

namespace velotrine {

RecordBarCropAspectPreview::RecordBarCropAspectPreview(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(int(RecordBarCropSize::kPreviewBox.height()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Crop size preview"));
}

void RecordBarCropAspectPreview::setSizes(std::int64_t width, std::int64_t height, int displayWidth, int displayHeight)
{
    if (m_width == width && m_height == height && m_displayWidth == displayWidth && m_displayHeight == displayHeight)
        return;
    m_width = width;
    m_height = height;
    m_displayWidth = displayWidth;
    m_displayHeight = displayHeight;
    update();
}

void RecordBarCropAspectPreview::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const RecordBarCropSize::PreviewGeometry geometry
        = RecordBarCropSize::previewGeometry(m_width, m_height, m_displayWidth, m_displayHeight);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(rect());
    const QPointF centre = whole.center();
    const auto centred
        = [&centre](QSizeF size) { return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size); };
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(palette.primaryLabel, 0.04));
    painter.drawRoundedRect(whole, 8, 8);

    const QRectF display = centred(geometry.display);
    painter.setBrush(withOpacity(palette.primaryLabel, 0.08));
    painter.setPen(QPen(palette.hairline, 1));
    painter.drawRoundedRect(display.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);

    const QRectF crop = centred(geometry.crop);
    painter.setBrush(withOpacity(palette.brandAccent, 0.22));
    painter.setPen(QPen(palette.brandAccent, 1.5));
    painter.drawRoundedRect(crop.adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);

    // The size on a capsule, 6 px above the bottom of the 188 x 108 box.
    const QRectF box = centred(RecordBarCropSize::kPreviewBox);
    const QFont font = VelotrineTheme::systemFont(9, QFont::Bold, true);
    const QFontMetricsF metrics(font);
    const QString label = RecordBarCropSize::previewLabel(m_width, m_height);
    const QSizeF capsule(metrics.horizontalAdvance(label) + 10, metrics.height() + 4);
    const QRectF labelRect(
        QPointF(box.center().x() - capsule.width() / 2, box.bottom() - 6 - capsule.height()), capsule);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.brandAccent);
    painter.drawRoundedRect(labelRect, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(labelRect, Qt::AlignCenter | Qt::TextSingleLine, label);
}

} // namespace velotrine

#include "moc_RecordBarCropAspectPreview.cpp"
