#include "Features/Timeline/Media/InteractionSoundsWaveform.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/Uuid.h"
#include "Features/Timeline/WaveformCache.h"

#include "../../../Core/Timeline/TimelineTestClips.h"

#include <gtest/gtest.h>

#include <map>

namespace velotrine {
namespace {

using test::timelineClip;

InteractionEvent soundEvent(double time, InteractionEventKind kind)
{
    InteractionEvent event;
    event.time = MediaTime(time);
    event.kind = kind;
    return event;
}

// The bins that are not zero.
std::map<int, float> raisedBins(const std::vector<float>& bins)
{
    std::map<int, float> out;
    for (std::size_t i = 0; i < bins.size(); ++i)
        if (bins[i] != 0)
            out[int(i)] = bins[i];
    return out;
}

TEST(InteractionSoundsWaveform, eventsBecomeSpikesWithShoulders)
{
    using K = InteractionEventKind;
    struct Case {
        const char* name;
        double clipStart;
        double clipDuration;
        QList<InteractionEvent> events;
        bool clicks = true;
        bool typing = true;
        std::map<int, float> expected;
    };
    const float c = 0.95f;
    const float cs = float(0.55 * 0.95);
    const float k = 0.45f;
    const float ks = float(0.55 * 0.45);
    const Case cases[] = {
        { "a click at the start", 0, 1, { soundEvent(0, K::click) }, true, true, { { 0, c }, { 1, cs } } },
        { "a click at the end", 0, 1, { soundEvent(1, K::click) }, true, true, { { 254, cs }, { 255, c } } },
        { "a key press just before the start", 0, 1, { soundEvent(-0.0005, K::keyActivity) }, true, true,
            { { 0, k }, { 1, ks } } },
        { "a key press too early", 0, 1, { soundEvent(-0.002, K::keyActivity) }, true, true, {} },
        { "two clicks in one bin", 0, 1, { soundEvent(0.5, K::click), soundEvent(0.5001, K::doubleClick) }, true, true,
            { { 127, cs }, { 128, c }, { 129, cs } } },
        { "a click beside a key press", 0, 1,
            { soundEvent(0.5, K::click), soundEvent(0.5 + 1.0 / 256, K::keyActivity) }, true, true,
            { { 127, cs }, { 128, c }, { 129, cs }, { 130, ks } } },
        { "moves, drags, scrolls and the cursor are silent", 0, 1,
            { soundEvent(0.1, K::move), soundEvent(0.2, K::drag), soundEvent(0.3, K::scroll),
                soundEvent(0.4, K::cursorShow), soundEvent(0.5, K::cursorHide) },
            true, true, {} },
        { "drag start and end click", 0, 1, { soundEvent(0.25, K::dragStart), soundEvent(0.75, K::dragEnd) }, true,
            true, { { 63, cs }, { 64, c }, { 65, cs }, { 191, cs }, { 192, c }, { 193, cs } } },
        { "clicks off, typing on", 0, 1, { soundEvent(0.25, K::click), soundEvent(0.75, K::keyActivity) }, false, true,
            { { 191, ks }, { 192, k }, { 193, ks } } },
        { "a short clip spans 0.1 s", 2, 0.05, { soundEvent(2.06, K::click) }, true, true,
            { { 152, cs }, { 153, c }, { 154, cs } } },
    };
    for (const Case& t : cases) {
        VelotrineProject project;
        project.interactions.events = t.events;
        project.interactionSounds.clicksEnabled = t.clicks;
        project.interactionSounds.typingEnabled = t.typing;
        const TimelineClip clip
            = timelineClip(1, TrackKind::interactionSounds, t.clipStart, t.clipDuration, 0, ClipKind::interactionSound);
        const std::vector<float> bins = InteractionSoundsWaveform::bins(project, clip);
        ASSERT_EQ(bins.size(), 256u) << t.name;
        const std::map<int, float> raised = raisedBins(bins);
        ASSERT_EQ(raised.size(), t.expected.size()) << t.name;
        for (const auto& [bin, value] : t.expected) {
            ASSERT_TRUE(raised.contains(bin)) << t.name << " bin " << bin;
            EXPECT_FLOAT_EQ(raised.at(bin), value) << t.name << " bin " << bin;
        }
    }
}

TEST(InteractionSoundsWaveform, eventsInACutOutPartMakeNoSpikeUntilTheCutIsUndone)
{
    VelotrineProject project;
    project.interactions.events = { soundEvent(5, InteractionEventKind::click) };
    // The recording's 4...6 s are cut out: the second clip starts at source 6.
    TimelineClip before = test::numberedScreenClip(1, 0, 4, 0);
    TimelineClip after = test::numberedScreenClip(2, 4, 4, 6);
    const TimelineClip sounds = timelineClip(9, TrackKind::interactionSounds, 0, 8, 0, ClipKind::interactionSound);
    project.timeline.clips = { before, after, sounds };
    EXPECT_TRUE(raisedBins(InteractionSoundsWaveform::bins(project, sounds)).empty());
    const QString cutKey = InteractionSoundsWaveform::key(project, sounds);

    project.timeline.clips = { test::numberedScreenClip(1, 0, 8, 0), sounds };
    const std::map<int, float> raised = raisedBins(InteractionSoundsWaveform::bins(project, sounds));
    EXPECT_FLOAT_EQ(raised.at(160), 0.95f);
    EXPECT_NE(InteractionSoundsWaveform::key(project, sounds), cutKey);
}

TEST(InteractionSoundsWaveform, theKeyNamesEverythingTheSpikesDependOn)
{
    VelotrineProject project;
    project.interactions.events = { soundEvent(1, InteractionEventKind::click),
        soundEvent(2, InteractionEventKind::move), soundEvent(3, InteractionEventKind::keyActivity) };
    project.interactionSounds.clicksEnabled = true;
    project.interactionSounds.typingEnabled = false;
    project.interactionSounds.clickStyle = ClickSoundStyle::cursor;
    project.interactionSounds.typingStyle = TypingSoundStyle::normal;
    const TimelineClip sounds = timelineClip(7, TrackKind::interactionSounds, 0, 10, 0, ClipKind::interactionSound);
    project.timeline.clips = { test::numberedScreenClip(1, 0, 10, 0), sounds };
    EXPECT_EQ(InteractionSoundsWaveform::key(project, sounds),
        QStringLiteral("clicks:") + uuidString(sounds.id)
            + QStringLiteral(":0.0:10.0:3:0.0:10.0:0.0:1.0:true:false:cursor:normal"));

    WaveformCache cache(WaveformCache::Services {});
    const std::optional<QString> key = InteractionSoundsWaveform::ensure(cache, &project, sounds);
    ASSERT_TRUE(key);
    const WaveformCache::CachedWaveform* stored = cache.waveform(*key);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->duration, 10.0);
    EXPECT_FLOAT_EQ(stored->samples[25], 0.95f);
    EXPECT_FALSE(InteractionSoundsWaveform::ensure(cache, nullptr, sounds));
}

} // namespace
} // namespace velotrine
