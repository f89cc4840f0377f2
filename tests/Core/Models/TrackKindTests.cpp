#include "Core/Models/ClipKind.h"
#include "Core/Models/TrackKind.h"

#include "ModelTestSupport.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace velotrine {
namespace {

TEST(TimelineLane, idJoinsTheTrackNameAndTheLayerIndex)
{
    EXPECT_EQ(TimelineLane({ TrackKind::captions, 2 }).id(), QStringLiteral("captions#2"));
    EXPECT_EQ(TimelineLane({ TrackKind::screen, 0 }).id(), QStringLiteral("screen#0"));
    EXPECT_EQ(TimelineLane({ TrackKind::overlays, -1 }).id(), QStringLiteral("overlays#-1"));
    EXPECT_TRUE(TimelineLane({ TrackKind::soundEffects, 3 }).id().startsWith(laneIdPrefix(TrackKind::soundEffects)));
    EXPECT_FALSE(TimelineLane({ TrackKind::systemAudio, 1 }).id().startsWith(laneIdPrefix(TrackKind::screen)));
}

TEST(TimelineLane, clipsOnSingleLaneTracksAndNegativeLayersLieInLaneZero)
{
    EXPECT_EQ(TimelineLane::of(TrackKind::camera, 3), (TimelineLane { TrackKind::camera, 0 }));
    EXPECT_EQ(TimelineLane::of(TrackKind::images, -2), (TimelineLane { TrackKind::images, 0 }));
    EXPECT_EQ(TimelineLane::of(TrackKind::images, 4), (TimelineLane { TrackKind::images, 4 }));
    EXPECT_EQ(TimelineLane::of(TrackKind::markers, 7), (TimelineLane { TrackKind::markers, 0 }));
    QSet<TimelineLane> lanes { { TrackKind::images, 4 }, TimelineLane::of(TrackKind::images, 4) };
    EXPECT_EQ(lanes.size(), 1);
}

TEST(TrackKind, fixedListsHoldEveryTrackInTheirOrder)
{
    const auto display = displayOrder();
    const auto stack = defaultVisualStackOrder();
    ASSERT_EQ(display.size(), 16u);
    EXPECT_EQ(QSet<TrackKind>(display.begin(), display.end()).size(), 16);
    ASSERT_EQ(stack.size(), 7u);
    EXPECT_TRUE(std::equal(stack.begin(), stack.end(), display.begin()));
    EXPECT_EQ(stack.front(), TrackKind::captions);
    EXPECT_EQ(stack.back(), TrackKind::screen);
    EXPECT_EQ(display.back(), TrackKind::soundEffects);
    int multiLane = 0;
    for (TrackKind track : allTrackKinds()) {
        EXPECT_EQ(participatesInVisualStack(track), std::find(stack.begin(), stack.end(), track) != stack.end());
        multiLane += supportsMultipleLanes(track) ? 1 : 0;
    }
    EXPECT_EQ(multiLane, 10);
    EXPECT_FALSE(supportsMultipleLanes(TrackKind::camera));
    EXPECT_TRUE(supportsMultipleLanes(TrackKind::broll));
    const QSet<TrackKind> sound { TrackKind::microphone, TrackKind::systemAudio, TrackKind::interactionSounds,
        TrackKind::music, TrackKind::soundEffects };
    for (TrackKind track : allTrackKinds())
        EXPECT_EQ(isAudioTrack(track), sound.contains(track)) << displayName(track).toStdString();
    EXPECT_EQ(displayName(TrackKind::screen), QStringLiteral("Main"));
    EXPECT_EQ(displayName(TrackKind::cameraLayout), QStringLiteral("Cam Layout"));
}

TEST(TrackKind, storedNamesAreTheCaseNamesExactly)
{
    const JsonReader reader(
        test::jsonObject(R"({"a":"broll","b":"Screen","c":"B-roll","d":7,"e":"freezeFrame","f":"FreezeFrame"})"));
    EXPECT_EQ(reader.requireEnum<TrackKind>("a"), TrackKind::broll);
    EXPECT_EQ(reader.requireEnum<ClipKind>("e"), ClipKind::freezeFrame);
    for (const char* key : { "b", "c" }) {
        try {
            reader.requireEnum<TrackKind>(key);
            ADD_FAILURE() << key << " read as a track";
        } catch (const JsonError& error) {
            EXPECT_EQ(error.kind(), JsonError::Kind::dataCorrupted);
        }
    }
    try {
        reader.requireEnum<TrackKind>("d");
        ADD_FAILURE() << "a number read as a track";
    } catch (const JsonError& error) {
        EXPECT_EQ(error.kind(), JsonError::Kind::typeMismatch);
    }
    EXPECT_THROW(reader.requireEnum<ClipKind>("f"), JsonError);
    for (TrackKind track : allTrackKinds())
        EXPECT_EQ(enumFromName<TrackKind>(enumName(track)), track);
    EXPECT_EQ(enumCases<ClipKind>().size(), 17u);
}

// A trait of a kind table and the members it names, written out apart from the table.
template <typename Kind> struct KindTrait {
    const char* name;
    bool (*holds)(Kind);
    QSet<Kind> members;
};

template <typename Kind> void expectEachTraitHoldsForExactlyItsMembers(std::initializer_list<KindTrait<Kind>> traits)
{
    for (const KindTrait<Kind>& trait : traits)
        for (const EnumCase<Kind>& c : enumCases<Kind>())
            EXPECT_EQ(trait.holds(c.value), trait.members.contains(c.value)) << trait.name << " " << c.name;
}

TEST(TrackKind, eachTraitHoldsForExactlyItsTracks)
{
    using T = TrackKind;
    expectEachTraitHoldsForExactlyItsMembers<TrackKind>({
        { "sound", isAudioTrack, { T::microphone, T::systemAudio, T::interactionSounds, T::music, T::soundEffects } },
        { "visual", isVisualTrack, { T::screen, T::camera, T::broll, T::images, T::overlays, T::captions } },
        { "recorded", isRecordedTrack, { T::screen, T::camera, T::microphone, T::systemAudio, T::interactionSounds } },
        { "companion", isCaptureCompanionTrack, { T::camera, T::microphone, T::systemAudio, T::interactionSounds } },
        { "timed media", isTimedMediaTrack,
            { T::screen, T::camera, T::microphone, T::systemAudio, T::interactionSounds, T::music, T::soundEffects,
                T::broll } },
        { "utility", isUtilityTrack, { T::keyDisplay, T::zoomPan, T::markers } },
        { "lane-timed", [](TrackKind t) { return laneFamily(t) == TrackLaneFamily::laneTimed; },
            { T::screen, T::images, T::overlays, T::captions } },
        { "stacked", [](TrackKind t) { return laneFamily(t) == TrackLaneFamily::stacked; },
            { T::microphone, T::systemAudio, T::interactionSounds, T::music, T::soundEffects, T::broll } },
    });
}

TEST(ClipKind, eachTraitHoldsForExactlyItsKinds)
{
    using K = ClipKind;
    expectEachTraitHoldsForExactlyItsMembers<ClipKind>({
        { "visual", isVisualKind,
            { K::screenVideo, K::cameraVideo, K::image, K::broll, K::overlay, K::caption, K::title, K::freezeFrame,
                K::shape, K::path, K::group } },
        { "movie", isMovieKind, { K::screenVideo, K::cameraVideo, K::broll } },
        { "freezable", isFreezableKind, { K::screenVideo, K::cameraVideo, K::broll, K::freezeFrame } },
        { "media picture", isMediaPictureKind,
            { K::screenVideo, K::cameraVideo, K::image, K::broll, K::overlay, K::freezeFrame } },
        { "compact graphic", isCompactGraphicKind, { K::caption, K::title, K::shape, K::path } },
    });
    EXPECT_EQ(displayName(ClipKind::title), QStringLiteral("Text"));
    EXPECT_EQ(displayName(ClipKind::broll), QStringLiteral("B-Roll"));
}

} // namespace
} // namespace velotrine
