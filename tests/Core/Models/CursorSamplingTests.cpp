#include "Core/Models/InteractionTrack.h"
#include "Core/Models/InteractionTrackIndex.h"

#include "../Timeline/TimelineTestClips.h"
#include "Support/InteractionTestEvents.h"

#include <gtest/gtest.h>

#include <random>

namespace velotrine {
namespace {

using Kind = InteractionEventKind;

InteractionEvent event(double time, Kind kind, double x, double y) { return test::interactionEvent(time, kind, x, y); }

CursorEnhancement noHiding(double smoothing = 0)
{
    CursorEnhancement settings;
    settings.hideWhenInactive = false;
    settings.hideOnScroll = false;
    settings.smoothing = smoothing;
    return settings;
}

// 60 Hz moves from `from` to `until`, stepping `step` to the right each sample from x0.
void appendMoves(InteractionTrack& track, double from, double until, double x0, double step, double y = 0.5)
{
    for (int i = 0; from + i / 60.0 < until; ++i)
        track.events.append(event(from + i / 60.0, Kind::move, x0 + i * step, y));
}

TEST(CursorSampling, givesNothingWithoutAnAnchor)
{
    const InteractionTrack empty;
    EXPECT_FALSE(empty.cursorSample(1, noHiding(), {}));
    EXPECT_FALSE(empty.followFocusPosition(1, {}, 0.4, 0.65, false));

    InteractionTrack keys;
    keys.events = { event(0.5, Kind::keyActivity, 0.2, 0.2), event(0.6, Kind::cursorHide, 0.2, 0.2) };
    EXPECT_FALSE(keys.cursorSample(1, noHiding(), {}));
    EXPECT_FALSE(keys.followFocusPosition(1, {}, 0.4, 0.65, false)); // no pointer path

    InteractionTrack single;
    single.events = { event(1.0, Kind::move, 0.25, 0.75) };
    EXPECT_FALSE(single.cursorSample(0.91, noHiding(), {})); // the event lies beyond the look-ahead
    for (double t : { 0.92, 1.0, 5.0 }) {
        const auto sample = single.cursorSample(t, noHiding(), {});
        ASSERT_TRUE(sample) << t;
        EXPECT_DOUBLE_EQ(sample->x, 0.25);
        EXPECT_DOUBLE_EQ(sample->y, 0.75);
        EXPECT_EQ(sample->opacity, 1);
    }
}

TEST(CursorSampling, givesNothingWhereThePictureShowsThePointer)
{
    InteractionTrack track;
    appendMoves(track, 0, 2, 0.2, 0.001);
    ASSERT_TRUE(track.cursorSample(1, noHiding(), {}));
    track.cursorInPicture = true;
    EXPECT_FALSE(track.cursorSample(1, noHiding(), {}));
}

TEST(CursorSampling, readsPixelAndNormalisedPositionsAlike)
{
    InteractionTrack track;
    track.captureWidth = 1800;
    track.captureHeight = 1200;
    track.events = { event(1, Kind::move, 0.5, 0.5), event(2, Kind::move, 900, 600), event(3, Kind::move, 1.6, 0.2),
        event(4, Kind::move, -3, 2400) };
    EXPECT_EQ(track.normalizedPosition(track.events[0]), QPointF(0.5, 0.5));
    EXPECT_EQ(track.normalizedPosition(track.events[1]), QPointF(0.5, 0.5));
    EXPECT_EQ(track.normalizedPosition(track.events[2]), QPointF(1.6 / 1800, 0.2 / 1200)); // x outside: pixels
    EXPECT_EQ(track.normalizedPosition(track.events[3]), QPointF(0, 1)); // clamped
    const auto sample = track.cursorSample(1.5, noHiding(), {}); // between the two
    ASSERT_TRUE(sample);
    EXPECT_DOUBLE_EQ(sample->x, 0.5);
    EXPECT_DOUBLE_EQ(sample->y, 0.5);
}

TEST(CursorSampling, clickFlashPeaksAtTheLookAheadAndFadesOverAFifthOfASecond)
{
    InteractionTrack track;
    appendMoves(track, 0, 3, 0.1, 0.0);
    track.events.insert(60, event(1.0, Kind::click, 0.7, 0.6));
    struct Case {
        double t;
        double flash;
    };
    for (const Case c : std::initializer_list<Case> { { 0.92, 1 }, { 1.02, 1 - 0.1 / 0.22 }, { 1.14, 0 }, { 1.5, 0 },
             { 0.905, 1 + 0.015 / 0.22 }, { 0.89, 0 } }) {
        SCOPED_TRACE(c.t);
        const auto sample = track.cursorSample(c.t, noHiding(), {});
        ASSERT_TRUE(sample);
        EXPECT_NEAR(sample->clickFlash, c.flash, 1e-9);
        const bool onClick = c.flash > 0.02;
        EXPECT_DOUBLE_EQ(sample->x, onClick ? 0.7 : 0.1);
        if (c.t < 1.13 && c.t > 0.895) {
            EXPECT_DOUBLE_EQ(sample->clickX, 0.7);
        }
    }
    EXPECT_NEAR(track.cursorSample(1.02, noHiding(), {})->clickFlash, 0.545, 0.001);
}

TEST(CursorSampling, interpolatesThePathLinearlyOrAlongACurveKeptNearTheSegment)
{
    InteractionTrack track;
    const double xs[] = { 0.1, 0.5, 0.2, 0.9, 0.3, 0.6 };
    const double ys[] = { 0.1, 0.9, 0.3, 0.8, 0.1, 0.5 };
    for (int i = 0; i < 6; ++i)
        track.events.append(event(i * 0.1, Kind::move, xs[i], ys[i]));
    for (double t : { 0.05, 0.13, 0.21, 0.29 }) {
        const double probe = t + 0.08;
        const int i = static_cast<int>(std::ceil(probe / 0.1 - 1e-12));
        const double u = (probe - (i - 1) * 0.1) / 0.1;
        const auto linear = track.cursorSample(t, noHiding(0), {});
        ASSERT_TRUE(linear);
        EXPECT_NEAR(linear->x, xs[i - 1] + (xs[i] - xs[i - 1]) * u, 1e-9) << t;
        EXPECT_NEAR(linear->y, ys[i - 1] + (ys[i] - ys[i - 1]) * u, 1e-9) << t;

        const auto smooth = track.cursorSample(t, noHiding(1), {});
        ASSERT_TRUE(smooth);
        EXPECT_GE(smooth->x, std::min(xs[i - 1], xs[i]) - 0.02 - 1e-12);
        EXPECT_LE(smooth->x, std::max(xs[i - 1], xs[i]) + 0.02 + 1e-12);
        EXPECT_GE(smooth->y, std::min(ys[i - 1], ys[i]) - 0.02 - 1e-12);
        EXPECT_LE(smooth->y, std::max(ys[i - 1], ys[i]) + 0.02 + 1e-12);
    }
}

TEST(CursorSampling, theFollowedPointIsSmoothedAtLeastAsAskedAndMayOvershoot)
{
    InteractionTrack track;
    track.events = { event(0, Kind::move, 0, 0.5), event(0.1, Kind::move, 1, 0.5), event(0.2, Kind::move, 1, 0.5),
        event(0.3, Kind::move, 0, 0.5) };
    // Halfway between the two points at x = 1 the curve bulges to 1.125.
    const auto follow = track.followFocusPosition(0.07, {}, 0, 1, false);
    ASSERT_TRUE(follow);
    EXPECT_NEAR(follow->x(), 1.125, 1e-9);
    EXPECT_NEAR(track.followFocusPosition(0.07, {}, 0, 0.5, false)->x(), 1.0625, 1e-9);
    EXPECT_NEAR(track.followFocusPosition(0.07, {}, 0, 1, true)->x(), 1.02, 1e-9);
    EXPECT_NEAR(track.cursorSample(0.07, noHiding(1), {})->x, 1.02, 1e-9);
    EXPECT_NEAR(track.cursorSample(0.07, noHiding(0), {})->x, 1, 1e-9);
}

TEST(CursorSampling, idleHidingFadesOutOverAFifthOfASecondAfterTheDelay)
{
    InteractionTrack track;
    appendMoves(track, 1.5, 2, 0.1, 0.02); // moving until 2.0
    appendMoves(track, 2, 6, 0.1 + 30 * 0.02, 0); // resting from 2.0
    CursorEnhancement settings = noHiding();
    settings.hideWhenInactive = true;
    settings.idleHideAfter = 0.1; // raised to 0.15
    struct Case {
        double t;
        double opacity;
    };
    for (const Case c : std::initializer_list<Case> {
             { 1.5, 1 }, { 2.1, 1 }, { 2.15, 1 }, { 2.25, 0.5 }, { 2.3, 0.25 }, { 2.35, 0 }, { 4, 0 } }) {
        SCOPED_TRACE(c.t);
        const auto sample = track.cursorSample(c.t, settings, {});
        ASSERT_TRUE(sample);
        EXPECT_NEAR(sample->opacity, c.opacity, 1e-6);
    }
}

TEST(CursorSampling, scrollHidingLastsForItsDelayAndIgnoresSmallScrolls)
{
    for (double delta : { 1.0, 0.3 }) {
        SCOPED_TRACE(delta);
        InteractionTrack track;
        appendMoves(track, 0, 0.5, 0.1, 0.02);
        appendMoves(track, 0.5, 6, 0.1 + 30 * 0.02, 0);
        InteractionEvent scroll = event(3.0, Kind::scroll, 0.7, 0.5);
        scroll.deltaY = -delta;
        track.events.insert(180, scroll);
        CursorEnhancement settings = noHiding();
        settings.hideOnScroll = true;
        settings.scrollHideAfter = 0.5;
        for (const auto& [t, hidden] : std::initializer_list<std::pair<double, bool>> {
                 { 2.9, false }, { 3.0, true }, { 3.45, true }, { 3.55, false } }) {
            const auto sample = track.cursorSample(t, settings, {});
            ASSERT_TRUE(sample);
            EXPECT_EQ(sample->opacity, hidden && delta >= 0.35 ? 0 : 1) << t;
        }
    }
}

TEST(CursorSampling, wakingFromALongRestFadesInAlongASmoothstep)
{
    InteractionTrack track;
    appendMoves(track, 0.9, 1.0, 0.1, 0.05);
    appendMoves(track, 1.0, 4.0, 0.3, 0); // rests at 0.3 from 1.0
    appendMoves(track, 4.0, 6.0, 0.8, 0); // arrives at 0.8 at 4.0 and rests there
    CursorEnhancement settings = noHiding();
    settings.hideWhenInactive = true;
    settings.idleHideAfter = 1.5;
    for (const auto& [t, opacity] : std::initializer_list<std::pair<double, double>> {
             { 3.9, 0 }, { 4.0, 0 }, { 4.055, 0.15625 }, { 4.11, 0.5 }, { 4.165, 0.84375 }, { 4.23, 1 } }) {
        const auto sample = track.cursorSample(t, settings, {});
        ASSERT_TRUE(sample);
        EXPECT_NEAR(sample->opacity, opacity, 1e-6) << t;
    }
}

TEST(CursorSampling, dragsShowTheClosedHandAndTextPointersDrawAsArrows)
{
    InteractionTrack track;
    InteractionEvent text = event(1.0, Kind::move, 0.2, 0.2);
    text.cursorKind = CursorKind::iBeam;
    InteractionEvent hand = event(1.5, Kind::move, 0.3, 0.2);
    hand.cursorKind = CursorKind::pointingHand;
    track.events = { text, hand, event(2.0, Kind::click, 0.3, 0.3), event(2.2, Kind::dragStart, 0.35, 0.3),
        event(2.5, Kind::drag, 0.4, 0.3), event(2.8, Kind::dragEnd, 0.45, 0.3), event(4.0, Kind::click, 0.5, 0.5),
        event(4.5, Kind::dragStart, 0.5, 0.6) };
    struct Case {
        double t;
        CursorKind kind;
    };
    for (const Case c : std::initializer_list<Case> { { 1.0, CursorKind::arrow }, { 1.45, CursorKind::pointingHand },
             { 1.95, CursorKind::closedHand }, // the click is followed by a drag within 0.28 s
             { 2.3, CursorKind::closedHand }, { 2.75, CursorKind::arrow }, // released
             { 3.95, CursorKind::arrow } }) { // a click whose drag starts 0.5 s later
        const auto sample = track.cursorSample(c.t, noHiding(), {});
        ASSERT_TRUE(sample) << c.t;
        EXPECT_EQ(sample->kind, c.kind) << c.t;
    }
}

TEST(CursorSampling, drawsTheCapturedSpriteOfTheAnchorOrTheLastPointerEvent)
{
    InteractionTrack track;
    track.cursorSprites = { { QStringLiteral("a"), QByteArray("png-a"), 0.25, 0.5 },
        { QStringLiteral("b"), QByteArray("png-b"), 0.1, 0.2 }, { QStringLiteral("a"), QByteArray("png-x"), 0, 0 } };
    InteractionEvent first = event(1, Kind::move, 0.1, 0.1);
    first.cursorSpriteID = QStringLiteral("a");
    InteractionEvent key = event(2, Kind::keyActivity, 0, 0);
    InteractionEvent second = event(3, Kind::move, 0.2, 0.1);
    second.cursorSpriteID = QStringLiteral("b");
    InteractionEvent unknown = event(4, Kind::move, 0.3, 0.1);
    unknown.cursorSpriteID = QStringLiteral("zz");
    track.events = { event(0.5, Kind::move, 0, 0), first, key, second, unknown };

    const auto none = track.cursorSample(0.5, noHiding(), {});
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->spritePNG);
    EXPECT_EQ(none->spriteHotSpotUnitX, 0.08);
    EXPECT_EQ(none->spriteHotSpotUnitY, 0.04);
    const auto ownSprite = track.cursorSample(2.5, noHiding(), {});
    EXPECT_EQ(ownSprite->spritePNG, QByteArray("png-a")); // the first entry of a repeated id
    EXPECT_EQ(ownSprite->spriteHotSpotUnitX, 0.25);
    const auto inherited = track.cursorSample(4, noHiding(), {}); // unknown id: the last known one
    EXPECT_EQ(inherited->spritePNG, QByteArray("png-b"));
    EXPECT_EQ(inherited->spriteHotSpotUnitY, 0.2);
}

TEST(CursorSampling, mapsTimesThroughTheMainScreenClipsAndSkipsCutClicks)
{
    InteractionTrack track;
    appendMoves(track, 0, 30, 0, 1.0 / 1800); // x = source seconds / 30
    track.events.insert(60 * 12, event(12, Kind::click, 0.9, 0.9)); // shown at timeline 2
    track.events.insert(60 * 5, event(5, Kind::click, 0.1, 0.9)); // cut out
    // Source 10..20 at timeline 0..10; source 25..30 at timeline 10..15.
    const QList<TimelineClip> clips = { test::numberedScreenClip(1, 0, 10, 10), test::numberedScreenClip(2, 10, 5, 25),
        test::timelineClip(3, TrackKind::music, 0, 30) };
    const auto sample = track.cursorSample(1, noHiding(), clips);
    ASSERT_TRUE(sample);
    EXPECT_NEAR(sample->x, 11.08 / 30, 1e-6);
    EXPECT_NEAR(track.cursorSample(11, noHiding(), clips)->x, 26.08 / 30, 1e-6);
    EXPECT_NEAR(track.cursorSample(1.98, noHiding(), clips)->clickFlash, 1 - 0.06 / 0.22, 1e-9);
    EXPECT_DOUBLE_EQ(track.cursorSample(1.98, noHiding(), clips)->x, 0.9);
    EXPECT_NEAR(track.cursorSample(4.95, noHiding(), {})->clickFlash, 1 - 0.03 / 0.22, 1e-9); // unmapped
    for (double t = 0; t < 15; t += 0.01) { // the click at source 5 never flashes on this timeline
        const auto mapped = track.cursorSample(t, noHiding(), clips);
        ASSERT_TRUE(mapped);
        EXPECT_FALSE(mapped->clickFlash > 0 && mapped->clickX < 0.5) << t;
    }
    const auto follow = track.followFocusPosition(1, clips, 0, 0, false);
    ASSERT_TRUE(follow);
    EXPECT_NEAR(follow->x(), 11.08 / 30, 1e-6);
}

// A random recording: pointer samples, clicks, drags, scrolls and keys, with rests and jumps.
InteractionTrack randomTrack(std::mt19937& random, int count)
{
    std::uniform_real_distribution<double> unit(0, 1);
    InteractionTrack track;
    track.captureWidth = 1600;
    track.captureHeight = 900;
    track.cursorSprites = { { QStringLiteral("s1"), QByteArray("one"), 0.1, 0.1 },
        { QStringLiteral("s2"), QByteArray("two"), 0.5, 0.5 } };
    double time = 0;
    double x = 0.5;
    double y = 0.5;
    for (int i = 0; i < count; ++i) {
        const double roll = unit(random);
        time += roll < 0.05 ? unit(random) * 2 : (roll < 0.1 ? 0 : 1.0 / 60);
        if (unit(random) < 0.3) {
            x = std::clamp(x + (unit(random) - 0.5) * 0.08, 0.0, 1.0);
            y = std::clamp(y + (unit(random) - 0.5) * 0.08, 0.0, 1.0);
        }
        const double pick = unit(random);
        Kind kind = Kind::move;
        if (pick < 0.03)
            kind = Kind::click;
        else if (pick < 0.04)
            kind = Kind::doubleClick;
        else if (pick < 0.06)
            kind = Kind::dragStart;
        else if (pick < 0.1)
            kind = Kind::drag;
        else if (pick < 0.11)
            kind = Kind::dragEnd;
        else if (pick < 0.14)
            kind = Kind::scroll;
        else if (pick < 0.17)
            kind = Kind::keyActivity;
        else if (pick < 0.18)
            kind = Kind::cursorShow;
        else if (pick < 0.19)
            kind = Kind::cursorHide;
        InteractionEvent e = unit(random) < 0.1 ? event(time, kind, x * 1600, y * 900) : event(time, kind, x, y);
        e.deltaY = kind == Kind::scroll ? unit(random) : 0;
        e.cursorKind = static_cast<CursorKind>(static_cast<int>(unit(random) * 9.99));
        if (unit(random) < 0.1)
            e.cursorSpriteID = unit(random) < 0.5 ? QStringLiteral("s1") : QStringLiteral("s2");
        track.events.append(e);
    }
    return track;
}

TEST(CursorSampling, binarySearchesAnswerExactlyAsWalkingTheEvents)
{
    std::mt19937 random(20261217);
    const QList<TimelineClip> noClips;
    // A cut and a piece shown out of order, at another speed.
    TimelineClip fast = test::numberedScreenClip(2, 6, 4, 2, 1.5);
    const QList<TimelineClip> edited
        = { test::numberedScreenClip(1, 0, 6, 8), fast, test::numberedScreenClip(3, 10, 10, 16) };
    int fading = 0;
    int flashing = 0;
    int dragging = 0;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const InteractionTrack track = randomTrack(random, 2500);
        const InteractionTrackIndex search(track, InteractionTrackIndex::Lookup::search);
        const InteractionTrackIndex scan(track, InteractionTrackIndex::Lookup::scan);
        ASSERT_EQ(search.lookup(), InteractionTrackIndex::Lookup::search);
        CursorEnhancement settings;
        settings.smoothing = round * 0.3;
        settings.hideWhenInactive = round != 1;
        settings.hideOnScroll = round != 2;
        settings.idleHideAfter = 0.1 + round * 0.3;
        settings.scrollHideAfter = 0.2 * round;
        const double end = track.events.last().time.seconds + 1;
        for (const QList<TimelineClip>* clips : { &noClips, &edited }) {
            for (double t = -0.5; t < end; t += 0.0373) {
                const auto fastSample = search.cursorSample(t, settings, *clips);
                ASSERT_EQ(fastSample, scan.cursorSample(t, settings, *clips)) << t;
                EXPECT_EQ(search.followFocusPosition(t, *clips, settings.smoothing, 0.65, round % 2 == 1),
                    scan.followFocusPosition(t, *clips, settings.smoothing, 0.65, round % 2 == 1))
                    << t;
                if (fastSample) {
                    fading += fastSample->opacity > 0 && fastSample->opacity < 1;
                    flashing += fastSample->clickFlash > 0;
                    dragging += fastSample->kind == CursorKind::closedHand;
                }
            }
        }
    }
    // The recordings reach the fades, the flashes and the drags.
    EXPECT_GT(fading, 20);
    EXPECT_GT(flashing, 100);
    EXPECT_GT(dragging, 100);
}

