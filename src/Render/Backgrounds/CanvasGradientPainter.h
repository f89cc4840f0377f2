#pragma once

#include "Core/Models/CanvasGradientSpec.h"

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QSizeF>

namespace velotrine {

// Gradient backgrounds are drawn with two sets of constants. `exported` is the drawing of
// every exporter (video compositor, stills, vector writers); `onScreen` is the look of the
// editor's gradient views (blob size and falloff, colour reader, axis of a linear gradient,
// grain seed and density differ).
enum class GradientLook { exported, onScreen };

// The one drawing of gradient and mesh backgrounds. All functions are pure, keep no state
// between calls and may run on any thread; they draw only into what they are given.
// Positions are fractions of `size` measured from the top left, y down.
namespace CanvasGradientPainter {

// Fills (0, 0, size) with the spec: its mesh (with grain) or its linear or radial gradient.
// On screen, `showGrain` false leaves a mesh without grain; the export always has it.
void draw(QPainter& painter, const CanvasGradientSpec& spec, const QSizeF& size,
    GradientLook look = GradientLook::exported, bool showGrain = true);

// The mesh of a spec (base colour, blobs, grain when `withGrain` and the spec asks for it)
// as an image of `size` pixels. Opaque bases give an RGB32 image, others premultiplied ARGB.
// Rows are rendered in parallel on the global thread pool (the calling thread joins in).
QImage renderMesh(const CanvasGradientSpec& spec, const QSize& size, GradientLook look, bool withGrain);

// A linear or radial gradient (kind mesh: nothing), with the fills for fewer than two
// usable stops.
void drawAxisGradient(QPainter& painter, const CanvasGradientSpec& spec, const QSizeF& size, GradientLook look);

// Film grain over (0, 0, size), in the overlay blend mode, through the painter: the same
// specks as the grain of renderMesh. Amounts are clamped to 0...1; the pattern depends only
// on size and amount.
void drawGrain(QPainter& painter, const QSizeF& size, double amount, GradientLook look);

// The same grain applied to an image's own pixels (premultiplied ARGB or RGB32).
void applyGrain(QImage& image, double amount, GradientLook look);

// The speck count of a grain pass: 0 when nothing is drawn.
int grainSpeckCount(const QSizeF& size, double amount, GradientLook look);

// The whole background at `size` pixels, kept in a shared cache (LRU by count and bytes)
// keyed by look, size, grain choice and every field of the spec that changes the picture.
QImage cachedBackground(const CanvasGradientSpec& spec, const QSize& size, GradientLook look, bool showGrain = true);
void clearBackgroundCache();

} // namespace CanvasGradientPainter

} // namespace velotrine
