#include "Features/Editor/Inspector/ProjectEffects/CursorLookChip.h"

#include "App/DesignSystem/Inspector/InspectorTileBorder.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/SystemSymbol.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"
#include "Render/Cursor/CursorGlyph.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr int kChipSpacing = 4;
constexpr qreal kTileRadius = 8;
constexpr qreal kLabelSize = 9;
constexpr qreal kSymbolSize = 16;

// The box's side in device pixels.
int lookChipBoxPixels(qreal devicePixelRatio)
{
    return std::max(1, int(std::lround(CursorLookChip::kPictureBox * devicePixelRatio)));
}

// The picture drawn into the box with its proportions kept, smoothly scaled either way; one
// drawn at the box's size lands on whole pixels, unscaled.
QPixmap lookChipBoxPixmap(const QImage& image, qreal devicePixelRatio)
{
    const int side = lookChipBoxPixels(devicePixelRatio);
    QPixmap box(side, side);
    box.fill(Qt::transparent);
    if (image.width() > 0 && image.height() > 0) {
        const qreal fit = std::min(qreal(side) / image.width(), qreal(side) / image.height());
        const QSizeF drawn(image.width() * fit, image.height() * fit);
        const QRectF target(
            QPointF(std::round((side - drawn.width()) / 2), std::round((side - drawn.height()) / 2)), drawn);
        QPainter painter(&box);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QImage source = image;
        source.setDevicePixelRatio(1);
        if (fit == 1)
            painter.drawImage(target.topLeft(), source);
        else
            painter.drawImage(target, source);
    }
    box.setDevicePixelRatio(devicePixelRatio);
    return box;
}

std::optional<QImage> usableLookImage(const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    return image;
}

CursorLookChip::Picture fittedLookPicture(const QImage& image, qreal devicePixelRatio)
{
    return { CursorLookChip::Picture::Kind::image, lookChipBoxPixmap(image, devicePixelRatio) };
}

} // namespace

CursorLookChip::CursorLookChip(CursorLook look, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(look)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setText(cursorLookDisplayName(look));
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CursorLookChip::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void CursorLookChip::setPicture(Picture picture)
{
    m_picture = std::move(picture);
    update();
}

CursorLookChip::Picture CursorLookChip::pictureFor(
    CursorLook look, const CursorEnhancement& cursor, const std::optional<QString>& packageURL, qreal devicePixelRatio)
{
    // Every picture is drawn at the box's device pixels, without the export's shadow: drawing
    // the looks large to reduce them was most of the grid's first build.
    const Picture arrow { Picture::Kind::arrowSymbol, {} };
    switch (look) {
    case CursorLook::ring:
        if (const auto ring
            = usableLookImage(CursorGlyph::vectorRaster(CursorLook::ring, kPictureBox, devicePixelRatio)))
            return fittedLookPicture(*ring, devicePixelRatio);
        return arrow;
    case CursorLook::system:
        // Qt gives no picture of the desktop's cursor theme: the vector arrow stands for it.
        if (const auto system
            = usableLookImage(CursorGlyph::vectorRaster(CursorLook::system, kPictureBox, devicePixelRatio)))
            return fittedLookPicture(*system, devicePixelRatio);
        return arrow;
    case CursorLook::custom:
        if (const auto custom = CursorGlyph::customImage(cursor, packageURL))
            if (const auto usable = usableLookImage(*custom))
                return fittedLookPicture(*usable, devicePixelRatio);
        return { Picture::Kind::addImage, {} };
    default:
        break;
    }
    if (const auto own = CursorGlyph::sourceImage(look, lookChipBoxPixels(devicePixelRatio)))
        if (const auto usable = usableLookImage(*own))
            return fittedLookPicture(*usable, devicePixelRatio);
    // The current form of the look shares its picture: without one, its vector raster.
    if (const auto raster
        = usableLookImage(CursorGlyph::vectorRaster(currentCursorLook(look), kPictureBox, devicePixelRatio)))
        return fittedLookPicture(*raster, devicePixelRatio);
    return arrow;
}

QFont CursorLookChip::labelFont() const
{
    return VelotrineTheme::systemFont(kLabelSize, m_selected ? QFont::DemiBold : QFont::Normal);
}

QSize CursorLookChip::sizeHint() const
{
    const qreal labelHeight = QFontMetricsF(VelotrineTheme::systemFont(kLabelSize, QFont::DemiBold)).height();
    return QSize(kTileWidth, kTileHeight + kChipSpacing + int(std::ceil(labelHeight)));
}

QSize CursorLookChip::minimumSizeHint() const { return sizeHint(); }

void CursorLookChip::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (!isEnabled())
        painter.setOpacity(0.4);
    else if (isDown())
        painter.setOpacity(0.72);

    // On whole points, so that the picture is not resampled between pixels.
    const QRectF tile(std::floor((width() - kTileWidth) / 2.0), 0, kTileWidth, kTileHeight);
    const QColor primary = palette.primaryLabel;
    const qreal fill = m_look == CursorLook::hand3d ? 0.12 : 0.06;
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(primary, primary.alphaF() * fill));
    painter.drawRoundedRect(tile, kTileRadius, kTileRadius);

    const QRectF box(
        tile.center().x() - kPictureBox / 2.0, tile.center().y() - kPictureBox / 2.0, kPictureBox, kPictureBox);
    switch (m_picture.kind) {
    case Picture::Kind::image:
        painter.drawPixmap(box, m_picture.pixmap, QRectF(m_picture.pixmap.rect()));
        break;
    case Picture::Kind::addImage:
        LucideIcon::paint(painter, Lucide::Icon::imagePlus,
            QRectF(box.center().x() - kSymbolSize / 2, box.center().y() - kSymbolSize / 2, kSymbolSize, kSymbolSize), 2,
            palette.secondaryLabel);
        break;
    case Picture::Kind::arrowSymbol:
        SystemSymbol::paint(painter, SystemSymbol::Name::cursorArrow, box, kSymbolSize, SystemSymbol::Weight::medium,
            palette.secondaryLabel);
        break;
    }
    InspectorTileBorder::forTile(m_selected, 0.12).paint(painter, tile, kTileRadius);

    const QFont font = labelFont();
    painter.setFont(font);
    painter.setPen(m_selected ? palette.primaryLabel : palette.secondaryLabel);
    const QRectF label(0, kTileHeight + kChipSpacing, width(), height() - kTileHeight - kChipSpacing);
    const QString shown = QFontMetricsF(font).elidedText(text(), Qt::ElideRight, label.width());
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown);
}

} // namespace velotrine

#include "moc_CursorLookChip.cpp"
