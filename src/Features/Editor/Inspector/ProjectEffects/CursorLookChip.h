#pragma once

#include "Core/Models/CursorEnhancement.h"

#include <QAbstractButton>
#include <QPixmap>

#include <optional>

namespace velotrine {

// One look of the cursor inspector's grid: a 52 × 44 tile (radius 8, a faint fill, the tile
// border) with the look's picture in a 28 × 28 box at its centre, and the look's name under
// it at 9 px, semibold and primary when selected. The whole cell is the button. Main thread.
class CursorLookChip : public QAbstractButton {
    Q_OBJECT

public:
    // What the tile shows: a picture fitted into the box, or a line symbol of 16 px in the
    // secondary colour, not scaled.
    struct Picture {
        enum class Kind { image, addImage, arrowSymbol };
        Kind kind = Kind::arrowSymbol;
        QPixmap pixmap; // the box's picture at the device pixel ratio (kind image only)
    };

    static constexpr int kTileWidth = 52;
    static constexpr int kTileHeight = 44;
    static constexpr int kPictureBox = 28;

    explicit CursorLookChip(CursorLook look, QWidget* parent = nullptr);

    CursorLook look() const { return m_look; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setPicture(Picture picture);
    const Picture& picture() const { return m_picture; }

    // The picture of a look's chip for the settings shown, at a device pixel ratio: the ring
    // and the system arrow as vector rasters; the custom image (only while the look is
    // custom) or the add-image icon; any other look's own picture, else its vector raster,
    // else the arrow symbol. Drawn at the box's device pixels without shadow and not cached:
    // the caller keeps what it shows. CursorGlyph caches the custom image it loads.
    static Picture pictureFor(CursorLook look, const CursorEnhancement& cursor,
        const std::optional<QString>& packageURL, qreal devicePixelRatio);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    CursorLook m_look;
    bool m_selected = false;
    Picture m_picture;
};

} // namespace velotrine
