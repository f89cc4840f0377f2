#include "Core/Models/ProjectTranscript.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QHashFunctions>

namespace velotrine {

ProjectTranscript ProjectTranscript::fromJson(const JsonReader& reader)
{
    ProjectTranscript transcript;
    transcript.cues = reader.requireList<TranscriptCue>("cues");
    transcript.sourceLabel = reader.requireString("sourceLabel");
    transcript.language = reader.requireString("language");
    return transcript;
}

void ProjectTranscript::writeJson(JsonWriter& writer) const
{
    writer.set("cues", cues);
    writer.set("language", language);
    writer.set("sourceLabel", sourceLabel);
}

QJsonObject ProjectTranscript::toJson() const { return jsonObjectOf(*this); }

size_t qHash(const ProjectTranscript& transcript, size_t seed)
{
    return qHashMulti(
        seed, qHashRange(transcript.cues.begin(), transcript.cues.end()), transcript.sourceLabel, transcript.language);
}

} // namespace velotrine
