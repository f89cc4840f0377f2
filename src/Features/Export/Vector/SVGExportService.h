#pragma once

#include "Core/Models/MediaTime.h"
#include "Core/Models/TimelineClip.h"
#include "Features/Export/Vector/VectorExportScene.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velotrine {

struct VelotrineProject;

// Writes a project whose timeline holds no video, or one range of it, as one self-contained
// animated SVG file: shapes as rect and path elements with SMIL motion and CSS fills, pictures
// embedded as PNG, text and pictures turned in 3-D as series of PNG frames shown in turn, over
// the background's colour or linear gradient. Runs on the calling thread (the export's worker)
// and blocks it; each export is independent.
namespace SVGExportService {

// The clips a vector file can show at all: shapes, paths, groups, text, and pictures and SVG
// files (by their media's extension; without media, a clip with a text or shape style).
bool isVectorSafe(const TimelineClip& clip, const VelotrineProject& project);

// The whole document's text. Throws VelotrineError::exportFailed("This timeline has video —
// export MP4 instead of SVG.") for a timeline with video, VelotrineError::cancelled when
// stopped. Missing or unreadable media leave their element empty (with a warning for a
// picture that does not decode).
QByteArray documentText(const VelotrineProject& project, const QString& packageURL, bool loop,
    const std::optional<MediaRange>& exportRange, const VectorExportControl& control = {});

// documentText written over `destination` through the atomic writer as it is made, each
// picture as soon as it is encoded: the first write that fails ends the export
// (VelotrineError::diskFull for a full disk), and a failure or a cancel leaves an earlier file
// byte for byte.
void exportSVG(const VelotrineProject& project, const QString& packageURL, const QString& destination, bool loop,
    const std::optional<MediaRange>& exportRange, const VectorExportControl& control = {});

} // namespace SVGExportService

} // namespace velotrine
