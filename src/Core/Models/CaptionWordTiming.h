#pragma once

#include <QJsonObject>

namespace velotrine {

class JsonReader;
class JsonWriter;

// Start and end of one word, seconds from the start of its clip. The i-th timing of a
// style belongs to its i-th word (TextClipStyle::wordRanges).
struct CaptionWordTiming {
    double start = 0;
    double end = 0;

    bool operator==(const CaptionWordTiming&) const = default;

    static CaptionWordTiming fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
};

// A word of a text as a range of UTF-16 code units.
struct WordRange {
    qsizetype location = 0;
    qsizetype length = 0;
    bool operator==(const WordRange&) const = default;
};

} // namespace velotrine
