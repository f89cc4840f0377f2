#include "Features/Editor/Inspector/ClipInspectorValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

using namespace ClipInspectorValues;

TimelineClip valuesClip(TrackKind track, ClipKind kind, double speed = 1, double volume = 1)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = track;
    clip.kind = kind;
    clip.speed = speed;
    clip.volume = volume;
    return clip;
}

TEST(ClipInspectorValues, batchClassesFollowTrackAndKind)
{
    struct Case {
        const char* name;
        TimelineClip clip;
        bool speedable;
        bool audio;
    };
    const Case cases[] = {
        { "camera", valuesClip(TrackKind::camera, ClipKind::cameraVideo), true, false },
        { "b-roll on its track", valuesClip(TrackKind::broll, ClipKind::broll), true, true },
        { "b-roll kind on the overlays", valuesClip(TrackKind::overlays, ClipKind::broll), false, true },
        { "screen", valuesClip(TrackKind::screen, ClipKind::screenVideo), true, true },
        { "caption", valuesClip(TrackKind::captions, ClipKind::caption), false, false },
        { "image", valuesClip(TrackKind::images, ClipKind::image), false, false },
        { "music", valuesClip(TrackKind::music, ClipKind::music), true, true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(speedable({ c.clip }).size() == 1, c.speedable) << c.name;
        EXPECT_EQ(audioClips({ c.clip }).size() == 1, c.audio) << c.name;
    }
}

TEST(ClipInspectorValues, sharedValuesAndTheirMeans)
{
    const auto screens = [](double a, double b) {
        return QList<TimelineClip> { valuesClip(TrackKind::screen, ClipKind::screenVideo, a),
            valuesClip(TrackKind::screen, ClipKind::screenVideo, b) };
    };
    EXPECT_EQ(sharedSpeed(screens(1.0, 1.02)), 1.0);
    EXPECT_DOUBLE_EQ(batchSpeedValue(screens(1.0, 1.02)), 1.0);
    EXPECT_EQ(sharedSpeed(screens(1.0, 1.03)), std::nullopt) << "0.03 apart is no longer shared";
    EXPECT_EQ(sharedSpeed(screens(1.0, 2.0)), std::nullopt);
    EXPECT_DOUBLE_EQ(batchSpeedValue(screens(1.0, 2.0)), 1.5);
    EXPECT_EQ(sharedSpeed({}), std::nullopt);

    const auto musics = [](double a, double b) {
        return QList<TimelineClip> { valuesClip(TrackKind::music, ClipKind::music, 1, a),
            valuesClip(TrackKind::music, ClipKind::music, 1, b) };
    };
    EXPECT_EQ(sharedVolume(musics(0.5, 0.51)), 0.5);
    EXPECT_EQ(sharedVolume(musics(0.5, 0.53)), std::nullopt);
    EXPECT_NEAR(batchVolumeValue(musics(0.5, 0.53)), 0.515, 1e-12);
    QList<TimelineClip> muted = musics(0.5, 0.5);
    muted[1].isMuted = true;
    EXPECT_EQ(sharedVolume(muted), 0.5) << "the muted flag is not looked at";

    QList<TimelineClip> pitches = screens(1, 1);
    EXPECT_EQ(sharedChangesPitch(pitches), true);
    pitches[1].changesPitch = false;
    EXPECT_EQ(sharedChangesPitch(pitches), std::nullopt);
    EXPECT_EQ(sharedChangesPitch({}), std::nullopt);
}

TEST(ClipInspectorValues, chipTintFollowsTheSpeed)
{
    const QList<double> chips { 0.5, 1.0, 1.5, 2.0, 4.0 };
    struct Case {
        std::optional<double> speed;
        QList<double> tinted;
    };
    const Case cases[] = {
        { 1.02, { 1.0 } },
        { 1.03, {} },
        { 0.97, {} },
        { 1.5, { 1.5 } },
        { std::nullopt, {} },
    };
    for (const Case& c : cases) {
        QList<double> tinted;
        for (double chip : chips)
            if (speedChipTinted(c.speed, chip))
                tinted.append(chip);
        EXPECT_EQ(tinted, c.tinted) << c.speed.value_or(-1);
    }
}

TEST(ClipInspectorValues, textChildrenOrderNamesAndTexts)
{
    TimelineClip low = valuesClip(TrackKind::overlays, ClipKind::caption);
    low.layerIndex = 1;
    TimelineClip high = valuesClip(TrackKind::overlays, ClipKind::title);
    high.layerIndex = 3;
    TimelineClip styledShape = valuesClip(TrackKind::overlays, ClipKind::shape);
    styledShape.layerIndex = 1;
    styledShape.textStyle = TextClipStyle();
    styledShape.textStyle->text = QStringLiteral("Inside the shape");
    styledShape.label = QStringLiteral("A label that loses");
    TimelineClip plainShape = valuesClip(TrackKind::overlays, ClipKind::shape);
    plainShape.layerIndex = 5;

    const QList<TimelineClip> texts = textChildren({ low, plainShape, high, styledShape });
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0].id, high.id) << "highest layer first";
    EXPECT_EQ(texts[1].id, low.id) << "equal layers keep their order";
    EXPECT_EQ(texts[2].id, styledShape.id);

    EXPECT_EQ(childName(low), QStringLiteral("Caption"));
    EXPECT_EQ(childName(high), QStringLiteral("Title"));
    TimelineClip unnamedShape = styledShape;
    unnamedShape.label.reset();
    EXPECT_EQ(childName(unnamedShape), QStringLiteral("Title"));
    EXPECT_EQ(childName(styledShape), QStringLiteral("A label that loses"));
    EXPECT_EQ(childText(styledShape), QStringLiteral("Inside the shape")) << "the style's text wins";
    TimelineClip labelledTitle = high;
    labelledTitle.label = QStringLiteral("Only a label");
    EXPECT_EQ(childText(labelledTitle), QStringLiteral("Only a label"));
    EXPECT_EQ(childText(high), QString());

    EXPECT_EQ(textInsideHeading(1), QStringLiteral("Text inside"));
    EXPECT_EQ(textInsideHeading(2), QStringLiteral("Text inside · 2"));
}

