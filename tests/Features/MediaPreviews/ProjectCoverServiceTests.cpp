#include "Features/MediaPreviews/ProjectCoverService.h"

#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"
#include "Support/HostilePackage.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace ProjectCoverService;

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

MediaReference media(const char* path)
{
    MediaReference reference;
    reference.id = makeUuid();
    reference.relativePath = QString::fromUtf8(path);
    return reference;
}

class ProjectCoverServiceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_package.isValid()); }

    QString at(const QString& relative) const { return QDir(m_package.path()).filePath(relative); }

    // Services that record every request; the still and each movie give the set pictures.
    Services recording()
    {
        Services services;
        services.still = [this](const VelotrineProject&, const QString&, double seconds, QSize size) {
            m_stillTimes.append(seconds);
            m_stillSizes.append(size);
            return m_still;
        };
        services.grab = [this](const QString& movie, double, int maxEdge) {
            m_grabbed.append(QFileInfo(movie).fileName());
            m_grabEdges.append(maxEdge);
            return m_frames.value(QFileInfo(movie).fileName());
        };
        return services;
    }

    QTemporaryDir m_package;
    QImage m_still;
    QHash<QString, QImage> m_frames;
    QList<double> m_stillTimes;
    QList<QSize> m_stillSizes;
    QStringList m_grabbed;
    QList<int> m_grabEdges;
};

TEST_F(ProjectCoverServiceTest, coverTimeFollowsTheChoice)
{
    VelotrineProject project;
    TimelineClip clip;
    clip.duration = MediaTime(10);
    project.timeline.clips = { clip };
    const std::pair<ProjectCover, double> cases[] = {
        { { ProjectCover::Source::automatic, 5, std::nullopt }, 0 },
        { { ProjectCover::Source::frame, 100, std::nullopt }, 9.95 },
        { { ProjectCover::Source::frame, -3, std::nullopt }, 0 },
        { { ProjectCover::Source::frame, 4, std::nullopt }, 4 },
    };
    for (const auto& [cover, expected] : cases) {
        project.cover = cover;
        EXPECT_DOUBLE_EQ(coverTime(project), expected);
    }
}

TEST_F(ProjectCoverServiceTest, writesTheComposedFrameScaledDownButNeverUp)
{
    VelotrineProject project;
    m_still = filled({ 1920, 1080 }, QColor(200, 120, 40));
    const QString cover = ensureCover(m_package.path(), project, 640, recording());
    EXPECT_EQ(QImageReader(cover).size(), QSize(640, 360));
    EXPECT_EQ(m_stillSizes, (QList<QSize> { QSize(640, 360) }));
    EXPECT_EQ(m_stillTimes, (QList<double> { 0 }));
    EXPECT_EQ(QImageReader(cover).format(), "jpeg");

    m_still = filled({ 320, 180 }, QColor(200, 120, 40));
    ensureCover(m_package.path(), project, 640, recording());
    EXPECT_EQ(QImageReader(cover).size(), QSize(320, 180));
    EXPECT_FALSE(loadThumbnail(m_package.path()).isNull());
}

TEST_F(ProjectCoverServiceTest, aBlackFrameFallsBackToRawMoviesInTheirOrder)
{
    test::writeFileBytes(at(QStringLiteral("Media/screen.mov")), "movie");
    test::writeFileBytes(at(QStringLiteral("Media/Imported/a.WEBM")), "movie");
    test::writeFileBytes(at(QStringLiteral("Media/b.webm")), "movie");
    test::writeFileBytes(at(QStringLiteral("Media/._c.mov")), "movie");
    test::writeFileBytes(at(QStringLiteral("Media/empty.mov")), "");
    test::writeFileBytes(at(QStringLiteral("Media/extra.mp4")), "movie");
    VelotrineProject project;
    project.media = { media("Media/Imported/a.WEBM"), media("Media/screen.mov"), media("../outside.mov") };
    m_still = filled({ 640, 360 }, Qt::black);

    const QString oldCover = at(QStringLiteral("Thumbnails/cover.jpg"));
    test::writeFileBytes(oldCover, "old cover bytes");
    try {
        ensureCover(m_package.path(), project, 640, recording());
        FAIL() << "no error";
    } catch (const SystemError& error) {
        // A cover is no export: the reason alone.
        EXPECT_EQ(error.description(), QStringLiteral("No media available for cover"));
    }
    EXPECT_EQ(test::readFileBytes(oldCover), "old cover bytes");
    // The screen recording first, then the catalogue's movies, then the folder's.
    EXPECT_EQ(m_grabbed,
        (QStringList { QStringLiteral("screen.mov"), QStringLiteral("a.WEBM"), QStringLiteral("extra.mp4") }));
    EXPECT_EQ(m_grabEdges.value(0), 640);

    m_frames.insert(QStringLiteral("screen.mov"), filled({ 1280, 720 }, QColor(30, 160, 230)));
    m_grabbed.clear();
    const QString cover = ensureCover(m_package.path(), project, 200, recording());
    EXPECT_EQ(QImageReader(cover).size(), QSize(200, 113));
    EXPECT_EQ(m_grabbed, (QStringList { QStringLiteral("screen.mov") }));
    EXPECT_EQ(m_grabEdges.last(), 320);
}

