#pragma once

#include "Core/Models/ClipKind.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/TrackKind.h"
#include "Core/Utilities/EnumNames.h"

#include <QString>

#include <optional>
#include <span>
#include <string_view>

namespace velotrine {

// What a media file is, decided from its name, and the record an import hands back. The
// import itself is split along its seams: MediaImportCollection.h (gathering and naming),
// MediaImportProbe.h (measuring), MediaImport.h (copying into the package),
// MediaPlacement.h (clips) and MediaDragPayload.h (drops and drags). Pure; any thread.
namespace MediaImportService {

enum class Kind { video, audio, image };

// The lower-case extension sets, in their order.
std::span<const std::string_view> videoExtensions();
std::span<const std::string_view> audioExtensions();
std::span<const std::string_view> imageExtensions();

// The kind of a file by its lower-cased extension: video extensions are tested first, then
// audio, then image; nullopt for any other. Reads no file.
std::optional<Kind> classify(const QString& path);

// The clip kind media of a kind gets on a track.
ClipKind clipKind(Kind kind, TrackKind track);
// The track an imported file defaults to: video broll, audio music, image overlays.
TrackKind defaultTrack(Kind kind);

// One imported file, ready to become a clip.
struct PreparedItem {
    MediaReference media;
    Kind kind = Kind::video;
    ClipKind clipKind = ClipKind::broll; // clipKind(kind, defaultTrack)
    TrackKind defaultTrack = TrackKind::broll;
    bool operator==(const PreparedItem&) const = default;
};

} // namespace MediaImportService

template <> struct EnumNames<MediaImportService::Kind> {
    static constexpr std::string_view typeName = "MediaImportService.Kind";
    static constexpr EnumCase<MediaImportService::Kind> cases[] = {
        { MediaImportService::Kind::video, "video" },
        { MediaImportService::Kind::audio, "audio" },
        { MediaImportService::Kind::image, "image" },
    };
};

} // namespace velotrine
