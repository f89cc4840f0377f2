#include "Core/Models/TranscriptCue.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QHashFunctions>

#include <cmath>

namespace velotrine {

TranscriptCue TranscriptCue::fromJson(const JsonReader& reader)
{
    TranscriptCue cue;
    cue.id = reader.requireUuid("id");
    cue.start = reader.requireDouble("start");
    cue.end = reader.requireDouble("end");
    cue.text = reader.requireString("text");
    cue.wordTimings = reader.requireList<CaptionWordTiming>("wordTimings");
    return cue;
}

void TranscriptCue::writeJson(JsonWriter& writer) const
{
    writer.set("end", end);
    writer.set("id", id);
    writer.set("start", start);
    writer.set("text", text);
    writer.set("wordTimings", wordTimings);
}

QJsonObject TranscriptCue::toJson() const { return jsonObjectOf(*this); }

bool TranscriptCue::hasFiniteTimes() const
{
    if (!std::isfinite(start) || !std::isfinite(end))
        return false;
    for (const CaptionWordTiming& timing : wordTimings) {
        if (!std::isfinite(timing.start) || !std::isfinite(timing.end))
            return false;
    }
    return true;
}

size_t qHash(const CaptionWordTiming& timing, size_t seed) { return qHashMulti(seed, timing.start, timing.end); }

size_t qHash(const TranscriptCue& cue, size_t seed)
{
    return qHashMulti(
        seed, cue.id, cue.start, cue.end, cue.text, qHashRange(cue.wordTimings.begin(), cue.wordTimings.end()));
}

} // namespace velotrine
