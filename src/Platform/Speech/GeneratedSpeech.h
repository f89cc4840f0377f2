#pragma once

#include <QString>

namespace velotrine {

// A script spoken into the open package: the M4A under "Audio/Generated/" and its length.
struct GeneratedSpeech {
    QString relativePath; // package-relative, "Audio/Generated/tts-….m4a"
    double durationSeconds = 0; // at least kMinDurationSeconds

    static constexpr double kMinDurationSeconds = 0.2;
    bool operator==(const GeneratedSpeech&) const = default;
};

} // namespace velotrine
