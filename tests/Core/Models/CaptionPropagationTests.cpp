#include "Core/Models/TimelineClip.h"

#include "Support/TestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

constexpr double kWidth = 1920;
constexpr double kHeight = 1080;

TimelineClip captionClip(const QString& text, double start)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = ClipKind::caption;
    clip.track = TrackKind::captions;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(3);
    clip.textStyle = TextClipStyle::subtitleDefault(text);
    clip.textStyle->fontName = test::testFontFamily();
    clip.textStyle->wordTimings = TextClipStyle::evenWordTimings(text, 3);
    clip.transform.x = 0.5;
    clip.transform.y = 0.85;
    clip.transform.width = 0.3;
    clip.transform.height = 0.1;
    return clip;
}

TimelineClip editedCaption()
{
    TimelineClip edited = captionClip(QStringLiteral("Edited words"), 0);
    edited.textStyle->bold = true;
    edited.textStyle->weight = TextClipStyle::Weight::bold;
    edited.textStyle->colorHex = QStringLiteral("#FFFF00");
    edited.textStyle->maxWords = 1;
    edited.transform.y = 0.8;
    return edited;
}

TEST(CaptionPropagation, spreadsTheLookAndKeepsEachCaptionsWordsAndFit)
{
    const TimelineClip edited = editedCaption();
    const TimelineClip shortOne = captionClip(QStringLiteral("Hi"), 3);
    const TimelineClip longOne = captionClip(
        QStringLiteral("A much longer caption that has to wrap over several lines in this narrow box"), 6);
    const QList<TimelineClip> result
        = TimelineClip::captionsPropagatingEdit(edited, { shortOne, edited, longOne }, kWidth, kHeight);

    ASSERT_EQ(result.size(), 3);
    EXPECT_EQ(result[1], edited) << "the edited caption is returned as it is";
    for (int i : { 0, 2 }) {
        const TimelineClip& source = i == 0 ? shortOne : longOne;
        SCOPED_TRACE(i);
        ASSERT_TRUE(result[i].textStyle.has_value());
        const TextClipStyle& style = *result[i].textStyle;
        EXPECT_EQ(result[i].id, source.id);
        EXPECT_EQ(result[i].start, source.start);
        EXPECT_EQ(style.colorHex, QStringLiteral("#FFFF00"));
        EXPECT_TRUE(style.bold);
        EXPECT_EQ(style.text, source.textStyle->text);
        EXPECT_EQ(style.wordTimings, source.textStyle->wordTimings);
        EXPECT_EQ(style.spokenWord.opacity, 0) << "the word-role rule of the edited packing";
        EXPECT_EQ(result[i].transform.width, edited.transform.width) << "auto height keeps the width";
        EXPECT_EQ(result[i].transform.y, edited.transform.y) << "a middle-anchored box keeps its centre";
    }
    // Two lines (the packing allows two) against one.
    EXPECT_GT(result[2].transform.height, 1.3 * result[0].transform.height) << "each box fits its own text";
}

TEST(CaptionPropagation, leavesOutGroupedCaptionsAndOtherClips)
{
    const TimelineClip edited = editedCaption();
    TimelineClip grouped = captionClip(QStringLiteral("inside"), 4);
    grouped.parentID = QUuid::createUuid();
    TimelineClip title = captionClip(QStringLiteral("a title"), 5);
    title.kind = ClipKind::title;
    EXPECT_TRUE(TimelineClip::captionsPropagatingEdit(edited, { grouped, title }, kWidth, kHeight).isEmpty());
}

TEST(CaptionPropagation, unstyledCaptionGetsTheSubtitleTextAndPathBindingIsKept)
{
    const TimelineClip edited = editedCaption();
    TimelineClip bare = captionClip(QStringLiteral("x"), 4);
    bare.textStyle.reset();
    TimelineClip onPath = captionClip(QStringLiteral("along a path"), 8);
    onPath.textStyle->pathClipID = QUuid::createUuid();
    onPath.textStyle->pathOffset = 0.3;
    const auto result = TimelineClip::captionsPropagatingEdit(edited, { bare, onPath }, kWidth, kHeight);
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result[0].textStyle->text, QStringLiteral("Subtitle"));
    EXPECT_TRUE(result[0].textStyle->wordTimings.isEmpty());
    EXPECT_EQ(result[1].textStyle->pathClipID, onPath.textStyle->pathClipID);
    EXPECT_EQ(result[1].textStyle->pathOffset, 0.3);

    TimelineClip unstyledEdit = edited;
    unstyledEdit.textStyle.reset();
    const auto plain = TimelineClip::captionsPropagatingEdit(unstyledEdit, { onPath }, kWidth, kHeight);
    ASSERT_EQ(plain.size(), 1);
    EXPECT_FALSE(plain[0].textStyle.has_value());
    EXPECT_EQ(plain[0].transform, unstyledEdit.transform);
}

} // namespace
} // namespace velotrine
