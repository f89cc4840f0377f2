#include "Core/Commands/ApplyCaptionClipsCommand.h"
#include "Core/Commands/DeleteInteractionEventsCommand.h"
#include "Core/Commands/SetTranscriptPathCommand.h"
#include "Core/Text/TextBoxFitting.h"

#include "EditHarness.h"

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::timelineClip;

TimelineClip caption(int n, double start, std::int64_t lane, std::optional<TextClipStyle> style = std::nullopt)
{
    TimelineClip clip = timelineClip(n, TrackKind::captions, start, 2, lane, ClipKind::caption);
    clip.textStyle = std::move(style);
    clip.transform = test::layerBox(0.5, 0.85, 0.6, 0.1);
    return clip;
}

TextClipStyle fixedStyle(const QString& text)
{
    TextClipStyle style = TextClipStyle::subtitleDefault(text);
    style.boxSizing = TextClipStyle::BoxSizing::fixed;
    return style;
}

std::shared_ptr<ApplyCaptionClipsCommand> applying(
    QList<TimelineClip> clips, CaptionApplyMode mode, bool inherit = false)
{
    return std::make_shared<ApplyCaptionClipsCommand>(std::move(clips), inherit, mode);
}

TEST(ApplyCaptionClipsCommand, replacesTopLevelCaptions_orStacksAboveThem)
{
    TimelineClip group = timelineClip(20, TrackKind::captions, 0, 20, 5, ClipKind::group);
    TimelineClip grouped = caption(21, 1, 0, fixedStyle("kept"));
    grouped.parentID = group.id;
    const VelotrineProject project = test::projectWith({ caption(1, 0, 0, fixedStyle("a")),
        caption(2, 4, 2, fixedStyle("b")), group, grouped, test::numberedScreenClip(3, 0, 20) });
    const QList<TimelineClip> fresh { caption(10, 8, 0, fixedStyle("x")), caption(11, 12, 1, fixedStyle("y")) };

    test::EditHarness replace(project);
    ASSERT_EQ(replace.perform(applying(fresh, CaptionApplyMode::replaceExisting)), std::nullopt);
    EXPECT_FALSE(CommandSupport::findClip(replace.timeline().clips, clipId(1)));
    EXPECT_FALSE(CommandSupport::findClip(replace.timeline().clips, clipId(2)));
    EXPECT_TRUE(CommandSupport::findClip(replace.timeline().clips, clipId(21)));
    EXPECT_EQ(clipNamed(replace.timeline().clips, 10).transform, fresh[0].transform) << "a fixed box stays";
    ASSERT_EQ(replace.undo(), std::nullopt);
    EXPECT_EQ(replace.timeline().clips, project.timeline.clips);

    // The lane as the command chose it, before the lane repair renumbers the lanes.
    VelotrineProject above = project;
    applying(fresh, CaptionApplyMode::addAbove)->execute(above);
    EXPECT_EQ(clipNamed(above.timeline.clips, 10).layerIndex, 3);
    EXPECT_EQ(clipNamed(above.timeline.clips, 11).layerIndex, 3);

    test::EditHarness empty(test::projectWith({ test::numberedScreenClip(3, 0, 20) }));
    ASSERT_EQ(empty.perform(applying(fresh, CaptionApplyMode::addAbove)), std::nullopt);
    EXPECT_EQ(clipNamed(empty.timeline().clips, 11).layerIndex, 0);
    ASSERT_EQ(empty.undo(), std::nullopt);
    EXPECT_EQ(empty.timeline().clips.size(), 1);
    EXPECT_EQ(empty.perform(applying({}, CaptionApplyMode::addAbove)), QStringLiteral("No captions to apply"));
}

