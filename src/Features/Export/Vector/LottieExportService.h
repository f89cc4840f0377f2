#pragma once

#include "Core/Models/MediaTime.h"
#include "Features/Export/Vector/VectorExportScene.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velotrine {

struct VelotrineProject;

// Writes a project whose timeline holds no video, or one range of it, as one Lottie JSON
// document ("v" 5.7.4): shapes as shape layers with keyframed transforms, fills and strokes,
// text as timed canvas-sized PNG pictures, pictures as image layers, the background as the
// bottom layers, at 12...60 frames a second with a loop marker when looping. The clips are
// the SVG writer's (SVGExportService::isVectorSafe, the same range); a higher layerIndex comes
// first and groups are flattened into their kept children. The JSON is streamed in the compact
// form with sorted keys, each picture written once, and a text's picture that looks as the one
// before it only lengthens that one's time. Runs on the calling thread (the export's
// worker) and blocks it.
namespace LottieExportService {

// The document's bytes. Throws VelotrineError::exportFailed with "This timeline has video —
// export MP4 instead of Lottie.", "Could not encode Lottie image asset." or "Lottie JSON
// contained invalid values.", and VelotrineError::cancelled when stopped. Missing or
// unreadable pictures are left out (a warning for one that does not decode).
QByteArray documentText(const VelotrineProject& project, const QString& packageURL, double frameRate, bool loop,
    const std::optional<MediaRange>& exportRange, const VectorExportControl& control = {});

// documentText written over `destination` through the atomic writer as it is made, each
// picture as soon as it is encoded: the first write that fails ends the export
// (VelotrineError::diskFull for a full disk), and a failure or a cancel leaves an earlier file
// byte for byte.
void exportLottie(const VelotrineProject& project, const QString& packageURL, const QString& destination,
    double frameRate, bool loop, const std::optional<MediaRange>& exportRange, const VectorExportControl& control = {});

} // namespace LottieExportService

} // namespace velotrine
