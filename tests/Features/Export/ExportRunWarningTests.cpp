#include "Core/Models/VelotrineProject.h"
#include "Features/Export/ExportRun.h"
#include "Support/TestSupport.h"

#include "../../Core/Timeline/TimelineTestClips.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

class WarningSink final : public ExportRunSink {
public:
    void setPhase(ExportPhase) override { }
    void setProgress(double) override { }
    void setRenderingStillFrame(bool) override { }
    void setLastError(const QString&) override { }
    void setPreviewFrame(const QImage&) override { }
    void addWarning(const QString& message) override { warnings.append(message); }
    QStringList warnings;
};

QString leftOut(const QString& name)
{
    return QStringLiteral("The image \u201C%1\u201D could not be decoded and was left out.").arg(name);
}

// Two undecodable files: one shown twice (0–1 and 1–2), one at 3–4; an image that decodes at 0–4.
VelotrineProject projectWithBrokenImages(const QDir& package)
{
    VelotrineProject project;
    auto addMedia = [&](const QString& relativePath) {
        MediaReference media;
        media.id = QUuid::createUuid();
        media.relativePath = relativePath;
        project.media.append(media);
        return media.id;
    };
    auto addClip = [&](const QUuid& media, double start) {
        TimelineClip clip = test::timelineClip(
            int(project.timeline.clips.size()) + 1, TrackKind::images, start, 1, 0, ClipKind::image);
        clip.mediaID = media;
        project.timeline.clips.append(clip);
    };
    test::writeFileBytes(package.filePath(QStringLiteral("Media/a.png")), QByteArray("not a picture"));
    test::writeFileBytes(package.filePath(QStringLiteral("Media/b.png")), QByteArray("nor this"));
    QImage fine(4, 4, QImage::Format_ARGB32);
    fine.fill(Qt::red);
    EXPECT_TRUE(fine.save(package.filePath(QStringLiteral("Media/fine.png"))));
    const QUuid a = addMedia(QStringLiteral("Media/a.png"));
    const QUuid b = addMedia(QStringLiteral("Media/b.png"));
    addClip(a, 0);
    addClip(a, 1);
    addClip(b, 3);
    addClip(addMedia(QStringLiteral("Media/fine.png")), 0);
    project.timeline.clips.last().duration = MediaTime(4);
    return project;
}

// A movie hears of every undecodable image once; a still only of those shown at its time.
TEST(ExportRunWarnings, eachUndecodableImageIsToldOnceAndAStillOnlyOfThoseItShows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir package(dir.path());
    const VelotrineProject project = projectWithBrokenImages(package);

    struct Case {
        std::optional<double> at;
        QStringList expected;
    };
    const std::vector<Case> cases {
        { std::nullopt, { leftOut(QStringLiteral("a.png")), leftOut(QStringLiteral("b.png")) } },
        { 0.5, { leftOut(QStringLiteral("a.png")) } },
        { 1.0, { leftOut(QStringLiteral("a.png")) } },
        { 2.5, {} }, // the end of a clip is not shown
        { 3.0, { leftOut(QStringLiteral("b.png")) } },
        { 4.0, {} },
    };
    for (const Case& c : cases) {
        WarningSink sink;
        ExportRun::warnOfUndecodableImageClips(project, dir.path(), c.at, sink);
        EXPECT_EQ(sink.warnings, c.expected) << (c.at ? *c.at : -1.0);
    }
}

} // namespace
} // namespace velotrine
