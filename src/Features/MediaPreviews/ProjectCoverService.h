#pragma once

#include "Core/Models/VelotrineProject.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace velotrine {

// The project's cover, "Thumbnails/cover.jpg" (JPEG quality 82, longer side at most the
// requested size, never enlarged): made from the cover choice (the composed frame at 0 s for
// `automatic`, at the chosen time for `frame`, the imported image for `custom`), falling back
// to a raw frame of the recording or another movie of the package when the composed frame is
// practically black. Every package path read from project.json is resolved inside the
// package; a refused one counts as missing. Files are written through a temporary file.
// ensureCover blocks while it decodes: call it off the main thread; the chooser and the
// custom import run on the main thread.
namespace ProjectCoverService {

// The longer side every cover is made at.
inline constexpr int kCoverPixelSize = 640;

// The composed still of the project at a time and size (the frame renderer's still road).
using StillRenderer
    = std::function<QImage(const VelotrineProject& project, const QString& packageURL, double seconds, QSize size)>;
// A raw frame of a movie at a time, at most maxEdge on each side; null when none.
using FrameGrabber = std::function<QImage(const QString& moviePath, double seconds, int maxEdge)>;

struct Services {
    StillRenderer still;
    FrameGrabber grab;
};

// Makes the cover and returns its absolute path. Throws a SystemError "No media available
// for cover" (the old cover stays as it was) or "Could not encode cover JPEG", whose text is
// only that (a cover is no export), and SystemError when the folder or file cannot be
// written.
QString ensureCover(
    const QString& packageURL, const VelotrineProject& project, int maxPixelSize, const Services& services);

// The cover when there is one that is not blankish; a null image otherwise.
QImage loadThumbnail(const QString& packageURL);

// Practically black and flat: over a 48×27 sample, mean luma below 0.12 and luma range
// below 0.18.
bool isBlankish(const QImage& image);

// Copies the chosen image byte for byte to "Assets/cover-custom.jpg" (through a temporary
// file; choosing that file itself only applies the choice) and sets the cover to custom at
// time 0. Throws SystemError; the project is then unchanged.
void importCustomCover(const QString& source, const QString& packageURL, VelotrineProject& project);

// "Choose a cover image" (jpg, jpeg, png, heic, webp, tif, tiff) through DesktopActions.
std::optional<QString> chooseImagePanel();

// The time the cover is taken at: 0 for automatic and custom; for frame, the chosen time
// kept within 0 ... max(duration − 0.05, 0).
double coverTime(const VelotrineProject& project);

} // namespace ProjectCoverService

} // namespace velotrine
