#include "Features/Export/Sheet/ExportStillPreview.h"

#include "Features/Export/Sheet/WhiteSpinner.h"
#include "Platform/Imaging/AvifStillEncoder.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using State = ExportStillPreview::State;

// Pixels brighter than the black background in a band of rows.
int lightPixels(const QImage& picture, int top, int bottom)
{
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, picture.height()); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) > 40)
                ++count;
    return count;
}

QImage shown(ExportStillPreview& preview)
{
    QImage frame(preview.size(), QImage::Format_ARGB32);
    frame.fill(Qt::black);
    preview.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren); // over the black area it sits on
    return frame;
}

TEST(ExportStillPreview, spinsWhileReadingThenShowsTheGlyphOverTheNotice)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.png"));
    test::writeFileBytes(path, "not a picture");
    ExportStillPreview preview(path);
    preview.resize(400, 300);
    // The read runs off the main thread: until its answer arrives, the spinner shows.
    EXPECT_EQ(preview.state(), State::loading);
    EXPECT_FALSE(preview.findChild<WhiteSpinner*>()->isHidden());
    ASSERT_TRUE(test::waitUntil([&] { return preview.state() != State::loading; }));
    EXPECT_EQ(preview.state(), State::failed);
    EXPECT_TRUE(preview.findChild<WhiteSpinner*>()->isHidden());
    const QImage frame = shown(preview);
    if (!qEnvironmentVariableIsEmpty("VELOTRINE_TEST_PNGS"))
        frame.save(qEnvironmentVariable("VELOTRINE_TEST_PNGS") + QStringLiteral("/still-failed.png"));
    // The 28 px glyph, 8 px above a 12 px line, centred as one stack.
    const int middle = 150;
    EXPECT_GT(lightPixels(frame, middle - 28, middle - 6), 20); // the glyph
    EXPECT_GT(lightPixels(frame, middle + 8, middle + 26), 20); // the text
    EXPECT_EQ(lightPixels(frame, 0, middle - 40), 0);
}

TEST(ExportStillPreview, showsPngAndAvifPictures)
{
    QTemporaryDir dir;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(230, 120, 20));
    const QString png = dir.filePath(QStringLiteral("still.png"));
    ASSERT_TRUE(picture.save(png));
    QStringList paths { png };
    if (avifEncoderAvailable()) {
        const QString avif = dir.filePath(QStringLiteral("still.AVIF"));
        test::writeFileBytes(avif, encodeAvifStill(picture, 0.9));
        paths.append(avif);
    }
    for (const QString& path : paths) {
        ExportStillPreview preview(path);
        preview.resize(320, 240);
        ASSERT_TRUE(test::waitUntil([&] { return preview.state() != State::loading; })) << path.toStdString();
        EXPECT_EQ(preview.state(), State::shown) << path.toStdString();
        const QRgb centre = shown(preview).pixel(160, 120);
        EXPECT_NEAR(qRed(centre), 230, 12);
        EXPECT_NEAR(qGreen(centre), 120, 12);
    }
}

// A read that finishes after the view moved on to another file is dropped.
TEST(ExportStillPreview, aStaleReadIsNotShown)
{
    QTemporaryDir dir;
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString good = dir.filePath(QStringLiteral("good.png"));
    ASSERT_TRUE(picture.save(good));
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    test::writeFileBytes(broken, "nope");
    ExportStillPreview preview(good);
    preview.setPath(broken);
    ASSERT_TRUE(test::waitUntil([&] { return preview.state() != State::loading; }));
    // Both reads have ended once the thread pool is idle; the later path's answer stands.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(preview.state(), State::failed);
}

} // namespace
} // namespace velotrine
