#pragma once

#include "Core/Models/MediaTime.h"
#include "Core/Persistence/PackageMediaServices.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace velotrine {

class JsonReader;
struct VelotrineProject;

class MediaProbe;

// Converts the project.json of an older package (a root without "metadata" that has
// "name", "output" or "assets") into a current project. Each section is tried first as
// the current record and otherwise read by its older keys; what the file does not say
// takes a new project's values. Afterwards the media lying in the package but not listed
// are registered (and a screen clip built for an empty timeline), the media repairs run
// and the result is migrated. Reads the package, never writes it. Synchronous; runs on the
// caller's thread (the package store's worker on the open road).
namespace LegacyProjectImporter {

// True when the root is a document of the older format: no "metadata", and at least one of
// "name", "output", "assets". Such a root must not be decoded as a current document, whose
// reader would take it for an empty "Untitled" project.
bool isLegacyRoot(const QJsonObject& root);
bool isLegacyRoot(const JsonReader& root);

// Throws VelotrineError::projectCorrupt "Project file is not valid JSON." when the bytes are
// not JSON, and "Unrecognized project format." when they are JSON but not an older document
// (a root that is not an object, too); the migrator's error passes on.
VelotrineProject importProject(const QByteArray& data, const QString& packageURL, const PackageMediaServices& media);
// The same for a root parsed already.
VelotrineProject importProject(const QJsonObject& root, const QString& packageURL, const PackageMediaServices& media);

// Registers the media files of the package's "media", "Media", "Audio" and "Assets" folders
// that no reference names yet and, when the timeline has no clip, builds one screen clip on
// the likeliest screen recording and takes the capture size from it. Never fails.
void recoverOrphanMedia(VelotrineProject& project, const QString& packageURL, const MediaProbe* probe);

struct ProbedMedia {
    MediaTime duration;
    std::optional<std::int64_t> width; // upright pixels
    std::optional<std::int64_t> height; // upright pixels
    // The first video stream's own end, when positive: a take cut short by a kill has sound
    // running on past its last picture, which the container's duration includes.
    std::optional<MediaTime> pictureEnd;
};

// The duration (positive and finite, else nothing), the upright size of the first video
// stream of a file and that stream's end; nothing when there is no probe or the probe fails.
std::optional<ProbedMedia> probeMedia(const QString& path, const MediaProbe* probe);

} // namespace LegacyProjectImporter

} // namespace velotrine
