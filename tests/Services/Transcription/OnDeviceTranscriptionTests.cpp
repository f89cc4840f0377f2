#include "Services/Transcription/OnDeviceTranscription.h"

#include "Core/Utilities/VelotrineError.h"
#include "TranscriptionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

using OnDeviceTranscription::Slice;

// Records each slice and answers with the segments given for its number.
class FakeRecognizer final : public SpeechRecognizer {
public:
    struct Log {
        QList<Slice> slices;
        QList<QList<SpeechSnapshot::Segment>> answers;
        bool fails = false;
    };
    explicit FakeRecognizer(Log& log)
        : m_log(log)
    {
    }
    SpeechSnapshot recognize(const SpeechSlice& slice) override
    {
        const qsizetype index = m_log.slices.size();
        m_log.slices.append({ slice.offsetSeconds, slice.offsetSeconds + slice.durationSeconds() });
        if (m_log.fails)
            throw VelotrineError::transcriptionFailed(QStringLiteral("The fake failed."));
        SpeechSnapshot snapshot;
        snapshot.segments = m_log.answers.value(index);
        return snapshot;
    }

private:
    Log& m_log;
};

OnDeviceTranscription::RecognizerFactory fake(FakeRecognizer::Log& log)
{
    return [&log](const SpeechLocale&) { return std::make_unique<FakeRecognizer>(log); };
}

TEST(OnDeviceTranscription, slicesFollowTheSinglePassLimitAndOverlap)
{
    struct Case {
        double duration;
        QList<Slice> expected;
    };
    const Case cases[] = {
        { 55.0, { { 0, 55.0 } } },
        { 55.01, { { 0, 50 }, { 49.6, 55.01 } } },
        { 120, { { 0, 50 }, { 49.6, 99.6 }, { 99.2, 120 } } },
        { 99.62, { { 0, 50 }, { 49.6, 99.6 }, { 99.2, 99.62 } } },
    };
    for (const Case& c : cases) {
        const QList<Slice> slices = OnDeviceTranscription::slices(c.duration);
        ASSERT_EQ(slices.size(), c.expected.size()) << c.duration;
        for (qsizetype i = 0; i < slices.size(); ++i) {
            EXPECT_NEAR(slices[i].start, c.expected[i].start, 1e-9) << c.duration << " slice " << i;
            EXPECT_NEAR(slices[i].end, c.expected[i].end, 1e-9) << c.duration << " slice " << i;
        }
    }
}

TEST(OnDeviceTranscription, recognisesEachSliceOfTheFileWithItsOffset)
{
    test::PrivateTemporaryFolder temporary;
    QTemporaryDir dir;
    for (const double seconds : { 55.0, 55.01, 120.0 }) {
        const QString path = dir.filePath(QStringLiteral("tone-%1.wav").arg(seconds));
        test::writeTone(path, seconds);
        FakeRecognizer::Log log;
        log.answers = { { { 1.0, 0.3, QStringLiteral("first") } }, { { 2.0, 0.3, QStringLiteral("second") } } };
        const auto cues = OnDeviceTranscription::transcribeOnDevice(path, { QStringLiteral("en_US") }, fake(log));
        const QList<Slice> expected = OnDeviceTranscription::slices(seconds);
        ASSERT_EQ(log.slices.size(), expected.size()) << seconds;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(log.slices[i].start, expected[i].start, 1e-9) << seconds;
            EXPECT_NEAR(log.slices[i].end, expected[i].end, 0.01) << seconds << " the slice's samples";
        }
        ASSERT_EQ(cues.size(), expected.size() > 1 ? 2 : 1) << seconds;
        EXPECT_NEAR(cues[0].start, 1.0, 1e-9);
        if (expected.size() > 1) {
            EXPECT_NEAR(cues[1].start, 51.6, 1e-9) << "the second slice's word lies 49.6 s later";
        }
    }
    EXPECT_TRUE(temporary.leftovers().isEmpty());
}

TEST(OnDeviceTranscription, convertedFileIsRemoved_andAFailureReachesTheCallerOnce)
{
    test::PrivateTemporaryFolder temporary;
    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("talk.mp4"));
    test::writeTone(movie, 3, TestPatternAudio::aac, {}, true);
    FakeRecognizer::Log log;
    log.answers = { { { 0.5, 0.4, QStringLiteral("hello") } } };
    const auto cues = OnDeviceTranscription::transcribeOnDevice(movie, { QStringLiteral("en_US") }, fake(log));
    ASSERT_EQ(cues.size(), 1);
    EXPECT_EQ(cues[0].text, QStringLiteral("hello"));
    EXPECT_TRUE(temporary.leftovers().isEmpty()) << temporary.leftovers().join(u' ').toStdString();

    FakeRecognizer::Log failing;
    failing.fails = true;
    try {
        OnDeviceTranscription::transcribeOnDevice(movie, { QStringLiteral("en_US") }, fake(failing));
        ADD_FAILURE() << "the failure was swallowed";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.errorDescription(), QStringLiteral("The fake failed."));
    }
    EXPECT_EQ(failing.slices.size(), 1) << "no second try with the same engine";
    EXPECT_TRUE(temporary.leftovers().isEmpty()) << temporary.leftovers().join(u' ').toStdString();

    std::stop_source stop;
    stop.request_stop();
    FakeRecognizer::Log cancelled;
    try {
        OnDeviceTranscription::transcribeOnDevice(
            movie, { QStringLiteral("en_US") }, fake(cancelled), stop.get_token());
        ADD_FAILURE() << "not cancelled";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.kind(), VelotrineError::Kind::cancelled);
    }
    EXPECT_TRUE(cancelled.slices.isEmpty());
    EXPECT_TRUE(temporary.leftovers().isEmpty());
}

