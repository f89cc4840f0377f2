#pragma once

#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cstdint>

namespace velotrine {

class JsonReader;
class JsonWriter;

// Stored name of the desktop's interface font in bold. Projects keep this token (it is what
// existing files hold); the key-display drawing resolves it to the system font, bold.
inline constexpr char kSystemInterfaceBoldFontName[] = ".AppleSystemUIFontBold";

// The on-screen keystroke chips (the project's `keyDisplay`). Lengths are points of the
// chip drawing, scaled by `scale`. Reading keeps `scale` and `holdDuration` inside the ranges
// an edit accepts (a hand-edited or older file is never refused for them); nothing else is
// clamped when read.
struct KeyDisplaySettings {
    bool visible = true;
    double holdDuration = 1.15;
    std::int64_t maxVisible = 4;
    double x = 0.5;
    double y = 0.9;
    double fontSize = 28;
    QString fontName = QString::fromLatin1(kSystemInterfaceBoldFontName);
    QString colorHex = QStringLiteral("#FFFFFF");
    QString backgroundHex = QStringLiteral("#1C1C1E");
    double backgroundOpacity = 0.88;
    double cornerRadius = 10;
    double paddingX = 14;
    double paddingY = 8;
    double chipSpacing = 8;
    double scale = 1.0;
    bool showUnmodifiedKeys = false;

    // How long a chip stays, in seconds: holdDuration, or 0.25 when it is below 0.25.
    double effectiveHoldDuration() const
    {
        return holdDuration < kMinimumHoldDuration ? kMinimumHoldDuration : holdDuration;
    }
    // How many chips show at once: maxVisible limited to 1...8.
    int effectiveMaxVisible() const { return static_cast<int>(std::clamp<std::int64_t>(maxVisible, 1, 8)); }

    static constexpr double kMinimumHoldDuration = 0.25;
    // The ranges SetKeyDisplayCommand accepts.
    static constexpr double kScaleMinimum = 0.4;
    static constexpr double kScaleMaximum = 3;
    static constexpr double kHoldDurationMinimum = 0.2;
    static constexpr double kHoldDurationMaximum = 4;

    static KeyDisplaySettings fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const KeyDisplaySettings&) const = default;
};

size_t qHash(const KeyDisplaySettings& value, size_t seed = 0);

} // namespace velotrine