TEST(CursorSampling, longRecordingsWithTrimmedAndCutPartsAnswerAsWalking)
{
    // Long enough for the block tables to skip whole blocks of 64 and 4096 motions.
    std::mt19937 random(4096);
    const InteractionTrack track = randomTrack(random, 30000);
    const double length = track.events.last().time.seconds;
    const InteractionTrackIndex search(track, InteractionTrackIndex::Lookup::search);
    const InteractionTrackIndex scan(track, InteractionTrackIndex::Lookup::scan);
    const QList<TimelineClip> trimmedHead = { test::numberedScreenClip(1, 0, length / 4, length * 0.7) };
    const QList<TimelineClip> cuts = { test::numberedScreenClip(1, 0, length / 5, 0),
        test::numberedScreenClip(2, length / 5, length / 5, length * 0.45),
        test::numberedScreenClip(3, length * 0.4, length / 10, length * 0.25) };
    CursorEnhancement settings;
    settings.idleHideAfter = 0.2;
    for (const QList<TimelineClip>& clips : { trimmedHead, cuts }) {
        for (double t = 0; t < length / 2; t += length / 700) {
            ASSERT_EQ(search.cursorSample(t, settings, clips), scan.cursorSample(t, settings, clips)) << t;
            // Right after a motion, where the wake-up fade looks back over the cut parts.
            for (double after : { 0.01, 0.05, 0.15 }) {
                const double near = t + after;
                ASSERT_EQ(search.cursorSample(near, settings, clips), scan.cursorSample(near, settings, clips)) << near;
            }
        }
    }
}

