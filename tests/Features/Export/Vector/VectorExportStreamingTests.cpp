#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/Vector/LottieExportService.h"
#include "Features/Export/Vector/SVGExportService.h"
#include "Support/FullDisk.h"
#include "Support/TestSupport.h"
#include "Support/VectorExportFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace velotrine {
namespace {

using test::vectorFixtureBox;
using test::vectorFixtureClip;

// Twelve still titles, each a paragraph of its own words over most of a 1280 x 720 canvas.
VelotrineProject titlesProject()
{
    VelotrineProject project = test::vectorFixtureEmptyProject(1280, 720);
    QString words;
    while (words.size() < 3000)
        words += QStringLiteral("Every picture of a title goes to the file as soon as it is made. ");
    for (int i = 1; i <= 12; ++i) {
        TimelineClip clip = vectorFixtureClip(i, ClipKind::title, TrackKind::overlays, 0, 3, i);
        clip.textStyle = TextClipStyle::titleDefault(QString::number(i) + words);
        clip.textStyle->fontName = test::testFontFamily();
        clip.textStyle->entrance = TextClipStyle::Motion::none;
        clip.textStyle->exit = TextClipStyle::Motion::none;
        clip.transform = vectorFixtureBox(0.5, 0.5, 0.9, 0.9);
        project.timeline.clips.append(clip);
    }
    return project;
}

struct Writer {
    const char* name;
    std::function<void(const VelotrineProject&, const QString&, const VectorExportControl&)> exportTo;
};

const Writer kWriters[] = {
    { "svg",
        [](const VelotrineProject& project, const QString& destination, const VectorExportControl& control) {
            SVGExportService::exportSVG(project, QString(), destination, true, std::nullopt, control);
        } },
    { "lottie",
        [](const VelotrineProject& project, const QString& destination, const VectorExportControl& control) {
            LottieExportService::exportLottie(project, QString(), destination, 30, true, std::nullopt, control);
        } },
};

// A disk with no room: the writer fails at its first write, with the first titles' pictures,
// not after drawing all twelve; the earlier file stays byte for byte.
TEST(VectorExportStreaming, aFullDiskEndsTheExportAtItsFirstPictureAndKeepsTheEarlierFile)
{
    const VelotrineProject project = titlesProject();
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir dir;
        const QString destination = dir.filePath(QStringLiteral("earlier.out"));
        test::writeFileBytes(destination, "the earlier export");
        double reached = 0;
        VectorExportControl control;
        control.progress = [&](double fraction) { reached = std::max(reached, fraction); };
        try {
            const test::ScopedDiskFreeBytes disk(0);
            writer.exportTo(project, destination, control);
            FAIL() << "wrote beyond the disk's room";
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.kind(), VelotrineError::Kind::diskFull);
        }
        EXPECT_LT(reached, 0.5) << "the titles went on being drawn after the disk was full";
        QFile earlier(destination);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), QByteArray("the earlier export"));
    }
}

// A text that looks the same at every time it is drawn is one picture, shown throughout.
TEST(VectorExportStreaming, anUnchangingTitleIsEmbeddedOnce)
{
    VelotrineProject project = titlesProject();
    project.timeline.clips.resize(1);
    const QString svg = QString::fromUtf8(SVGExportService::documentText(project, QString(), true, std::nullopt));
    EXPECT_EQ(svg.count(QStringLiteral("<image id=")), 1) << "the range's start and end look alike";
    EXPECT_FALSE(svg.contains(QStringLiteral("attributeName=\"href\"")));
    EXPECT_EQ(svg.count(QRegularExpression(QStringLiteral("<use href=\"#[^\"]*r0\""))), 1);
}

} // namespace
} // namespace velotrine
