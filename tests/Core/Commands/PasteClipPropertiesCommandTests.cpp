#include "Core/Commands/PasteClipPropertiesCommand.h"
#include "Core/Text/TextBoxFitting.h"
#include "Core/Utilities/JsonReader.h"

#include "EditHarness.h"

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::timelineClip;
using Channel = ClipPropertyChannels::Channel;

ClipPropertiesSnapshot snapshotWith(double speed = 1, double volume = 1)
{
    TimelineClip source = test::numberedScreenClip(90, 0, 1);
    source.speed = speed;
    source.volume = volume;
    source.transform = test::layerBox(0.2, 0.3, 0.4, 0.5);
    source.transform.opacity = 0.5;
    return ClipPropertiesSnapshot::of(source);
}

TimelineClip applied(const ClipPropertiesSnapshot& snapshot, int channels, TimelineClip clip)
{
    PasteClipPropertiesCommand::apply(snapshot, { channels }, clip, true, 1920, 1080);
    return clip;
}

TEST(ClipPropertyChannels, titlesAndJson)
{
    EXPECT_EQ(ClipPropertyChannels { 1 }.title(), QStringLiteral("Position"));
    EXPECT_EQ(ClipPropertyChannels { 16 }.title(), QStringLiteral("Mask & Corners"));
    EXPECT_EQ(ClipPropertyChannels { 63 }.title(), QStringLiteral("All Layout"));
    EXPECT_EQ(ClipPropertyChannels { 319 }.title(), QStringLiteral("Custom"));
    EXPECT_EQ(ClipPropertyChannels { 511 }.title(), QStringLiteral("All Properties"));
    ClipPropertiesSnapshot snapshot = snapshotWith();
    const QJsonObject json = snapshot.toJson();
    EXPECT_FALSE(json.contains(QStringLiteral("textStyle")));
    EXPECT_EQ(ClipPropertiesSnapshot::fromJson(JsonReader(json)), snapshot);
    snapshot.textStyle = TextClipStyle::titleDefault(QStringLiteral("T"));
    EXPECT_EQ(ClipPropertiesSnapshot::fromJson(JsonReader(snapshot.toJson())), snapshot);
}

TEST(PasteClipPropertiesCommand, speedVolumeAndLayout)
{
    TimelineClip ten = test::numberedScreenClip(1, 0, 10);
    LayerKeyframe key;
    key.id = clipId(601);
    key.time = 4;
    ten.keyframes = { key };
    const TimelineClip sped = applied(snapshotWith(2), Channel::speed, ten);
    EXPECT_EQ(sped.speed, 2);
    EXPECT_DOUBLE_EQ(sped.duration.seconds, 5);
    EXPECT_DOUBLE_EQ(sped.keyframes[0].time, 2);

    TimelineClip almost = test::numberedScreenClip(1, 0, 10, 0, 1.0005);
    EXPECT_DOUBLE_EQ(applied(snapshotWith(1), Channel::speed, almost).duration.seconds, 10);
    EXPECT_EQ(applied(snapshotWith(50), Channel::speed, ten).speed, 20);
    EXPECT_EQ(applied(snapshotWith(0.01), Channel::speed, ten).speed, 0.05);
    EXPECT_TRUE(applied(snapshotWith(1, 0), Channel::volume, ten).isMuted);

    const TimelineClip moved = applied(snapshotWith(3, 0), Channel::position, ten);
    EXPECT_EQ(moved.transform.x, 0.2);
    EXPECT_EQ(moved.transform.width, ten.transform.width);
    EXPECT_EQ(moved.speed, 1);
    EXPECT_EQ(moved.volume, 1);
}

