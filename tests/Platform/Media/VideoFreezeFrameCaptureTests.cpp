#include "Platform/Media/TestPatternWriter.h"
#include "Platform/Media/VideoFreezeFrameCapture.h"

#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/VelotrineError.h"
#include "Support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <sys/mount.h>
#include <unistd.h>

namespace velotrine {
namespace {

bool isCapturedRed(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) < 80 && qBlue(pixel) < 80; }

// A folder in which nothing can be made: a read-only mount over it for root (whom permissions
// do not stop), no write permission for anyone else.
void makeReadOnly(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::geteuid() == 0)
        ASSERT_EQ(::mount("tmpfs", path.constData(), "tmpfs", MS_RDONLY, "size=64k"), 0) << std::strerror(errno);
    else
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
}

void releaseReadOnly(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::geteuid() == 0)
        ::umount2(path.constData(), MNT_DETACH);
    else
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(VideoFreezeFrameCapture, writesTheFrameAsAStill_mirroredAsAsked)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    const QString movie = package.filePath(QStringLiteral("Media/screen.mp4"));
    QDir().mkpath(package.filePath(QStringLiteral("Media")));
    TestPatternOptions options;
    options.durationSeconds = 1;
    writeTestPattern(movie, options);

    VideoFreezeFrameCapture capture;
    const QRect marker = testPatternMarkerRect(options.size);
    struct Row {
        bool mirror;
        bool flip;
    };
    for (const Row& row : { Row { false, false }, Row { true, false }, Row { true, true } }) {
        SCOPED_TRACE(std::to_string(row.mirror) + std::to_string(row.flip));
        const MediaReference still = capture.captureSnapshot(movie, 0.5, package.path(), { row.mirror, row.flip });
        EXPECT_TRUE(still.relativePath.startsWith(QStringLiteral("Media/Freeze/")));
        EXPECT_TRUE(still.relativePath.endsWith(QStringLiteral(".png")));
        EXPECT_EQ(still.width, options.size.width());
        EXPECT_EQ(still.height, options.size.height());
        EXPECT_FALSE(still.duration.has_value());
        const QImage picture(package.filePath(still.relativePath));
        ASSERT_FALSE(picture.isNull());
        QPoint centre = marker.center();
        if (row.mirror)
            centre.setX(options.size.width() - 1 - centre.x());
        if (row.flip)
            centre.setY(options.size.height() - 1 - centre.y());
        EXPECT_TRUE(isCapturedRed(picture.pixel(centre))) << "the marker follows the mirroring";
        // A still of the still reads the PNG as it is.
        const MediaReference again
            = capture.captureSnapshot(package.filePath(still.relativePath), 0, package.path(), {});
        EXPECT_EQ(QImage(package.filePath(again.relativePath)).pixel(centre), picture.pixel(centre));
    }
    // A redo captures into the file its first execution wrote.
    FreezeFrameCapture::Options into;
    into.relativePath = QStringLiteral("Media/Freeze/first.png");
    const MediaReference redone = capture.captureSnapshot(movie, 0.5, package.path(), into);
    EXPECT_EQ(redone.relativePath, into.relativePath);
    EXPECT_TRUE(isCapturedRed(QImage(package.filePath(into.relativePath)).pixel(marker.center())));
    EXPECT_THROW(capture.captureSnapshot(package.filePath(QStringLiteral("Media/none.mp4")), 0, package.path(), {}),
        std::exception);
}

// What a failed capture throws: the folder's own error from the file system, the package's
// refusal of a linked folder, the writer's error for a failed write; nothing is left behind.
TEST(VideoFreezeFrameCapture, failuresSayWhatFailed)
{
    struct Case {
        const char* name;
        std::function<void(const QString& package)> prepare;
        bool failsWrites;
        std::optional<VelotrineError::Kind> kind; // none: a SystemError
        QString text;
    };
    const QString outside = QDir::tempPath();
    const Case cases[] = {
        { "no folder can be made in the package", [](const QString& package) { makeReadOnly(package); }, false,
            std::nullopt, QString() },
        { "Media is a link out of the package",
            [&](const QString& package) {
                ASSERT_TRUE(QFile::link(outside, QDir(package).filePath(QStringLiteral("Media"))));
            },
            false, VelotrineError::Kind::exportFailed, QStringLiteral("The freeze folder could not be made.") },
        { "the write fails", [](const QString&) {}, true, VelotrineError::Kind::exportFailed,
            QStringLiteral("Input/output error.") },
    };
    QTemporaryDir sources;
    const QString movie = sources.filePath(QStringLiteral("screen.mp4"));
    TestPatternOptions options;
    options.durationSeconds = 1;
    writeTestPattern(movie, options);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir package;
        c.prepare(package.path());
        std::optional<ScopedFileWriteHook> failing;
        if (c.failsWrites)
            failing.emplace([](int, const char*, size_t) -> ssize_t {
                errno = EIO;
                return -1;
            });
        VideoFreezeFrameCapture capture;
        try {
            capture.captureSnapshot(movie, 0.5, package.path(), {});
            ADD_FAILURE() << "the capture succeeded";
        } catch (const VelotrineError& error) {
            ASSERT_TRUE(c.kind.has_value()) << error.payload().toStdString();
            EXPECT_EQ(error.kind(), *c.kind);
            EXPECT_TRUE(error.payload().endsWith(c.text)) << error.payload().toStdString();
        } catch (const SystemError& error) {
            EXPECT_FALSE(c.kind.has_value()) << error.description().toStdString();
            EXPECT_TRUE(error.code() == EROFS || error.code() == EACCES) << error.code();
            EXPECT_EQ(error.description(), QString::fromLocal8Bit(std::strerror(int(error.code()))));
        }
        releaseReadOnly(package.path());
        failing.reset();
        EXPECT_TRUE(QDir(package.filePath(QStringLiteral("Media/Freeze")))
                        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
    }
}

} // namespace
} // namespace velotrine
