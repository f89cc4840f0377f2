#include "Core/Models/ProjectTranscript.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/ParsedJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velotrine {
namespace {

ProjectTranscript parsed(const char* text)
{
    return ProjectTranscript::fromJson(JsonReader::rootOf(ParsedJson::parse(QByteArray(text))));
}

TEST(TranscriptRecords, equalityAndHash_followAllFiveFields)
{
    TranscriptCue a;
    a.start = 0.0;
    a.end = 1.5;
    a.text = QStringLiteral("Hello");
    a.wordTimings = { { 0, 1.5 } };
    TranscriptCue b = a;
    b.start = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));

    TranscriptCue otherID = a;
    otherID.id = makeUuid();
    EXPECT_NE(a, otherID);
    EXPECT_NE(qHash(a), qHash(otherID));

    TranscriptCue otherWords = a;
    otherWords.wordTimings = { { 0, 1.4 } };
    EXPECT_NE(a, otherWords);

    TranscriptCue notANumber = a;
    notANumber.end = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(notANumber, notANumber);
    EXPECT_FALSE(notANumber.hasFiniteTimes());

    EXPECT_FALSE(TranscriptCue {}.id.isNull());
    EXPECT_NE(TranscriptCue {}.id, TranscriptCue {}.id);
}

TEST(TranscriptRecords, sourceNames_areCaseSensitiveAndInDeclarationOrder)
{
    QStringList names;
    for (const auto& entry : enumCases<TranscriptSource>())
        names.append(enumName(entry.value));
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("timeline"), QStringLiteral("microphone"), QStringLiteral("system"),
            QStringLiteral("screen"), QStringLiteral("voiceover") }));
    for (const auto& entry : enumCases<TranscriptSource>())
        EXPECT_EQ(enumFromName<TranscriptSource>(enumName(entry.value)), entry.value);
    EXPECT_FALSE(enumFromName<TranscriptSource>(u"Timeline"));
    EXPECT_FALSE(enumFromName<TranscriptSource>(u"audio"));
}

TEST(TranscriptRecords, reading_acceptsAnyIdCaseAndExtraKeys)
{
    const ProjectTranscript transcript = parsed(R"({"cues": [{"id": "0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d",
        "start": 1, "end": 2.5, "text": "Hi", "wordTimings": [{"start": 0, "end": 1.5, "extra": 1}], "note": "x"}],
        "sourceLabel": "Microphone", "language": "en_US", "version": 3})");
    ASSERT_EQ(transcript.cues.size(), 1);
    EXPECT_EQ(uuidString(transcript.cues[0].id), QStringLiteral("0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D"));
    EXPECT_EQ(transcript.cues[0].wordTimings, (QList<CaptionWordTiming> { { 0, 1.5 } }));
    EXPECT_EQ(transcript.sourceLabel, QStringLiteral("Microphone"));
    EXPECT_EQ(transcript.language, QStringLiteral("en_US"));
}

TEST(TranscriptRecords, reading_failsTheWholeTranscriptOnAnyMissingNullOrMistypedValue)
{
    const char* cases[] = {
        R"({"cues": [], "sourceLabel": "Microphone"})",
        R"({"cues": null, "sourceLabel": "Microphone", "language": "en_US"})",
        R"({"cues": {}, "sourceLabel": "Microphone", "language": "en_US"})",
        R"({"cues": [], "sourceLabel": 3, "language": "en_US"})",
        R"({"cues": [{"id": "0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D", "start": 1, "end": 2, "text": "Hi"}],
            "sourceLabel": "Microphone", "language": "en_US"})",
        R"({"cues": [{"id": "0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D", "start": null, "end": 2, "text": "Hi",
            "wordTimings": []}], "sourceLabel": "Microphone", "language": "en_US"})",
        R"({"cues": [{"id": "0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D", "start": "1", "end": 2, "text": "Hi",
            "wordTimings": []}], "sourceLabel": "Microphone", "language": "en_US"})",
        R"({"cues": [{"id": "not-an-id", "start": 1, "end": 2, "text": "Hi", "wordTimings": []}],
            "sourceLabel": "Microphone", "language": "en_US"})",
        R"({"cues": [{"id": "0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D", "start": 1, "end": 2, "text": "Hi",
            "wordTimings": [{"start": 0}]}], "sourceLabel": "Microphone", "language": "en_US"})",
    };
    for (const char* text : cases)
        EXPECT_THROW(parsed(text), JsonError) << text;
}

} // namespace
} // namespace velotrine
