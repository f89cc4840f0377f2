#pragma once

#include <QJsonObject>
#include <QtGlobal>

#include <cstddef>
#include <functional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// A time in seconds. Stored as {"seconds": s}; the older {"value", "timescale"} pair is
// read too and written back as seconds. No clamp anywhere: times may be negative.
struct MediaTime {
    double seconds = 0;

    MediaTime() = default;
    constexpr explicit MediaTime(double s)
        : seconds(s)
    {
    }

    static MediaTime fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    // Floating-point equality, so 0 and -0 are the same time.
    friend bool operator==(MediaTime a, MediaTime b) { return a.seconds == b.seconds; }
    friend bool operator<(MediaTime a, MediaTime b) { return a.seconds < b.seconds; }
    friend bool operator>(MediaTime a, MediaTime b) { return a.seconds > b.seconds; }
    friend bool operator<=(MediaTime a, MediaTime b) { return !(a > b); }
    friend bool operator>=(MediaTime a, MediaTime b) { return !(a < b); }
};

// A span from start to end; end before start is kept as it is.
struct MediaRange {
    MediaTime start;
    MediaTime end;

    static MediaRange fromJson(const JsonReader& reader); // both keys required
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const MediaRange&) const = default;
};

// Hash of the bit pattern with -0 as +0, so equal times hash alike.
std::size_t hashValue(MediaTime time);
size_t qHash(MediaTime time, size_t seed = 0);
size_t qHash(const MediaRange& range, size_t seed = 0);

} // namespace velotrine

template <> struct std::hash<velotrine::MediaTime> {
    std::size_t operator()(velotrine::MediaTime time) const { return velotrine::hashValue(time); }
};