TEST(CursorSampling, aTrackOutOfTimeOrderIsWalkedAsStored)
{
    InteractionTrack track;
    track.events = { event(1, Kind::move, 0.1, 0.1), event(3, Kind::move, 0.3, 0.3), event(2, Kind::move, 0.9, 0.9),
        event(4, Kind::click, 0.5, 0.5) };
    const InteractionTrackIndex index(track, InteractionTrackIndex::Lookup::search);
    EXPECT_EQ(index.lookup(), InteractionTrackIndex::Lookup::scan);
    // The last past event in stored order anchors the cursor: the one at 2 s, stored after 3 s.
    const auto sample = track.cursorSample(3.5, noHiding(), {});
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->clickX, 0.9);
    EXPECT_EQ(track.events[1].time.seconds, 3); // never sorted
}

TEST(CursorSampling, aChangedTrackIsNeverAnsweredFromTheCache)
{
    InteractionTrack track;
    track.events = { event(1, Kind::move, 0.2, 0.2), event(2, Kind::move, 0.4, 0.4) };
    EXPECT_DOUBLE_EQ(track.cursorSample(3, noHiding(), {})->x, 0.4);
    track.events[1].x = 0.6; // in place: the cached copy keeps the old list
    EXPECT_DOUBLE_EQ(track.cursorSample(3, noHiding(), {})->x, 0.6);
    InteractionTrack copy = track;
    copy.events.append(event(2.5, Kind::move, 0.8, 0.8));
    EXPECT_DOUBLE_EQ(copy.cursorSample(3, noHiding(), {})->x, 0.8);
    EXPECT_DOUBLE_EQ(track.cursorSample(3, noHiding(), {})->x, 0.6);
    copy.captureWidth = 10;
    copy.events[2].x = 5; // now pixels of a capture 10 wide
    EXPECT_DOUBLE_EQ(copy.cursorSample(3, noHiding(), {})->x, 0.5);
}

