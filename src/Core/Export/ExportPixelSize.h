#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Core/Models/ExportSettings.h"

#include <QSize>

#include <cstdint>

namespace velotrine {

struct VelotrineProject;

// Every encoded side is even and at least 2: below 3 becomes 2, else rounded down to even.
// The one rule of the movie encoder, the web copy, the canvas plate and the export sizes.
std::int64_t evenEncodedSide(std::int64_t pixels);
QSize evenEncodedSize(std::int64_t width, std::int64_t height);

// How many pixels an export has. Pure; any thread. The export run, the frame compositor and
// the export sheet all size with these, so what is shown is what is written.
namespace ExportEncoder {

// The size of the project's screen recording (the screen capture media, else the first
// media whose path contains "screen" in any case, else the picture of the main lane's
// earliest clip with a stored size, such as a frozen frame), each side from the media when it
// has one and from the metadata's capture size otherwise, made even.
QSize capturePixelSize(const VelotrineProject& project);

// The shape the plate is laid out in when the recording's size is unknown: 16:9.
inline constexpr QSize kUnknownCaptureSize { 1920, 1080 };

// capturePixelSize for laying out the plate: kUnknownCaptureSize when a side is known neither
// from the media nor from the metadata, where the floor of 2 would make the plate square.
QSize capturePlateSize(const VelotrineProject& project);

// The output size for a base size (the canvas, the recording, or the settings' size): the
// canvas aspect, scaled to cover the base when the aspects agree within 0.04, capped on the
// long edge by the quality (web 1280, balanced 1920, high 2560) or, for lossless, scaled up to
// cover the recording; even and at least 2.
QSize exportPixelSize(std::int64_t baseWidth, std::int64_t baseHeight, const CanvasSettings& canvas,
    const VelotrineProject& project, ExportSettings::QualityProfile quality);

} // namespace ExportEncoder

// The size of the preview pictures shown while an export runs: the settings' size with its
// long side brought down to 720 (never enlarged), even, each side at least 2.
QSize exportPreviewSeedSize(const ExportSettings& settings);

} // namespace velotrine
