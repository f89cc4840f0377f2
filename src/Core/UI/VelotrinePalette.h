#pragma once

#include "Core/UI/ColorScheme.h"

#include <QColor>

namespace velotrine {

// The chrome colours, in a light and a dark variant. Equal when all are.
struct VelotrinePalette {
    QColor surface;
    QColor elevated;
    QColor hairline;
    QColor subtleFill;
    QColor controlFill;
    QColor controlBorder;
    QColor previewPlate;
    QColor secondaryLabel;
    QColor tertiaryLabel;
    QColor toolbarInactiveFill;
    QColor canvasGutter;
    QColor shadow;
    QColor controlChrome;
    QColor controlAccent;
    QColor brandAccent;
    QColor brandAccentSoft;
    // The canvas guides' cyan: lines, handles and pixel badges.
    QColor guide;

    // The primary label colour of the variant (text that the palette itself has no role
    // for: titles, values, icons).
    QColor primaryLabel;

    bool operator==(const VelotrinePalette&) const = default;

    // Each built once, on first use.
    static const VelotrinePalette& light();
    static const VelotrinePalette& dark();
    static const VelotrinePalette& forScheme(ColorScheme scheme);

    // The colours the light variant takes from the platform on other systems, fixed here.
    static QColor lightWindowBackground(); // #ECECEC
    static QColor lightControlBackground(); // #FFFFFF
    static QColor lightPrimaryLabel(); // black at 0.85
    static QColor lightSecondaryLabel(); // black at 0.50
};

// A colour role of the palette, such as &VelotrinePalette::secondaryLabel, for drawing that
// reads the role of whichever palette is current.
using PaletteRole = QColor VelotrinePalette::*;

// `color` with its alpha replaced by `opacity`.
QColor withOpacity(QColor color, qreal opacity);

// `top` laid source-over on `below`, with `below`'s alpha (opaque over an opaque colour).
QColor composedOver(const QColor& top, const QColor& below);

} // namespace velotrine
