#pragma once

#include <QString>

namespace velotrine {

// Which copied clip properties a paste applies: a set of bits, stored as its integer.
struct ClipPropertyChannels {
    enum Channel : int {
        position = 1,
        size = 2,
        rotate = 4,
        opacity = 8,
        maskAndCorners = 16,
        crop = 32,
        volume = 64,
        speed = 128,
        textStyle = 256,
    };
    static constexpr int kAllLayout = 63;
    static constexpr int kAllProperties = 511;

    int rawValue = 0;

    bool isEmpty() const { return rawValue == 0; }
    bool contains(Channel channel) const { return (rawValue & channel) != 0; }
    // The menu title: a single channel's own ("Position" ... "Text Style"), "All Layout",
    // "All Properties", else "Custom".
    QString title() const;

    static ClipPropertyChannels fromJson(int rawValue) { return { rawValue }; }
    int toJson() const { return rawValue; }
    bool operator==(const ClipPropertyChannels&) const = default;
};

} // namespace velotrine
