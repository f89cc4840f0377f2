#pragma once

#include "Core/Models/TranscriptCue.h"
#include "Core/Utilities/EnumNames.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>

namespace velotrine {

class JsonReader;
class JsonWriter;

// Which audio of a project a transcript is made from. Stored by case name, read
// case-sensitively ("Timeline" is no source); the list of all cases is the table below.
enum class TranscriptSource { timeline, microphone, system, screen, voiceover };

template <> struct EnumNames<TranscriptSource> {
    static constexpr std::string_view typeName = "TranscriptSource";
    static constexpr EnumCase<TranscriptSource> cases[] = {
        { TranscriptSource::timeline, "timeline" },
        { TranscriptSource::microphone, "microphone" },
        { TranscriptSource::system, "system" },
        { TranscriptSource::screen, "screen" },
        { TranscriptSource::voiceover, "voiceover" },
    };
};

// The saved transcript of a project (Transcript/transcript.json): its cues in timeline
// seconds, the display label of its source and the identifier of the recognition locale.
struct ProjectTranscript {
    QList<TranscriptCue> cues;
    QString sourceLabel;
    QString language;

    bool operator==(const ProjectTranscript&) const = default;

    // Every key required, as for the cues; other keys are ignored.
    static ProjectTranscript fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
};

size_t qHash(const ProjectTranscript& transcript, size_t seed = 0);

} // namespace velotrine