TEST(ApplyCaptionClipsCommand, inheritsTheFirstCaptionsLook)
{
    TextClipStyle look = fixedStyle("old words");
    look.fontSize = 77;
    look.maxWords = 1;
    look.spokenWord.opacity = 1;
    TimelineClip first = caption(1, 0, 0, look);
    first.transform = test::layerBox(0.4, 0.2, 0.5, 0.1);
    TextClipStyle own = fixedStyle("new words");
    own.wordTimings = { CaptionWordTiming { 0, 0.5 }, CaptionWordTiming { 0.5, 1 } };
    test::EditHarness harness(test::projectWith({ first, caption(2, 3, 0) }));
    ASSERT_EQ(
        harness.perform(applying({ caption(10, 8, 0, own), caption(11, 12, 0) }, CaptionApplyMode::addAbove, true)),
        std::nullopt);
    const TimelineClip& styled = clipNamed(harness.timeline().clips, 10);
    EXPECT_EQ(styled.textStyle->fontSize, 77);
    EXPECT_EQ(styled.textStyle->text, QStringLiteral("new words"));
    EXPECT_EQ(styled.textStyle->wordTimings, own.wordTimings);
    EXPECT_EQ(styled.textStyle->spokenWord.opacity, 0);
    EXPECT_EQ(styled.textStyle->upcomingWord.opacity, 0);
    EXPECT_EQ(styled.transform, first.transform);
    const TimelineClip& bare = clipNamed(harness.timeline().clips, 11);
    EXPECT_EQ(bare.textStyle->text, QStringLiteral("Subtitle"));
    EXPECT_TRUE(bare.textStyle->wordTimings.isEmpty());

    // A first caption without a style: the new clips keep their own and take its place.
    test::EditHarness plain(test::projectWith({ caption(1, 0, 0) }));
    ASSERT_EQ(plain.perform(applying({ caption(10, 8, 0, own) }, CaptionApplyMode::addAbove, true)), std::nullopt);
    EXPECT_EQ(clipNamed(plain.timeline().clips, 10).textStyle, own);
    EXPECT_EQ(clipNamed(plain.timeline().clips, 10).transform, caption(1, 0, 0).transform);
}

// The measure of an unconstrained box stops at 92 % of the canvas, so only the lower bound of
// the 0.08 ... 1.5 clamp can be reached.
TEST(ApplyCaptionClipsCommand, anAutoWidthBoxTakesItsMeasure_clampedToTheCanvas)
{
    TextClipStyle narrow = TextClipStyle::subtitleDefault(QStringLiteral("."));
    narrow.boxSizing = TextClipStyle::BoxSizing::autoWidth;
    narrow.fontSize = 10;
    ASSERT_LT(TextBoxFitting::fittedNormalizedBox(narrow, 1920, 1080).width, 0.08)
        << "the fixture must measure narrower";
    narrow.alignment = TextClipStyle::Alignment::left;
    const LayerTransform fitted
        = ApplyCaptionClipsCommand::fittedBox(narrow, test::layerBox(0.5, 0.5, 0.5, 0.1), 1920, 1080);
    EXPECT_DOUBLE_EQ(fitted.width, 0.08);
    EXPECT_NEAR(fitted.x - fitted.width / 2, 0.25, 1e-9) << "the left edge stays";
    EXPECT_GE(fitted.height, 0.05);
    EXPECT_EQ(fitted, TextBoxFitting::clampTransformToCanvas(narrow, fitted, 1920, 1080));
}

TEST(DeleteInteractionEventsCommand, undoPutsTheEventsBackInTimeOrder)
{
    VelotrineProject project = test::projectWith({});
    for (int n : { 1, 3, 2 }) {
        InteractionEvent event;
        event.id = clipId(900 + n);
        event.time = MediaTime(n);
        event.kind = InteractionEventKind::keyActivity;
        project.interactions.events.append(event);
    }
    test::EditHarness harness(project);
    ASSERT_EQ(
        harness.perform(std::make_shared<DeleteInteractionEventsCommand>(QList<QUuid> { clipId(901), clipId(903) })),
        std::nullopt);
    ASSERT_EQ(harness.project().interactions.events.size(), 1);
    ASSERT_EQ(harness.undo(), std::nullopt);
    QList<double> times;
    for (const InteractionEvent& event : harness.project().interactions.events)
        times.append(event.time.seconds);
    EXPECT_EQ(times, (QList<double> { 1, 2, 3 }));
    EXPECT_EQ(harness.perform(std::make_shared<DeleteInteractionEventsCommand>(QList<QUuid> { clipId(7) })),
        QStringLiteral("No interaction events to delete"));
}

TEST(SetTranscriptPathCommand, theSamePathStillRecordsThePrevious)
{
    VelotrineProject project = test::projectWith({});
    project.transcriptRelativePath = QStringLiteral("Transcripts/a.json");
    test::EditHarness harness(project);
    const auto same = std::make_shared<SetTranscriptPathCommand>(QStringLiteral("Transcripts/a.json"));
    ASSERT_EQ(harness.perform(same), std::nullopt);
    EXPECT_EQ(same->previous(), QStringLiteral("Transcripts/a.json"));
    ASSERT_EQ(harness.perform(std::make_shared<SetTranscriptPathCommand>(QStringLiteral("Transcripts/b.json"))),
        std::nullopt);
    ASSERT_EQ(harness.undo(), std::nullopt);
    EXPECT_EQ(harness.project().transcriptRelativePath, QStringLiteral("Transcripts/a.json"));
}

} // namespace
} // namespace velotrine
