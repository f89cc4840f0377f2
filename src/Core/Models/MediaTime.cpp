#include "Core/Models/MediaTime.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QHashFunctions>

#include <bit>
#include <cstdint>

namespace velotrine {

MediaTime MediaTime::fromJson(const JsonReader& reader)
{
    if (const auto seconds = reader.optionalDouble("seconds"))
        return MediaTime(*seconds);
    const auto value = reader.requireInt<std::int64_t>("value");
    const auto timescale = reader.requireInt<std::int64_t>("timescale");
    if (timescale == 0)
        reader.failCorrupted("timescale", QStringLiteral("MediaTime timescale cannot be zero."));
    return MediaTime(double(value) / double(timescale));
}

void MediaTime::writeJson(JsonWriter& writer) const { writer.set("seconds", seconds); }

QJsonObject MediaTime::toJson() const { return jsonObjectOf(*this); }

MediaRange MediaRange::fromJson(const JsonReader& reader)
{
    return { reader.require<MediaTime>("start"), reader.require<MediaTime>("end") };
}

void MediaRange::writeJson(JsonWriter& writer) const
{
    writer.set("end", end);
    writer.set("start", start);
}

QJsonObject MediaRange::toJson() const { return jsonObjectOf(*this); }

std::size_t hashValue(MediaTime time)
{
    const double value = time.seconds == 0 ? 0.0 : time.seconds;
    return std::hash<std::uint64_t> {}(std::bit_cast<std::uint64_t>(value));
}

size_t qHash(MediaTime time, size_t seed)
{
    const double value = time.seconds == 0 ? 0.0 : time.seconds;
    return ::qHash(std::bit_cast<quint64>(value), seed);
}

size_t qHash(const MediaRange& range, size_t seed) { return qHashMulti(seed, range.start, range.end); }

} // namespace velotrine
