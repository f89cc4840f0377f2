#include "Core/Export/ExportMotionSampling.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/Export/Vector/ExportTextRaster.h"
#include "Features/Export/Vector/VectorExportRange.h"
#include "Support/TestSupport.h"
#include "Support/VectorExportFixture.h"

#include <QImage>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace velotrine {
namespace {

using test::vectorFixtureBox;
using test::vectorFixtureClip;
using test::vectorFixtureId;

QString wordsOf(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    return text.trimmed();
}

LayerKeyframe keyAt(int n, double time, LayerTransform transform)
{
    LayerKeyframe key;
    key.id = vectorFixtureId(n);
    key.time = time;
    key.transform = transform;
    return key;
}

// A subtitle at the default transform whose 150 words run far past its two lines.
TimelineClip longSubtitle()
{
    TimelineClip clip = vectorFixtureClip(1, ClipKind::title, TrackKind::overlays, 0, 1, 1);
    clip.textStyle = TextClipStyle::subtitleDefault(wordsOf(150));
    clip.textStyle->fontName = test::testFontFamily();
    return clip;
}

struct TextCase {
    const char* name;
    std::function<QList<TimelineClip>()> clips; // the text is the first
};

const TextCase kTextCases[] = {
    { "a long highlighted subtitle", [] { return QList<TimelineClip> { longSubtitle() }; } },
    { "a karaoke caption cut with an ellipsis, stroked inside",
        [] {
            TimelineClip clip = longSubtitle();
            clip.kind = ClipKind::caption;
            clip.track = TrackKind::captions;
            clip.textStyle->wordEmphasis = TextClipStyle::WordEmphasis::karaoke;
            clip.textStyle->truncate = TextClipStyle::Truncate::ellipsis;
            clip.textStyle->strokeWidth = 3;
            clip.textStyle->strokeAlignment = ShapeClipStyle::StrokeAlignment::inside;
            clip.transform = vectorFixtureBox(0.5, 0.8, 0.7, 0.2);
            return QList<TimelineClip> { clip };
        } },
    { "one upper-case word at a time, underlined",
        [] {
            TimelineClip clip = longSubtitle();
            clip.textStyle->text = wordsOf(12);
            clip.textStyle->wordEmphasis = TextClipStyle::WordEmphasis::underline;
            clip.textStyle->textCase = TextClipStyle::TextCase::uppercase;
            clip.textStyle->maxWords = 1;
            return QList<TimelineClip> { clip };
        } },
    { "a title sliding in and fading out",
        [] {
            TimelineClip clip = vectorFixtureClip(1, ClipKind::title, TrackKind::overlays, 0.1, 0.8, 1);
            clip.textStyle = TextClipStyle::titleDefault(QStringLiteral("Sliding in"));
            clip.textStyle->fontName = test::testFontFamily();
            clip.textStyle->entrance = TextClipStyle::Motion::slideUp;
            clip.textStyle->exit = TextClipStyle::Motion::fade;
            clip.transform = vectorFixtureBox(0.5, 0.5, 0.6, 0.3);
            return QList<TimelineClip> { clip };
        } },
    { "a title moving there and back, turning and fading",
        [] {
            TimelineClip clip = vectorFixtureClip(1, ClipKind::title, TrackKind::overlays, 0, 1, 1);
            clip.textStyle = TextClipStyle::titleDefault(QStringLiteral("There and back"));
            clip.textStyle->fontName = test::testFontFamily();
            clip.textStyle->entrance = TextClipStyle::Motion::none;
            clip.textStyle->exit = TextClipStyle::Motion::none;
            clip.transform = vectorFixtureBox(0.3, 0.5, 0.4, 0.2);
            LayerTransform there = clip.transform;
            there.x = 0.7;
            there.rotation = 20;
            there.opacity = 0.5;
            clip.keyframes = { keyAt(40, 0, clip.transform), keyAt(41, 0.4, there), keyAt(42, 0.8, clip.transform) };
            return QList<TimelineClip> { clip };
        } },
    { "a karaoke title cut by a group moving over it",
        [] {
            TimelineClip group = vectorFixtureClip(2, ClipKind::group, TrackKind::overlays, 0, 1, 0);
            group.clipsToBounds = true;
            group.transform = vectorFixtureBox(0.4, 0.5, 0.5, 0.5);
            LayerTransform moved = group.transform;
            moved.x = 0.6;
            group.keyframes = { keyAt(50, 0, group.transform), keyAt(51, 1, moved) };
            TimelineClip clip = longSubtitle();
            clip.parentID = group.id;
            clip.textStyle->text = wordsOf(20);
            clip.textStyle->wordEmphasis = TextClipStyle::WordEmphasis::karaoke;
            return QList<TimelineClip> { clip, group };
        } },
};

struct Drawn {
    QList<double> times;
    ExportRenderSnapshot snapshot;
};

// The text's raster sample times over a 640 x 360 project of its clips.
Drawn drawnAtSamples(const QList<TimelineClip>& clips)
{
    VelotrineProject project = test::vectorFixtureEmptyProject(640, 360);
    project.timeline.clips = clips;
    const VectorExportRange range = VectorExportRange::of(project, std::nullopt);
    Drawn drawn { {}, vectorRenderSnapshot(project, QString(), range) };
    for (const ExportMotionSampling::PoseSample& sample :
        ExportMotionSampling::textRasterSamples(clips.first(), range.duration, range.start, 30))
        drawn.times.append(range.start + sample.timelineTime);
    return drawn;
}

// Every time's picture has the pixels of the text drawn at that very time, though the times
// that look alike share one.
TEST(ExportTextRaster, eachTimeShowsThePixelsOfItsOwnDrawing)
{
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.name);
        const QList<TimelineClip> clips = c.clips();
        const Drawn drawn = drawnAtSamples(clips);
        ASSERT_GT(drawn.times.size(), 2);
        const ExportTextRaster::PictureSeries series
            = ExportTextRaster::textPictures(clips.first().id, drawn.snapshot, 640, 360, drawn.times);
        ASSERT_EQ(series.pictureOf.size(), drawn.times.size());
        qsizetype numbered = 0; // pictures shown so far
        for (qsizetype i = 0; i < drawn.times.size(); ++i) {
            const qsizetype picture = series.pictureOf[i];
            ASSERT_GE(picture, 0);
            EXPECT_LE(picture, numbered) << "pictures are numbered by the first time that shows each";
            numbered = std::max(numbered, picture + 1);
            const std::optional<QImage> own
                = ExportTextRaster::rasterizeTextClip(clips.first().id, drawn.snapshot, 640, 360, drawn.times[i]);
            const std::optional<QImage> shared = series.draw(picture);
            ASSERT_TRUE(own && shared);
            EXPECT_TRUE(*own == *shared) << "time " << drawn.times[i] << " shows picture " << picture;
        }
        EXPECT_EQ(numbered, series.pictureCount) << "every picture is shown";
    }
}

