#pragma once

#include "Core/Models/ExportSettings.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace velotrine {

struct VelotrineProject;

// The frame-size presets of the export dialog, in the order they are listed and matched.
enum class ExportSizePreset {
    matchCanvas,
    matchCapture,
    hd540,
    hd720,
    hd1080,
    qhd1440,
    uhd4k,
    vertical720,
    vertical1080,
    square720,
    square1080,
    square1440,
    tikTok,
    youtubeShorts,
    youtube,
    custom,
};

// The tabs of the size section.
enum class ExportSizeGroup { match, landscape, portrait, square, social };

namespace ExportSizeRules {

// Typed sides stop here: the encoders accept it and a frame stays within a few hundred MB.
inline constexpr std::int64_t kMaxSide = 8192;

std::span<const ExportSizePreset> allPresets();
QString rawValue(ExportSizePreset preset);
std::optional<ExportSizePreset> presetFromRawValue(const QString& raw);
QString rawValue(ExportSizeGroup group);
std::optional<ExportSizeGroup> groupFromRawValue(const QString& raw);

QString title(ExportSizePreset preset);
QString detail(ExportSizePreset preset);
std::optional<QSize> fixedSize(ExportSizePreset preset);
ExportSizeGroup group(ExportSizePreset preset);
bool isSocial(ExportSizePreset preset);
// The presets listed under a tab, in order; `custom` is never listed.
QList<ExportSizePreset> presets(ExportSizeGroup group);

// At least 2, then the lowest bit cleared.
std::int64_t even(std::int64_t n);
// Nearest integer, halves away from zero.
std::int64_t roundHalfAway(double x);
std::int64_t gcd(std::int64_t a, std::int64_t b);

// The canvas, each side at least 2.
QSize canvasSize(const VelotrineProject& project);
// The canvas shape scaled up (never down) to cover the recording in both directions; even.
QSize captureMatchedCanvasSize(const VelotrineProject& project);
// The preset a size opens as: the canvas, the capture-matched size, the first fixed preset
// of that size, else custom.
ExportSizePreset initialPreset(const VelotrineProject& project, std::int64_t width, std::int64_t height);
// The base size the rest of the export reads for a preset and the settings' size.
QSize resolvedExportSize(ExportSizePreset preset, const ExportSettings& settings, const VelotrineProject& project);

// Writes the preset's size (and the upload defaults of the social presets) into the settings.
// `custom` leaves them as they are.
void applyPresetToSettings(ExportSizePreset preset, ExportSettings& settings, const VelotrineProject& project);
void applySocialUploadDefaults(ExportSizePreset preset, ExportSettings& settings);

// A typed side: at least 2, at most kMaxSide.
std::int64_t typedSide(std::int64_t value);
// The other side kept at the current ratio, made even and bounded like a typed side.
std::int64_t lockedSide(std::int64_t typed, std::int64_t currentTyped, std::int64_t currentOther);

// The reduced ratio of an even-sided pixel size, e.g. "16:9".
QString aspectLabel(QSize pixelSize);
// Decimal units: "999 B", "1 KB", "1.0 MB", "1.2 GB".
QString formatByteCount(std::int64_t bytes);

} // namespace ExportSizeRules

} // namespace velotrine
