#include "Core/Models/InteractionTrack.h"
#include "Core/Models/KeyDisplaySettings.h"
#include "Core/Models/TimelineClip.h"

#include "../Timeline/TimelineTestClips.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

InteractionEvent keyPress(double time, std::optional<QString> label)
{
    InteractionEvent event;
    event.id = QUuid::createUuid();
    event.time = MediaTime(time);
    event.kind = InteractionEventKind::keyActivity;
    event.keyLabel = std::move(label);
    return event;
}

InteractionEvent pointerMove(double time)
{
    InteractionEvent event;
    event.id = QUuid::createUuid();
    event.time = MediaTime(time);
    event.x = 0.5;
    event.y = 0.5;
    return event;
}

InteractionTrack trackOf(std::initializer_list<InteractionEvent> events)
{
    InteractionTrack track;
    track.events = QList<InteractionEvent>(events);
    return track;
}

KeyDisplaySettings display(double hold, std::int64_t maxVisible = 4)
{
    KeyDisplaySettings settings;
    settings.holdDuration = hold;
    settings.maxVisible = maxVisible;
    return settings;
}

QStringList labelsOf(const QList<InteractionTrack::KeyChipSample>& chips)
{
    QStringList labels;
    for (const auto& chip : chips)
        labels.append(chip.label);
    return labels;
}