TEST(PasteClipPropertiesCommand, textStyleKeepsTheTargetsWordsAndTimings)
{
    ClipPropertiesSnapshot snapshot = snapshotWith();
    TextClipStyle copied = TextClipStyle::subtitleDefault(QStringLiteral("copied words"));
    copied.fontSize = 90;
    copied.wordTimings = { CaptionWordTiming { 0, 5 } };
    copied.boxSizing = TextClipStyle::BoxSizing::autoHeight;
    snapshot.textStyle = copied;

    TimelineClip caption = timelineClip(1, TrackKind::captions, 0, 3, 0, ClipKind::caption);
    TextClipStyle own = TextClipStyle::subtitleDefault(QStringLiteral("my words"));
    own.wordTimings = { CaptionWordTiming { 0, 1 }, CaptionWordTiming { 1, 2 } };
    caption.textStyle = own;
    caption.transform = test::layerBox(0.5, 0.8, 0.6, 0.1);
    const TimelineClip styled = applied(snapshot, Channel::textStyle, caption);
    EXPECT_EQ(styled.textStyle->fontSize, 90);
    EXPECT_EQ(styled.textStyle->text, QStringLiteral("my words"));
    EXPECT_EQ(styled.textStyle->wordTimings, own.wordTimings);

    TimelineClip blank = caption;
    blank.textStyle->text = QStringLiteral("   ");
    EXPECT_EQ(applied(snapshot, Channel::textStyle, blank).textStyle->text, QStringLiteral("copied words"));
    EXPECT_FALSE(applied(snapshot, Channel::textStyle, test::numberedScreenClip(2, 0, 3)).textStyle.has_value());

    // Without a copied style the box is still refitted, unless it is fixed.
    TextClipStyle autoHeight = own;
    autoHeight.boxSizing = TextClipStyle::BoxSizing::autoHeight;
    TimelineClip refit = caption;
    refit.textStyle = autoHeight;
    refit.transform.height = 0.7;
    const TimelineClip refitted = applied(snapshotWith(), Channel::textStyle, refit);
    EXPECT_EQ(refitted.textStyle, autoHeight);
    EXPECT_EQ(refitted.transform, TextBoxFitting::fittedTransform(autoHeight, refit.transform, 1920, 1080, true));
    EXPECT_NE(refitted.transform.height, 0.7);
    TimelineClip fixed = refit;
    fixed.textStyle->boxSizing = TextClipStyle::BoxSizing::fixed;
    EXPECT_EQ(applied(snapshotWith(), Channel::textStyle, fixed).transform, fixed.transform);

    const TimelineClip placed = applied(snapshot, Channel::textStyle | Channel::position, caption);
    EXPECT_EQ(placed.transform.x, 0.2);
    EXPECT_EQ(placed.transform.y, 0.3);
}

TEST(PasteClipPropertiesCommand, pastesOntoTheClipsThatExist_andUndoRestoresTheLane)
{
    // Slowing the first music clip down lengthens it over the next one: the lane repair moves
    // that one, and the undo must put it back.
    const VelotrineProject project = test::projectWith({ timelineClip(1, TrackKind::music, 0, 4, 0, ClipKind::music),
        timelineClip(2, TrackKind::music, 5, 4, 0, ClipKind::music) });
    test::EditHarness harness(project);
    const auto command = std::make_shared<PasteClipPropertiesCommand>(snapshotWith(0.5),
        ClipPropertyChannels { Channel::speed }, QList<QUuid> { clipId(9), clipId(1) }, true, 1920, 1080);
    ASSERT_EQ(harness.perform(command), std::nullopt);
    EXPECT_DOUBLE_EQ(clipNamed(harness.timeline().clips, 1).duration.seconds, 8);
    EXPECT_EQ(command->previous().keys(), QList<QUuid> { clipId(1) });
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.timeline().clips, project.timeline.clips);

    EXPECT_EQ(harness.perform(std::make_shared<PasteClipPropertiesCommand>(
                  snapshotWith(), ClipPropertyChannels {}, QList<QUuid> { clipId(1) }, true, 1920, 1080)),
        QStringLiteral("Choose at least one property"));
    EXPECT_EQ(harness.perform(std::make_shared<PasteClipPropertiesCommand>(
                  snapshotWith(), ClipPropertyChannels { 63 }, QList<QUuid> { clipId(9) }, true, 1920, 1080)),
        QStringLiteral("No clips selected"));
}

} // namespace
} // namespace velotrine
