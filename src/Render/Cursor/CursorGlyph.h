#pragma once

#include "Core/Models/CursorEnhancement.h"
#include "Core/Models/InteractionTrack.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <optional>

namespace velotrine {

// The enhanced cursor of a recording, drawn the same by the preview's cursor overlay, the
// screen plate and the export: one sample of the pointer in the chosen look, size and click
// feedback. Stateless apart from its caches of pictures (look pictures, custom cursor images
// 24, captured sprites 64), which are thread-safe: the preview and an export draw at once.
//
// Pictures: every look with a picture name has art of ours, drawn in code once (the arrows,
// hands, fists, brand colours, pixel looks); the ring look and `system` without a captured
// sprite draw the vector glyphs (the arrow and the hand of a 32-unit view box, y down).
// Colours are fixed sRGB constants (the highlight's fallback is the system blue #0A84FF).
struct CursorGlyph {
    enum class Glyph { arrow, hand, ring };

    // One row of the look table.
    struct LookInfo {
        const char* bundleFileName; // the picture's name ("Cursors/" + name + ".png"), or null
        const char* catalogName; // the named fallback picture, or null
        CursorLook pictureOf; // the look whose picture is loaded
        double hotSpotX; // fractions of the picture's width and height
        double hotSpotY;
        Glyph glyph;
        QColor fill;
        QColor outline;
        double outlineOpacity;
    };
    static const LookInfo& lookInfo(CursorLook look);

    // Draws one sample with the painter's user space in the caller's units, y down: the click
    // ring and highlight at `ringAt` (when the flash exceeds 0.02), then the cursor with its
    // hot spot on `at`, at opacity sample.opacity (nothing above the ring at 0.01 or less).
    // At `scale` 1 the cursor is 22 x settings.scale units wide; scales below 0.75 count as
    // 0.75. `packageURL` is the project package folder, for the custom cursor. Nothing at
    // all when settings.visible is false. Caller's thread.
    static void drawSample(QPainter& painter, QPointF at, QPointF ringAt, const InteractionTrack::CursorSample& sample,
        const CursorEnhancement& settings, double scale, const std::optional<QString>& packageURL);

    // The look drawn for a recorded pointer shape: `system` stays; a drag (closedHand) draws
    // the look's drag look; otherwise the older looks map to their current ones.
    static CursorLook drawingLook(CursorKind kind, const CursorEnhancement& settings);

    // The picture of a look (looks that share one give the same), cached; nothing for the
    // looks without a picture (ring, system, custom).
    static std::optional<QImage> sourceImage(CursorLook look);
    // The same picture drawn anew with its longest side `longestEdgePixels` (at least 1), with
    // no shadow and not cached: the inspector's look chips, drawn at the size they are shown.
    static std::optional<QImage> sourceImage(CursorLook look, int longestEdgePixels);
    // The custom cursor: only for the custom look with a package and a non-empty path. The
    // path is resolved inside the package (resolvePackagePath), must be a regular file of at
    // most 8 MiB, and decodes with an allocation limit; nothing otherwise. Cached by path.
    static std::optional<QImage> customImage(
        const CursorEnhancement& settings, const std::optional<QString>& packageURL);
    static std::optional<QString> bundleFileName(CursorLook look);
    // The hand glyph's outline in its 32-unit view box.
    static QPainterPath handViewBoxPath();
    static QPainterPath arrowViewBoxPath();

    // Look previews for the cursor inspector: the look's picture enlarged (never reduced) to
    // round(L x p) pixels on its longest side, or the vector raster for looks without one;
    // devicePixelRatio p, so the logical size has a longest side of L.
    static QImage lookPreview(CursorLook look, double longestEdgePoints, double pixelScale);
    static QImage displaySizedBitmap(const QImage& picture, double longestEdgePoints, double pixelScale);
    // An n x n raster (n = round(pointSize x scale), at least 16) of the look's glyph scaled
    // from the view box's origin, no shadow; the ring at the centre, 0.72 n wide.
    static QImage vectorRaster(CursorLook look, double pointSize, double scale);

    // The code-drawn picture of a bundle or catalogue name, at 8 pixels a view-box unit or
    // with its longest side `longestEdgePixels` when that is above 0; nothing for an unknown
    // name.
    static std::optional<QImage> drawnPicture(const QString& name, int longestEdgePixels = 0);
};

} // namespace velotrine