TEST(OnDeviceTranscription, segmentRules)
{
    struct Case {
        const char* name;
        QList<SpeechSnapshot::Segment> segments;
        double expectedEnd; // of the first cue
        double expectedWordEnd;
    };
    const auto segment = [](double at, double duration) {
        return SpeechSnapshot::Segment { at, duration, QStringLiteral("word") };
    };
    const Case cases[] = {
        { "a duration shorter than the gap", { segment(1.0, 0.30), segment(1.5, 0.2) }, 1.30, 0.30 },
        { "cut at the next start", { segment(1.0, 0.80), segment(1.5, 0.2) }, 1.50, 0.50 },
        { "too short to count: cut at the next start", { segment(1.0, 0.02), segment(1.5, 0.2) }, 1.50, 0.50 },
        { "next within 0.02 s, duration too short", { segment(1.0, 0.02), segment(1.01, 0.2) }, 1.28, 0.28 },
        { "next within 0.02 s, 0.05 s lasts 0.12 s", { segment(1.0, 0.05), segment(1.01, 0.2) }, 1.12, 0.12 },
        { "a last segment without duration", { segment(1.0, 0) }, 1.28, 0.28 },
    };
    for (const Case& c : cases) {
        const auto cues = OnDeviceTranscription::cuesFromSnapshot({ QString(), c.segments }, 0);
        ASSERT_FALSE(cues.isEmpty()) << c.name;
        EXPECT_NEAR(cues[0].start, 1.0, 1e-9) << c.name;
        EXPECT_NEAR(cues[0].end, c.expectedEnd, 1e-9) << c.name;
        ASSERT_EQ(cues[0].wordTimings.size(), 1) << c.name;
        EXPECT_NEAR(cues[0].wordTimings[0].start, 0, 1e-9) << c.name;
        EXPECT_NEAR(cues[0].wordTimings[0].end, c.expectedWordEnd, 1e-9) << c.name;
    }

    const auto untimed = OnDeviceTranscription::cuesFromSnapshot({ QStringLiteral(" Hello there. "), {} }, 10);
    ASSERT_EQ(untimed.size(), 1);
    EXPECT_EQ(untimed[0].text, QStringLiteral("Hello there."));
    EXPECT_EQ(untimed[0].start, 10.0);
    EXPECT_EQ(untimed[0].end, 12.0);
    EXPECT_TRUE(untimed[0].wordTimings.isEmpty());
    EXPECT_TRUE(OnDeviceTranscription::cuesFromSnapshot({ QStringLiteral("  \n"), {} }, 0).isEmpty());

    // A blank segment makes no cue but still bounds the one before it; offsets shift starts.
    const auto shifted = OnDeviceTranscription::cuesFromSnapshot(
        { QString(), { segment(1.0, 0.8), { 1.5, 0.1, QStringLiteral(" ") } } }, 49.6);
    ASSERT_EQ(shifted.size(), 1);
    EXPECT_NEAR(shifted[0].start, 50.6, 1e-9);
    EXPECT_NEAR(shifted[0].end, 51.1, 1e-9);
}

TEST(OnDeviceTranscription, mergeDropsBorderDuplicatesOnly)
{
    const auto cue = [](double start, double end, const char* text) {
        TranscriptCue value;
        value.start = start;
        value.end = end;
        value.text = QString::fromUtf8(text);
        return value;
    };
    struct Case {
        const char* name;
        QList<TranscriptCue> cues;
        QStringList expected;
    };
    const Case cases[] = {
        { "a copy starting 0.25 s before the end", { cue(49.70, 50.0, "word"), cue(49.75, 50.1, "word") },
            { QStringLiteral("word") } },
        { "a copy within 0.15 s of the end stays", { cue(49.70, 50.0, "word"), cue(49.9, 50.2, "word") },
            { QStringLiteral("word"), QStringLiteral("word") } },
        { "letter case does not matter", { cue(49.70, 50.0, "Hello"), cue(49.75, 50.1, "hello") },
            { QStringLiteral("Hello") } },
        { "other words stay, in start order", { cue(49.75, 50.1, "b"), cue(49.70, 50.0, "a") },
            { QStringLiteral("a"), QStringLiteral("b") } },
    };
    for (const Case& c : cases) {
        QStringList texts;
        for (const TranscriptCue& merged : OnDeviceTranscription::mergeCues(c.cues))
            texts.append(merged.text);
        EXPECT_EQ(texts, c.expected) << c.name;
    }
}

TEST(OnDeviceTranscription, authorizationIsGranted)
{
    EXPECT_EQ(OnDeviceTranscription::requestAuthorization(), OnDeviceTranscription::Authorization::authorized);
}

} // namespace
} // namespace velotrine