// A subtitle of 150 words draws a picture for each word its two lines show highlighted and one
// for all the rest, not one for each of its hundreds of times.
TEST(ExportTextRaster, aLongSubtitleIsDrawnOncePerDistinctPicture)
{
    const TimelineClip clip = longSubtitle();
    const Drawn drawn = drawnAtSamples({ clip });
    const ExportTextRaster::PictureSeries series
        = ExportTextRaster::textPictures(clip.id, drawn.snapshot, 640, 360, drawn.times);
    QList<QImage> distinct;
    for (double time : drawn.times) {
        const QImage picture = *ExportTextRaster::rasterizeTextClip(clip.id, drawn.snapshot, 640, 360, time);
        if (!distinct.contains(picture))
            distinct.append(picture);
    }
    EXPECT_GE(drawn.times.size(), 300);
    EXPECT_LT(distinct.size(), 60) << "two lines show a few dozen of its words";
    EXPECT_EQ(series.pictureCount, distinct.size());
}

TEST(ExportTextRaster, aTextTheSnapshotDoesNotHoldHasNoPicture)
{
    const Drawn drawn = drawnAtSamples({ longSubtitle() });
    const ExportTextRaster::PictureSeries series
        = ExportTextRaster::textPictures(vectorFixtureId(9), drawn.snapshot, 640, 360, drawn.times);
    EXPECT_EQ(series.pictureCount, 0);
    EXPECT_EQ(series.pictureOf, QList<qsizetype>(drawn.times.size(), -1));
}

} // namespace
} // namespace velotrine
