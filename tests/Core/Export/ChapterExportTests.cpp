#include "Core/Export/ChapterExport.h"
#include "Core/Utilities/VelotrineError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TimelineMarker marker(double time, QString label, std::optional<double> end = std::nullopt,
    TimelineMarker::Kind kind = TimelineMarker::Kind::chapter)
{
    TimelineMarker m;
    m.id = QUuid::createUuid();
    m.time = MediaTime(time);
    m.label = std::move(label);
    if (end)
        m.endTime = MediaTime(*end);
    m.kind = kind;
    return m;
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(ChapterExport, webVTT_ofIntroAndSetup_isTheGoldenText)
{
    const QList<TimelineMarker> markers { marker(12.5, "Setup"), marker(0, "Intro") };
    EXPECT_EQ(ChapterExport::webVTT(markers, 30),
        "WEBVTT\n\n"
        "1\n00:00:00.000 --> 00:00:12.500\nIntro\n\n"
        "2\n00:00:12.500 --> 00:00:30.000\nSetup\n\n");
    EXPECT_EQ(ChapterExport::youtubeDescription(markers, 30), "Chapters\n0:00 Intro\n0:12 Setup");
}

TEST(ChapterExport, vttTimestamp_roundsToMillisecondsHalfAwayFromZero)
{
    EXPECT_EQ(ChapterExport::vttTimestamp(0), "00:00:00.000");
    EXPECT_EQ(ChapterExport::vttTimestamp(65.4321), "00:01:05.432");
    EXPECT_EQ(ChapterExport::vttTimestamp(125.0005), "00:02:05.001");
    EXPECT_EQ(ChapterExport::vttTimestamp(3725.9), "01:02:05.900");
    EXPECT_EQ(ChapterExport::vttTimestamp(360000), "100:00:00.000");
}

TEST(ChapterExport, description_writesMinutesBelowAnHourAndHoursFromThere)
{
    const QList<TimelineMarker> markers { marker(-3, "Before"), marker(65.9, "One"), marker(3599.99, "Last minute"),
        marker(3725.9, "Hour") };
    EXPECT_EQ(ChapterExport::youtubeDescription(markers, 4000),
        "Chapters\n0:00 Before\n1:05 One\n59:59 Last minute\n1:02:05 Hour");
    EXPECT_EQ(
        ChapterExport::webVTT({ marker(-3, "Before") }, 10), "WEBVTT\n\n1\n00:00:00.000 --> 00:00:10.000\nBefore\n\n");
}

TEST(ChapterExport, cueEnds_followTheEndTimeTheNextMarkerOrTheVideo)
{
    struct Case {
        const char* name;
        QList<TimelineMarker> markers;
        double duration;
        QStringList timings;
    };
    const Case cases[] = {
        { "an end time counts when more than 0.05 s after the time", { marker(1, "A", 4), marker(10, "B") }, 20,
            { "00:00:01.000 --> 00:00:04.000", "00:00:10.000 --> 00:00:20.000" } },
        { "an end time 0.04 s on runs to the next marker", { marker(1, "A", 1.04), marker(10, "B") }, 20,
            { "00:00:01.000 --> 00:00:10.000", "00:00:10.000 --> 00:00:20.000" } },
        { "a last marker at the video's end gets 5 s", { marker(20, "End") }, 20, { "00:00:20.000 --> 00:00:25.000" } },
        { "markers 0.1 s apart get 0.25 s cues that overlap", { marker(1, "A"), marker(1.1, "B"), marker(1.2, "C") },
            1.3,
            { "00:00:01.000 --> 00:00:01.250", "00:00:01.100 --> 00:00:01.350", "00:00:01.200 --> 00:00:01.450" } },
        { "equal times keep the timeline's order", { marker(5, "First"), marker(2, "Early"), marker(5, "Second") }, 9,
            { "00:00:02.000 --> 00:00:05.000", "00:00:05.000 --> 00:00:05.250", "00:00:05.000 --> 00:00:09.000" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = ChapterExport::webVTT(c.markers, c.duration).split(u'\n');
        QStringList timings;
        for (const QString& line : lines)
            if (line.contains(QStringLiteral(" --> ")))
                timings.append(line);
        EXPECT_EQ(timings, c.timings);
    }
    EXPECT_EQ(ChapterExport::youtubeDescription({ marker(5, "First"), marker(2, "Early"), marker(5, "Second") }, 9),
        "Chapters\n0:02 Early\n0:05 First\n0:05 Second");
}

TEST(ChapterExport, exportableMarkers_skipBlankLabelsOfAnyKindAndKeepTheRestUnchanged)
{
    const QList<TimelineMarker> markers { marker(3, "  \n\t"),
        marker(2, " Note ", std::nullopt, TimelineMarker::Kind::note),
        marker(1, "", std::nullopt, TimelineMarker::Kind::chapter),
        marker(0, "Todo", std::nullopt, TimelineMarker::Kind::todo), marker(4, "\x01\x02") };
    const QList<TimelineMarker> kept = ChapterExport::exportableMarkers(markers);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0], markers[3]);
    EXPECT_EQ(kept[1], markers[1]);
    EXPECT_EQ(kept[1].label, " Note ");
}

TEST(ChapterExport, labels_cannotBreakALineOrACue)
{
    const QList<TimelineMarker> markers { marker(0, "Two\nlines\r\nhere"), marker(5, "a --> b\x07 <i>&amp;") };
    EXPECT_EQ(ChapterExport::youtubeDescription(markers, 10), "Chapters\n0:00 Two lines here\n0:05 a --> b <i>&amp;");
    EXPECT_EQ(ChapterExport::webVTT(markers, 10),
        "WEBVTT\n\n"
        "1\n00:00:00.000 --> 00:00:05.000\nTwo lines here\n\n"
        "2\n00:00:05.000 --> 00:00:10.000\na --&gt; b &lt;i&gt;&amp;amp;\n\n");
}

TEST(ChapterExport, writeSidecars_writesBothFilesBesideTheMovie)
{
    QTemporaryDir dir;
    const QString movie = dir.filePath("Demo.final.mp4");
    const QList<TimelineMarker> markers { marker(0, "Intro"), marker(12.5, "Setup") };
    const QStringList written = ChapterExport::writeSidecars(markers, 30, movie);
    EXPECT_EQ(
        written, (QStringList { dir.filePath("Demo.final.chapters.txt"), dir.filePath("Demo.final.chapters.vtt") }));
    EXPECT_EQ(readText(written[0]), ChapterExport::youtubeDescription(markers, 30));
    EXPECT_EQ(readText(written[1]), ChapterExport::webVTT(markers, 30));

    const QList<TimelineMarker> unicode { marker(0, "Überblick – Teil 1") };
    ChapterExport::writeSidecars(unicode, 30, dir.filePath("Ü.mov"));
    EXPECT_EQ(readText(dir.filePath("Ü.chapters.txt")), "Chapters\n0:00 Überblick – Teil 1");
}

TEST(ChapterExport, writeSidecars_withoutExportableMarkers_writesNothing)
{
    QTemporaryDir dir;
    EXPECT_TRUE(ChapterExport::writeSidecars({ marker(1, " \n ") }, 30, dir.filePath("Demo.mp4")).isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_EQ(ChapterExport::webVTT({}, 30), "WEBVTT\n");
    EXPECT_EQ(ChapterExport::youtubeDescription({}, 30), "");
}

TEST(ChapterExport, writeSidecars_inAMissingFolder_fails)
{
    QTemporaryDir dir;
    EXPECT_THROW(
        ChapterExport::writeSidecars({ marker(0, "Intro") }, 30, dir.filePath("gone/Demo.mp4")), VelotrineError);
}

} // namespace
} // namespace velotrine