TEST(CursorSampling, anUnchangedTrackIsAnsweredFromTheCacheAndKeepsSharingItsLists)
{
    // A track with captured sprites, as every recording has: building the tables must not
    // detach the index's copy of the lists, or every frame builds them again.
    struct Case {
        const char* name;
        bool sprites;
        bool keys;
    };
    for (const Case& c :
        { Case { "plain", false, false }, Case { "sprites", true, false }, Case { "sprites and keys", true, true } }) {
        SCOPED_TRACE(c.name);
        InteractionTrack track;
        if (c.sprites)
            track.cursorSprites = { { QStringLiteral("a"), QByteArray("png-a"), 0.25, 0.5 } };
        for (int i = 0; i < 40; ++i) {
            InteractionEvent move
                = event(i * 0.1, c.keys && i % 5 == 0 ? Kind::keyActivity : Kind::move, 0.01 * i, 0.5);
            if (c.sprites)
                move.cursorSpriteID = QStringLiteral("a");
            if (move.kind == Kind::keyActivity)
                move.keyLabel = QStringLiteral("A");
            track.events.append(move);
        }
        const InteractionTrack copy = track; // what a render snapshot holds
        const std::shared_ptr<const InteractionTrackIndex> first = InteractionTrackIndex::of(track);
        EXPECT_EQ(first->track().cursorSprites.constData(), track.cursorSprites.constData());
        EXPECT_EQ(first->track().events.constData(), track.events.constData());
        EXPECT_EQ(InteractionTrackIndex::of(copy), first);
        EXPECT_EQ(InteractionTrackIndex::of(track), first);
    }
}

} // namespace
} // namespace velotrine
