#pragma once

#include "Core/Models/CaptureQuality.h"
#include "Core/Models/InteractionSoundSettings.h"
#include "Core/Utilities/EnumNames.h"

#include <QJsonObject>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// What the main slot of a recording records, stored by case name.
enum class RecordingMode {
    fullScreen, // a whole display; started as `display`
    display, // a whole display (`displayID`)
    window, // one window (`windowID`)
    application, // an application's windows; a window is picked as for `window`
    customArea, // a drawn rectangle (`region`)
    presetArea, // a rectangle of a preset size (`preset`, `region`)
    iPhoneiPad, // the screen of a connected iOS device (`deviceUniqueID`)
};

template <> struct EnumNames<RecordingMode> {
    static constexpr std::string_view typeName = "RecordingMode";
    static constexpr EnumCase<RecordingMode> cases[] = {
        { RecordingMode::fullScreen, "fullScreen" },
        { RecordingMode::display, "display" },
        { RecordingMode::window, "window" },
        { RecordingMode::application, "application" },
        { RecordingMode::customArea, "customArea" },
        { RecordingMode::presetArea, "presetArea" },
        { RecordingMode::iPhoneiPad, "iPhoneiPad" },
    };
};

// What the second slot (B-roll) records, stored by case name.
enum class SecondaryCaptureKind { none, window, display, region };

template <> struct EnumNames<SecondaryCaptureKind> {
    static constexpr std::string_view typeName = "SecondaryCaptureKind";
    static constexpr EnumCase<SecondaryCaptureKind> cases[] = {
        { SecondaryCaptureKind::none, "none" },
        { SecondaryCaptureKind::window, "window" },
        { SecondaryCaptureKind::display, "display" },
        { SecondaryCaptureKind::region, "region" },
    };
};

// A rectangle of the plan, in global screen points (top-left origin). JSON: "x", "y",
// "width" and "height", all four required; a value that is not finite fails.
struct CGRectCodable {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    QRectF rect() const { return QRectF(x, y, width, height); }
    static CGRectCodable fromRect(const QRectF& rect) { return { rect.x(), rect.y(), rect.width(), rect.height() }; }

    static CGRectCodable fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const CGRectCodable&) const = default;
};

size_t qHash(const CGRectCodable& rect, size_t seed = 0);

// The plan of the next screen recording: sources, sounds, quality and whether the
// application may appear in the capture. The floating record bar, the settings and the
// recording controller edit it; RecordingSettingsStore keeps it in the preferences.
//
// JSON: every key may be missing or null (the field keeps its default below); a present key
// of the wrong type, an unknown case name, an identifier that is not a whole number in
// 0…4294967295 or an incomplete rectangle fails the whole plan. Some defaults follow keys
// read before them (the sound styles from an older `interactionSoundPreset`, the second
// slot's kind from `captureSecondWindow`), and `captureSecondWindow` always ends up as
// whether that kind is other than none. Writing leaves out `interactionSoundPreset` and
// every optional that holds nothing.
struct RecordingConfiguration {
    RecordingMode mode = RecordingMode::window;
    bool captureMicrophone = true;
    bool captureSystemAudio = true;
    bool captureWebcam = false;
    std::optional<QString> webcamDeviceUniqueID; // none: the default camera
    bool clickSounds = true;
    bool typingSounds = true;
    ClickSoundStyle clickSoundStyle = ClickSoundStyle::cursor;
    TypingSoundStyle typingSoundStyle = TypingSoundStyle::normal;
    std::optional<InteractionSoundPreset> interactionSoundPreset; // read from older plans only
    std::optional<std::uint32_t> displayID;
    std::optional<std::uint32_t> windowID;
    std::optional<CGRectCodable> region; // the main slot's crop rectangle
    std::optional<QString> preset; // label of a RegionPreset::builtIn() row
    CaptureQuality captureQuality = CaptureQuality::balanced;
    bool captureSecondWindow = false; // mirrors secondaryCaptureKind != none
    SecondaryCaptureKind secondaryCaptureKind = SecondaryCaptureKind::none;
    std::optional<std::uint32_t> secondaryDisplayID;
    std::optional<CGRectCodable> secondaryRegion;
    bool includeAppInCapture = false;
    std::optional<QString> deviceUniqueID; // the iOS device's capture device

    static RecordingConfiguration fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const RecordingConfiguration&) const = default;

    // Chooses what the second slot records: a display keeps its display and forgets the
    // rectangle; a region keeps both; a window or none forgets both.
    void applySecondaryCaptureKind(SecondaryCaptureKind kind);
    // Forgets what belongs to one take: the second source, the region and the preset; a
    // drawn or preset area becomes a display recording. Sources, sounds, quality and the
    // display and window choices stay.
    void resetEphemeralPlan();
    // Changes the main slot's source; entering the iOS device mode turns the cursor click
    // and the normal typing sound into the mobile ones, leaving it turns them back.
    void setRecordingMode(RecordingMode newMode);
};

} // namespace velotrine
