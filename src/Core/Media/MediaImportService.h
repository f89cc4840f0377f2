#pragma once

#include "Core/Utilities/EnumNames.h"

#include <QString>

#include <optional>

namespace velotrine {

// What a media file is, decided from its name. (The import of files into a package belongs
// here too; so far only the classification exists.)
namespace MediaImportService {

enum class Kind { video, audio, image };

// The kind of a file by its lower-cased extension: video extensions are tested first, then
// audio, then image; nullopt for any other. Reads no file.
std::optional<Kind> classify(const QString& path);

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
