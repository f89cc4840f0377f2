#pragma once

#include "Core/Models/MediaTime.h"
#include "Core/Utilities/EnumNames.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// One complete export choice: preset, quality profile, codec, container (which is also the
// output format), pixel size, frame rate, bit rate, an optional part of the timeline and
// three switches. Each project keeps the one last used for it; the preferences keep the
// last one across projects in the same JSON form. Which combinations make sense, and what
// each preset sets, belongs to the export sheet.
//
// JSON: every key is optional on reading (missing or null takes the default) and written,
// except `exportRange`, written only when present. An unknown preset, quality or container
// fails; an unknown codec reads as h264.
struct ExportSettings {
    enum class Preset { web, youtube, productDemo, socialVertical, socialSquare, highQuality, transparent };
    enum class QualityProfile { web, balanced, high, lossless };
    enum class Codec { h264, hevc, proRes422, proRes4444, gif };
    enum class Container { mp4, mov, gif, png, jpg, avif, webp, fcpxml, lottie, svg };

    Preset preset = Preset::productDemo;
    QualityProfile quality = QualityProfile::balanced;
    Codec codec = Codec::h264;
    Container container = Container::mp4;
    std::int64_t width = 1920; // pixels
    std::int64_t height = 1080; // pixels
    // Not the balanced profile's values (12, 24): they change only when a profile is applied.
    double frameRate = 30;
    double bitrateMbps = 18;
    std::optional<MediaRange> exportRange; // none: the whole timeline
    bool exportChapters = true;
    bool loopGraphics = true;
    bool stillImageExport = false;

    // Takes the profile's bit rate and frame rate, and h264 in mp4, except that an image
    // container (gif, png, jpg, avif, webp) is kept; the codec becomes h264 even then.
    void applyQualityProfile(QualityProfile profile);

    static ExportSettings fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const ExportSettings&) const = default;
};

// The file extension, without a dot; the lottie container writes "json".
QString fileExtension(ExportSettings::Container container);
// gif, png, jpg, avif and webp.
bool isImageContainer(ExportSettings::Container container);

struct QualityProfileValues {
    double bitrateMbps;
    double frameRate;
};
QualityProfileValues qualityProfileValues(ExportSettings::QualityProfile profile);

template <> struct EnumNames<ExportSettings::Preset> {
    static constexpr std::string_view typeName = "Preset";
    static constexpr EnumCase<ExportSettings::Preset> cases[] = {
        { ExportSettings::Preset::web, "web" },
        { ExportSettings::Preset::youtube, "youtube" },
        { ExportSettings::Preset::productDemo, "productDemo" },
        { ExportSettings::Preset::socialVertical, "socialVertical" },
        { ExportSettings::Preset::socialSquare, "socialSquare" },
        { ExportSettings::Preset::highQuality, "highQuality" },
        { ExportSettings::Preset::transparent, "transparent" },
    };
};

template <> struct EnumNames<ExportSettings::QualityProfile> {
    static constexpr std::string_view typeName = "QualityProfile";
    static constexpr EnumCase<ExportSettings::QualityProfile> cases[] = {
        { ExportSettings::QualityProfile::web, "web" },
        { ExportSettings::QualityProfile::balanced, "balanced" },
        { ExportSettings::QualityProfile::high, "high" },
        { ExportSettings::QualityProfile::lossless, "lossless" },
    };
};

template <> struct EnumNames<ExportSettings::Codec> {
    static constexpr std::string_view typeName = "Codec";
    static constexpr EnumCase<ExportSettings::Codec> cases[] = {
        { ExportSettings::Codec::h264, "h264" },
        { ExportSettings::Codec::hevc, "hevc" },
        { ExportSettings::Codec::proRes422, "proRes422" },
        { ExportSettings::Codec::proRes4444, "proRes4444" },
        { ExportSettings::Codec::gif, "gif" },
    };
};

template <> struct EnumNames<ExportSettings::Container> {
    static constexpr std::string_view typeName = "Container";
    static constexpr EnumCase<ExportSettings::Container> cases[] = {
        { ExportSettings::Container::mp4, "mp4" },
        { ExportSettings::Container::mov, "mov" },
        { ExportSettings::Container::gif, "gif" },
        { ExportSettings::Container::png, "png" },
        { ExportSettings::Container::jpg, "jpg" },
        { ExportSettings::Container::avif, "avif" },
        { ExportSettings::Container::webp, "webp" },
        { ExportSettings::Container::fcpxml, "fcpxml" },
        { ExportSettings::Container::lottie, "lottie" },
        { ExportSettings::Container::svg, "svg" },
    };
};

size_t qHash(const ExportSettings& settings, size_t seed = 0);

} // namespace velotrine