TEST_F(ProjectCoverServiceTest, isBlankishOnlyForDarkFlatPictures)
{
    QImage blackWithBlock = filled({ 480, 270 }, Qt::black);
    QPainter(&blackWithBlock).fillRect(QRect(0, 0, 100, 100), Qt::white);
    const std::pair<QImage, bool> cases[] = {
        { filled({ 480, 270 }, Qt::black), true },
        { filled({ 480, 270 }, QColor(20, 20, 20)), true },
        { filled({ 480, 270 }, Qt::white), false },
        { filled({ 480, 270 }, QColor(128, 128, 128)), false },
        { blackWithBlock, false },
    };
    for (const auto& [image, expected] : cases)
        EXPECT_EQ(isBlankish(image), expected) << image.pixel(200, 200);
}

TEST_F(ProjectCoverServiceTest, customCoversKeepTheirBytesAndChoosingThemAgainKeepsTheFile)
{
    QTemporaryDir outside;
    const QString chosen = outside.filePath(QStringLiteral("chosen.png"));
    ASSERT_TRUE(filled({ 400, 300 }, QColor(250, 200, 0)).save(chosen));
    VelotrineProject project;
    project.cover.frameTime = 7;
    importCustomCover(chosen, m_package.path(), project);
    EXPECT_EQ(project.cover.source, ProjectCover::Source::custom);
    EXPECT_EQ(project.cover.frameTime, 0);
    EXPECT_EQ(project.cover.customRelativePath, QStringLiteral("Assets/cover-custom.jpg"));
    const QString custom = at(QStringLiteral("Assets/cover-custom.jpg"));
    EXPECT_EQ(test::readFileBytes(custom), test::readFileBytes(chosen));

    importCustomCover(custom, m_package.path(), project);
    EXPECT_EQ(test::readFileBytes(custom), test::readFileBytes(chosen)) << "choosing the current cover keeps it";

    m_still = filled({ 640, 360 }, Qt::red);
    const QString cover = ensureCover(m_package.path(), project, 640, recording());
    EXPECT_TRUE(m_stillTimes.isEmpty()) << "the custom image is the cover";
    EXPECT_EQ(QImageReader(cover).size(), QSize(400, 300));

    project.cover.customRelativePath = QStringLiteral("../../etc/passwd");
    ensureCover(m_package.path(), project, 640, recording());
    EXPECT_EQ(m_stillTimes, (QList<double> { 0 })) << "a refused path is a missing custom cover";
}

TEST_F(ProjectCoverServiceTest, loadThumbnailIgnoresMissingAndBlackCovers)
{
    EXPECT_TRUE(loadThumbnail(m_package.path()).isNull());
    QDir().mkpath(at(QStringLiteral("Thumbnails")));
    ASSERT_TRUE(filled({ 64, 36 }, Qt::black).save(at(QStringLiteral("Thumbnails/cover.jpg")), "jpeg"));
    EXPECT_TRUE(loadThumbnail(m_package.path()).isNull());
}

TEST_F(ProjectCoverServiceTest, aLinkAtTheCoverIsReplacedByANewFileAndALinkedFolderIsRefused)
{
    m_still = filled({ 320, 180 }, QColor(200, 120, 40));
    for (const test::HostilePackage::Target target : test::HostilePackage::kTargets) {
        SCOPED_TRACE(int(target));
        test::HostilePackage hostile;
        hostile.plant(QStringLiteral("Thumbnails/cover.jpg"), target);
        const QString cover = ensureCover(hostile.package(), VelotrineProject {}, 640, recording());
        EXPECT_FALSE(QFileInfo(cover).isSymLink());
        EXPECT_TRUE(QFileInfo(cover).isFile());
        EXPECT_EQ(QImageReader(cover).format(), "jpeg");
        hostile.expectUntouched();
    }
    for (const test::HostilePackage::Target target :
        { test::HostilePackage::Target::outsideFolder, test::HostilePackage::Target::recording }) {
        test::HostilePackage hostile;
        hostile.plant(QStringLiteral("Thumbnails"), target);
        try {
            ensureCover(hostile.package(), VelotrineProject {}, 640, recording());
            ADD_FAILURE() << "a linked folder is refused";
        } catch (const std::exception& error) {
            // Said in words, not as an error number.
            EXPECT_STREQ(
                error.what(), "Cannot write the cover: \u201CThumbnails\u201D in the project is a link, not a folder");
        }
        hostile.expectUntouched();
    }
}

} // namespace
} // namespace velotrine
