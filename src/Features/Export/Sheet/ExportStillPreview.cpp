#include "Features/Export/Sheet/ExportStillPreview.h"

#include "Features/Export/Sheet/ExportSheetStyle.h"
#include "Platform/Imaging/AvifStillDecoder.h"
#include "Platform/Imaging/BoundedImageReader.h"

#include <QFileInfo>
#include <QPainter>

namespace velotrine {

namespace {

constexpr int kPreviewEdge = 2048; // enough for the dialog at any scale

} // namespace

ExportStillPreview::ExportStillPreview(const QString& path, QWidget* parent)
    : QWidget(parent)
    , m_picture(readStill(path))
{
}

QImage ExportStillPreview::readStill(const QString& path)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("avif"), Qt::CaseInsensitive) == 0) {
        const auto avif = readAvifStill(path);
        return avif ? *avif : QImage();
    }
    const auto image = readBoundedImageFile(path, 256 * 1024 * 1024, kPreviewEdge);
    return image ? *image : QImage();
}

void ExportStillPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_picture.isNull()) {
        p.setPen(QColor(255, 255, 255, 166));
        p.setFont(ExportSheetStyle::font(12, QFont::Medium));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Preview unavailable"));
        return;
    }
    // A checkerboard shows where the still is transparent.
    const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(
        (width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height());
    if (m_picture.hasAlphaChannel()) {
        for (int y = target.top(); y < target.bottom(); y += 10)
            for (int x = target.left(); x < target.right(); x += 10)
                p.fillRect(QRect(x, y, 10, 10).intersected(target),
                    ((x - target.left()) / 10 + (y - target.top()) / 10) % 2 ? QColor(60, 60, 60) : QColor(40, 40, 40));
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_picture);
}

} // namespace velotrine

#include "moc_ExportStillPreview.cpp"
