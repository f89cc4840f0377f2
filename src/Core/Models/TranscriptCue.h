#pragma once

#include "Core/Models/CaptionWordTiming.h"
#include "Core/Utilities/Uuid.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

namespace velotrine {

class JsonReader;
class JsonWriter;

// One timed line of a transcript. `start` and `end` are seconds on the clock of the audio
// it was recognised from until it is mapped onto the timeline; word timings are seconds from
// the cue's own start, so moving a cue moves only `start` and `end`.
struct TranscriptCue {
    QUuid id = makeUuid();
    double start = 0;
    double end = 0;
    QString text;
    QList<CaptionWordTiming> wordTimings; // one per word, may be empty

    // All five fields in order; 0.0 equals -0.0 and a NaN equals nothing.
    bool operator==(const TranscriptCue&) const = default;

    // Every key required: a missing key, a null or a wrong type throws JsonError.
    static TranscriptCue fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;

    // True when every time of the cue and of its words is finite.
    bool hasFiniteTimes() const;
};

// The same fields in the same order; 0.0 and -0.0 hash alike (Qt's qHash(double) folds them).
size_t qHash(const CaptionWordTiming& timing, size_t seed = 0);
size_t qHash(const TranscriptCue& cue, size_t seed = 0);

} // namespace velotrine