TEST(InteractionTrackKeyChips, holdOfATenthBecomesAQuarterSecond_opaqueThenFading)
{
    const InteractionTrack track = trackOf({ keyPress(1.0, QStringLiteral("⌘C")) });
    const KeyDisplaySettings settings = display(0.1);
    struct Case {
        double time;
        std::optional<double> opacity; // nothing: no chip
    };
    const Case cases[] = {
        { 0.97, std::nullopt }, // 0.03 s before the press
        { 0.99, 1.0 }, // 0.01 s before: already shown
        { 1.1625, 1.0 }, // the fade starts at 0.65 of 0.25 s
        { 1.2, 1 - (0.2 - 0.1625) / 0.0875 },
        { 1.25, 0.0 }, // the end of the hold still shows, fully faded
        { 1.26, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        const auto chips = track.keyDisplaySamples(c.time, settings, {});
        ASSERT_EQ(chips.size(), c.opacity ? 1 : 0);
        if (c.opacity) {
            EXPECT_NEAR(chips[0].opacity, *c.opacity, 1e-9);
            EXPECT_NEAR(chips[0].age, c.time - 1.0, 1e-12);
            EXPECT_EQ(chips[0].label, QStringLiteral("⌘C"));
            EXPECT_EQ(chips[0].id, track.events[0].id);
        }
    }
}

TEST(InteractionTrackKeyChips, longHold_fadesOverItsLast35Percent)
{
    const InteractionTrack track = trackOf({ keyPress(0, QStringLiteral("A")) });
    const KeyDisplaySettings settings = display(1.5);
    EXPECT_NEAR(track.keyDisplaySamples(0.975, settings, {})[0].opacity, 1, 1e-12);
    EXPECT_NEAR(track.keyDisplaySamples(0.975 + 0.2625, settings, {})[0].opacity, 0.5, 1e-9);
    EXPECT_NEAR(track.keyDisplaySamples(1.5, settings, {})[0].opacity, 0, 1e-9);
}

TEST(InteractionTrackKeyChips, maxVisibleIsLimitedToOneThroughEight_newestKeptOldestFirst)
{
    QList<InteractionEvent> events;
    for (int i = 0; i < 10; ++i)
        events.append(keyPress(1 + 0.01 * i, QString::number(i)));
    InteractionTrack track;
    track.events = events;
    EXPECT_EQ(labelsOf(track.keyDisplaySamples(1.1, display(1.15, 0), {})), QStringList { "9" });
    EXPECT_EQ(track.keyDisplaySamples(1.1, display(1.15, 20), {}).size(), 8);
    EXPECT_EQ(labelsOf(track.keyDisplaySamples(1.1, display(1.15, 3), {})), (QStringList { "7", "8", "9" }));
}

TEST(InteractionTrackKeyChips, unlabelledPressesAndOtherEventsNeverCount)
{
    const InteractionTrack track = trackOf({ keyPress(1.0, QStringLiteral("A")), pointerMove(1.01),
        keyPress(1.02, QString()), keyPress(1.03, std::nullopt), pointerMove(1.04) });
    EXPECT_EQ(labelsOf(track.keyDisplaySamples(1.05, display(1.15, 1), {})), QStringList { "A" })
        << "the empty and absent labels take no place of the one chip";
    EXPECT_TRUE(track.hasRecordedKeyShortcuts());
    EXPECT_EQ(track.mappedKeyChips({ test::numberedScreenClip(1, 0, 10) }).size(), 1);

    const InteractionTrack unlabelled = trackOf({ keyPress(1.0, QString()), keyPress(1.1, std::nullopt) });
    EXPECT_FALSE(unlabelled.hasRecordedKeyShortcuts());
    EXPECT_TRUE(unlabelled.keyDisplaySamples(1.1, display(1.15), {}).isEmpty());

    KeyDisplaySettings hidden = display(1.15);
    hidden.visible = false;
    EXPECT_TRUE(track.keyDisplaySamples(1.05, hidden, {}).isEmpty());
}

TEST(InteractionTrackKeyChips, samplesMapTheTimelineTimeThroughTheScreenClips)
{
    // The recording's 10...20 s sits at timeline 0...10 s.
    const QList<TimelineClip> clips = { test::numberedScreenClip(1, 0, 10, 10) };
    const InteractionTrack track = trackOf({ keyPress(2, QStringLiteral("early")), keyPress(12, QStringLiteral("B")) });
    EXPECT_EQ(labelsOf(track.keyDisplaySamples(2.1, display(1.15), clips)), QStringList { "B" });
    // Without clips the timeline time is the recording time; a time in no clip is kept too.
    EXPECT_EQ(labelsOf(track.keyDisplaySamples(2.1, display(1.15), {})), QStringList { "early" });
    EXPECT_EQ(labelsOf(track.keyDisplaySamples(12.1, display(1.15), clips)), QStringList { "B" });
}

TEST(InteractionTrackKeyChips, recordedOrderDecides_evenWhenTimesAreOutOfOrder)
{
    // The walk goes by position from the end: with two chips it stops before the press at 2.0.
    const InteractionTrack track = trackOf({ keyPress(2.0, QStringLiteral("late")),
        keyPress(1.0, QStringLiteral("first")), keyPress(1.9, QStringLiteral("second")) });
    EXPECT_EQ(labelsOf(track.keyDisplaySamples(2.05, display(1.15, 2), {})), (QStringList { "first", "second" }));
    // Older presses beyond the hold are skipped, not a reason to stop.
    EXPECT_EQ(labelsOf(track.keyDisplaySamples(2.05, display(0.5, 4), {})), (QStringList { "late", "second" }));
}

TEST(InteractionTrackKeyChips, anEditedCopyOfATrackIsSampledAfresh)
{
    InteractionTrack track = trackOf({ keyPress(1.0, QStringLiteral("A")), keyPress(1.5, QStringLiteral("B")) });
    ASSERT_EQ(labelsOf(track.keyDisplaySamples(1.6, display(1.15), {})), (QStringList { "A", "B" }));
    InteractionTrack edited = track;
    edited.events[1].keyLabel = QString();
    edited.events[0].time = MediaTime(1.55);
    EXPECT_EQ(labelsOf(edited.keyDisplaySamples(1.6, display(1.15), {})), QStringList { "A" });
    EXPECT_FALSE(edited.keyDisplaySamples(1.6, display(1.15), {}).isEmpty());
    EXPECT_NEAR(edited.keyDisplaySamples(1.6, display(1.15), {})[0].age, 0.05, 1e-9);
    EXPECT_EQ(labelsOf(track.keyDisplaySamples(1.6, display(1.15), {})), (QStringList { "A", "B" }));
}

TEST(InteractionTrackKeyChips, mappedKeyChips_placePressesOnTheTimelineInTimeOrder)
{
    // Recording 10...20 s first on the timeline, then 0...10 s; 20...30 s is cut out.
    const QList<TimelineClip> clips
        = { test::numberedScreenClip(1, 0, 10, 10), test::numberedScreenClip(2, 10, 10, 0) };
    const InteractionTrack track = trackOf({ keyPress(5, QStringLiteral("a")), keyPress(15, QStringLiteral("b")),
        keyPress(15, QStringLiteral("c")), keyPress(25, QStringLiteral("cut")) });
    const QList<InteractionTrack::MappedKeyChip> chips = track.mappedKeyChips(clips);
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[0].label, QStringLiteral("b"));
    EXPECT_EQ(chips[1].label, QStringLiteral("c")) << "equal times keep the recorded order";
    EXPECT_EQ(chips[2].label, QStringLiteral("a"));
    EXPECT_DOUBLE_EQ(chips[0].timelineTime, 5);
    EXPECT_DOUBLE_EQ(chips[2].timelineTime, 15);
    EXPECT_EQ(chips[2].id, track.events[0].id);

    EXPECT_TRUE(track.mappedKeyChips({}).isEmpty()) << "no screen clips: nothing is on the timeline";
}

} // namespace
} // namespace velotrine
