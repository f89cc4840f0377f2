#pragma once

#include <QJsonObject>

namespace velotrine {

class JsonReader;
class JsonWriter;

// The colour grade of a visual clip. Zero changes nothing in every field; the editor shows
// each value times 100. Values are stored as given.
struct ClipLook {
    double brightness = 0; // -1...1
    double contrast = 0; // -1...1
    double saturation = 0; // -1...1, -1 is grey
    double warmth = 0; // -1...1
    double vignette = 0; // 0...1; 0.01 or less has no effect
    double blur = 0; // 0...1; 0.01 or less has no effect
    double fisheye = 0; // 0...1; 0.01 or less has no effect

    // True when the look changes nothing, so grading can be skipped.
    bool isIdentity() const;

    static ClipLook fromJson(const JsonReader& reader); // every key optional, 0 by default
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const; // always all seven keys
    bool operator==(const ClipLook&) const = default;
};

} // namespace velotrine
