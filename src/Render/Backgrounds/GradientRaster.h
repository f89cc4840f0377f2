#pragma once

#include "Core/Models/CanvasGradientSpec.h"
#include "Render/Backgrounds/CanvasGradientPainter.h"

#include <QColor>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QtGui/qrgb.h>

#include <cstdint>
#include <optional>
#include <vector>

// The pixel work behind CanvasGradientPainter: mesh rows and grain specks computed directly
// on image memory. Internal to the background painters.
namespace velotrine::GradientRaster {

// How a mesh blob is drawn: a radial falloff from the blob's colour at its intensity through
// 0.55 of it at `middleLocation` to nothing at the radius.
struct MeshConstants {
    double radiusPerLongEdge;
    double minimumRadius;
    double middleLocation;
    bool onScreen; // view colour reader, white for unreadable blobs, long edge at least 1
};

struct GrainConstants {
    std::uint64_t seed;
    double specksPerPixel;
    int maximumSpecks;
    double speckSize;
    std::uint64_t alphaSteps;
    double alphaBase;
    double threshold; // a spec's grain at or below this draws none
};

const MeshConstants& meshConstants(GradientLook look);
const GrainConstants& grainConstants(GradientLook look);

std::optional<QColor> readColor(const QString& text, GradientLook look);
QColor colorOrBlack(const QString& text, GradientLook look);

// One grain speck: a square of `speckSize` at (x, y), black or white at `alpha`.
struct Speck {
    int x;
    int y;
    bool black;
    double alpha;
};

// The specks of one grain pass over an area, in drawing order (SplitMix64 from the look's
// seed, four draws per speck).
std::vector<Speck> specks(const QSizeF& size, double amount, GradientLook look);

// The specks sorted into the rows they touch, each row's entries in drawing order, so rows
// can be grained independently (in parallel) with the result of drawing speck after speck.
class GrainRows {
public:
    GrainRows(const std::vector<Speck>& specks, int width, int height, double speckSize);
    // Overlays the row's specks onto one row of premultiplied pixels.
    void apply(int y, QRgb* row) const;

private:
    struct Entry {
        int x;
        float coverage; // of this row: 1, or the speck's overhang into the next row
        float alpha;
        bool black;
    };
    int m_width;
    float m_edge; // coverage of the speck's second column and row
    std::vector<int> m_start; // entries of row y: m_start[y] .. m_start[y + 1]
    std::vector<Entry> m_entries;
};

// A blob ready to composite: centre and radius in pixels, plain colour 0...1.
struct Blob {
    float cx;
    float cy;
    float radius;
    float r;
    float g;
    float b;
    float centreAlpha;
    float middleAlpha;
    float middleLocation;
};

std::vector<Blob> meshBlobs(const CanvasGradientSpec& spec, const QSize& size, GradientLook look);

// Renders one row whose pixel centres lie at y: the premultiplied base colour with the blobs
// laid over it in order, packed into 32-bit pixels (alpha 255 when `opaque`).
void renderRow(
    QRgb* out, int width, float y, const std::vector<Blob>& blobs, const float premultipliedBase[4], bool opaque);

} // namespace velotrine::GradientRaster
