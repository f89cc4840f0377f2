#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Core/UI/VelotrinePalette.h"

#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

class QPainter;

namespace velotrine {

class CanvasGuidesOverlay;

// The drawing of the rulers and guides over the stage's canvas (CanvasGuidesOverlay): the
// gutter mask, the snap lines, the guide lines, the pixel rulers and the corner (kept as
// pictures per device scale and palette) and the guides' pixel badges. Its static shapes
// (a guide's line, a badge's size) are the overlay's too, for the areas it repaints.
// Main thread only.
class CanvasGuidesPainter {
public:
    // One tick of a ruler strip: where it lies along the strip, how long it runs across it,
    // whether it is major, and its number when it shows one.
    struct RulerMark {
        double position = 0;
        double length = 0;
        bool major = false;
        std::optional<std::int64_t> number;
    };

    // Draws everything `overlay` shows, the gutter mask included, with the painter's origin at
    // the canvas's top-left corner; `deviceScale` is device pixels per point (the strips' cache).
    void paint(QPainter& painter, double deviceScale, const CanvasGuidesOverlay& overlay);

    // The ticks and numbers of one strip `length` points long over `spanPixels` canvas pixels.
    static QList<RulerMark> rulerMarks(double length, std::int64_t spanPixels);
    // Draws them into a strip of `size`, origin at the strip's top-left corner.
    static void drawPixelRuler(QPainter& painter, QSizeF size, std::int64_t spanPixels, Qt::Orientation axis);
    // Draws the gutters' corner, the hide-rulers button or the show-rulers one, with the
    // painter's origin at the canvas's top-left corner.
    static void paintCorner(QPainter& painter, bool showRulers);
    // "%lld px" of a guide on `canvas`.
    static QString badgeText(const CanvasGuide& guide, const CanvasSettings& canvas);
    // A badge's size around its text: insets of 5 x 2.
    static QSizeF badgeSize(const QString& text);
    // A line across a canvas of w x h centred on `at`: a rectangle fills far faster than a stroke.
    static QRectF lineRect(bool vertical, double at, double thickness, double w, double h);
    // A guide's position clamped to 0...1 (0 for NaN).
    static double clampedFraction(double value);

private:
    void paintSnapLines(QPainter& painter, const CanvasGuidesOverlay& overlay) const;
    void paintGuides(QPainter& painter, const CanvasGuidesOverlay& overlay) const;
    void paintRulers(QPainter& painter, double deviceScale, const CanvasGuidesOverlay& overlay);
    void paintBadges(QPainter& painter, const CanvasGuidesOverlay& overlay) const;
    const QPixmap& rulerStrip(Qt::Orientation axis, double deviceScale, const CanvasGuidesOverlay& overlay);

    // The strips' pictures, keyed by length, span, device scale and palette.
    struct StripKey {
        double length = 0;
        std::int64_t span = 0;
        double deviceScale = 0;
        VelotrinePalette palette;
        bool operator==(const StripKey&) const = default;
    };
    struct Strip {
        std::optional<StripKey> key;
        QPixmap pixmap;
    };
    Strip m_topStrip;
    Strip m_leftStrip;
    // The corner's picture: the show-rulers button or the hide button.
    struct CornerKey {
        bool showRulers = false;
        double deviceScale = 0;
        VelotrinePalette palette;
        bool operator==(const CornerKey&) const = default;
    };
    struct Corner {
        std::optional<CornerKey> key;
        QPixmap pixmap;
    };
    Corner m_corner;
};

} // namespace velotrine