TEST(ClipInspectorValues, compoundMaskVolumeAndDurationRules)
{
    TimelineClip compound = valuesClip(TrackKind::overlays, ClipKind::group);
    EXPECT_EQ(compoundName(compound), QStringLiteral("Compound"));
    compound.label = QString();
    EXPECT_EQ(compoundName(compound), QString()) << "an empty label stays empty";

    compound.clipsToBounds = false;
    const TimelineClip masked = withShapeMask(compound, true);
    EXPECT_TRUE(masked.isMaskGroup);
    EXPECT_TRUE(masked.clipsToBounds);
    const TimelineClip released = withShapeMask(masked, false);
    EXPECT_FALSE(released.isMaskGroup);
    EXPECT_TRUE(released.clipsToBounds);

    TimelineClip music = valuesClip(TrackKind::music, ClipKind::music, 1, 0.8);
    music.isMuted = true;
    EXPECT_DOUBLE_EQ(shownVolume(music), 0);
    EXPECT_TRUE(withVolume(music, 0.0001).isMuted);
    EXPECT_FALSE(withVolume(music, 0.0002).isMuted);
    EXPECT_DOUBLE_EQ(withVolume(music, 0.0002).volume, 0.0002);

    EXPECT_DOUBLE_EQ(clampedTransitionDuration(0.05), 0.12);
    EXPECT_DOUBLE_EQ(clampedTransitionDuration(5), 2.0);
    EXPECT_DOUBLE_EQ(clampedTransitionDuration(0.5), 0.5);
    EXPECT_DOUBLE_EQ(clampedTransitionDuration(std::nan("")), 0.12);
}

} // namespace
} // namespace velotrine
