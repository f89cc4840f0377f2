#pragma once

#include "Core/Models/CanvasGradientSpec.h"
#include "Core/Models/CanvasGuide.h"
#include "Core/Utilities/EnumNames.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// The project's canvas: the output picture's size, how the screen recording is fitted and
// framed, what lies behind it, and the editing aids (guides, rulers, snapping). Width and
// height are kept as stored; code that allocates frames from them clamps.
struct CanvasSettings {
    // `fill` is stored as "stretch"; the older word "fill" reads as `cover`.
    enum class FitMode { cover, fit, fill };
    enum class BackgroundKind { solid, gradient, image, video, wallpaper, transparent, blur };

    std::int64_t width = 1920;
    std::int64_t height = 1080;
    FitMode fitMode = FitMode::fit;
    BackgroundKind backgroundKind = BackgroundKind::solid;
    // For a gradient background these two mirror its first and last stop (the older form).
    QString backgroundColorHex = QStringLiteral("#1C1C1E");
    QString gradientEndHex = QStringLiteral("#3A3A3C");
    CanvasGradientSpec gradientSpec = CanvasGradientSpec::defaultMidnight();
    std::optional<QUuid> backgroundMediaID;
    bool backgroundVideoLoop = true;
    double backgroundMediaBlur = 0; // 0 sharp ... 1 softest
    double padding = 48;
    double cornerRadius = 16;
    double backgroundCornerRadius = 0;
    double shadowOpacity = 0.35;
    double shadowRadius = 32;
    double shadowY = 16;
    double screenScale = 0.92;
    double alignmentX = 0.5;
    double alignmentY = 0.5;
    bool isPolished = true;
    double cropLeft = 0;
    double cropRight = 0;
    double cropTop = 0;
    double cropBottom = 0;
    QList<CanvasGuide> guides;
    bool showGuides = false;
    bool showRulers = false;
    bool snapToGuides = true;
    double snapThreshold = 0.018;
    bool clipContent = false;

    // The framed starting canvas (every default) and the plain one (the screen fills the
    // canvas on black).
    static CanvasSettings polishedDefault();
    static CanvasSettings rawDefault();

    // Copies the colours of the gradient's first and last stop (by location) into
    // backgroundColorHex and gradientEndHex; nothing changes without stops.
    void syncGradientLegacyHex();

    static CanvasSettings fromJson(const JsonReader& reader); // every key optional
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const CanvasSettings&) const = default;
};

template <> struct EnumNames<CanvasSettings::FitMode> {
    static constexpr std::string_view typeName = "FitMode";
    static constexpr EnumCase<CanvasSettings::FitMode> cases[] = {
        { CanvasSettings::FitMode::cover, "cover" },
        { CanvasSettings::FitMode::fit, "fit" },
        { CanvasSettings::FitMode::fill, "stretch" },
    };
};

template <> struct EnumNames<CanvasSettings::BackgroundKind> {
    static constexpr std::string_view typeName = "BackgroundKind";
    static constexpr EnumCase<CanvasSettings::BackgroundKind> cases[] = {
        { CanvasSettings::BackgroundKind::solid, "solid" },
        { CanvasSettings::BackgroundKind::gradient, "gradient" },
        { CanvasSettings::BackgroundKind::image, "image" },
        { CanvasSettings::BackgroundKind::video, "video" },
        { CanvasSettings::BackgroundKind::wallpaper, "wallpaper" },
        { CanvasSettings::BackgroundKind::transparent, "transparent" },
        { CanvasSettings::BackgroundKind::blur, "blur" },
    };
};

// The fit a stored word stands for: current and older words, anything else `fit`.
CanvasSettings::FitMode fitModeFromStored(const QString& stored);

size_t qHash(const CanvasSettings& canvas, size_t seed = 0);

} // namespace velotrine
