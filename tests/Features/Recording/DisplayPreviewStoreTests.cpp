#include "Features/Recording/DisplayPreviewStore.h"

#include "Core/Utilities/VelotrineError.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace velotrine;

namespace {

// Pictures filled with the colour of the moment, optionally held until released.
struct GrabLog {
    std::atomic<QRgb> fill { qRgb(10, 20, 30) };
    std::atomic<int> grabs { 0 };
    std::atomic<bool> hold { false };
    QSemaphore release;
};

class FakeGrabber final : public ScreenImageGrabber {
public:
    explicit FakeGrabber(std::shared_ptr<GrabLog> log)
        : m_log(std::move(log))
    {
    }
    QImage grabArea(const QRect& area, const AreaOptions& = {}) override
    {
        if (m_log->hold)
            m_log->release.acquire();
        ++m_log->grabs;
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor::fromRgb(m_log->fill.load()));
        return image;
    }
    QImage grabWindow(std::uint32_t) override { return {}; }

private:
    std::shared_ptr<GrabLog> m_log;
};

CaptureScreen screen(std::uint32_t id, QRectF frame, bool main, QString name = {})
{
    return CaptureScreen { id, frame, 1, main, std::move(name) };
}

ShareableDisplay previewDisplay(std::uint32_t id, QRectF frame)
{
    return ShareableDisplay { id, frame, int(frame.width()), int(frame.height()) };
}

class DisplayPreviewStoreTest : public ::testing::Test {
protected:
    DisplayPreviewStore::Services services()
    {
        DisplayPreviewStore::Services s;
        s.content = [this] {
            if (failListing)
                throw VelotrineError::recordingFailed(QStringLiteral("The X server refused"));
            ShareableContentSnapshot content;
            content.displays = displays;
            return content;
        };
        s.screens = [this] { return screens; };
        s.hardwareName = [](const CaptureScreen& s) {
            return s.name == QLatin1String("DP-1") ? QStringLiteral("Dell U2720Q") : QString();
        };
        s.makeGrabber = [log = log] { return std::make_unique<FakeGrabber>(log); };
        return s;
    }

    void wait(DisplayPreviewStore& store)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !store.isLoading(); }, 30000));
    }

    QList<ShareableDisplay> displays;
    QList<CaptureScreen> screens;
    bool failListing = false;
    std::shared_ptr<GrabLog> log = std::make_shared<GrabLog>();
};

} // namespace

TEST_F(DisplayPreviewStoreTest, ListsTheMainDisplayFirstThenByIdWithNames)
{
    displays = { previewDisplay(5, { 0, 0, 1920, 1080 }), previewDisplay(1, { 1920, 0, 1280, 720 }),
        previewDisplay(3, { 3200, 0, 2560, 1440 }) };
    screens = { screen(5, { 0, 0, 1920, 1080 }, false, QStringLiteral("DP-1")),
        screen(1, { 1920, 0, 1280, 720 }, false, QStringLiteral("  ")),
        screen(3, { 3200, 0, 2560, 1440 }, true, QStringLiteral("HDMI-1")) };
    DisplayPreviewStore store(services());
    store.refresh();
    EXPECT_TRUE(store.isLoading());
    wait(store);
    ASSERT_EQ(store.displays().size(), 3);
    EXPECT_EQ(store.displays()[0], (CaptureDisplayInfo { 3, QStringLiteral("HDMI-1"), 2560, 1440, true }));
    EXPECT_EQ(store.displays()[1], (CaptureDisplayInfo { 1, QStringLiteral("Display 2"), 1280, 720, false }));
    EXPECT_EQ(store.displays()[2], (CaptureDisplayInfo { 5, QStringLiteral("Dell U2720Q"), 1920, 1080, false }));
    EXPECT_EQ(store.thumbnails().size(), 3);
    EXPECT_EQ(store.thumbnails().value(3).size(), QSize(2560, 1440)) << "full size: crops are cut from it";
    EXPECT_FALSE(store.lastError().has_value());
    EXPECT_EQ(DisplayPreviewStore::displayName(QString(), std::nullopt), QStringLiteral("Display"));
}

TEST_F(DisplayPreviewStoreTest, AListingFailureKeepsTheScreensInTheirOwnOrderWithoutPictures)
{
    displays = { previewDisplay(2, { 0, 0, 1920, 1080 }) };
    screens = { screen(2, { 0, 0, 1920, 1080 }, true) };
    DisplayPreviewStore store(services());
    store.refresh();
    wait(store);
    ASSERT_FALSE(store.thumbnails().isEmpty());

    failListing = true;
    screens = { screen(9, { 0, 0, 1440.5, 900 }, false), screen(0, {}, false), screen(4, { 1440, 0, 800, 600 }, true) };
    screens[1].displayID.reset(); // a screen without a display uses up its position
    store.refresh();
    wait(store);
    EXPECT_TRUE(store.thumbnails().isEmpty());
    ASSERT_TRUE(store.lastError().has_value());
    EXPECT_TRUE(store.lastError()->contains(QStringLiteral("The X server refused")));
    ASSERT_EQ(store.displays().size(), 2);
    EXPECT_EQ(store.displays()[0], (CaptureDisplayInfo { 9, QStringLiteral("Display 1"), 1440, 900, false }));
    EXPECT_EQ(store.displays()[1], (CaptureDisplayInfo { 4, QStringLiteral("Display 3"), 800, 600, true }));
}

TEST_F(DisplayPreviewStoreTest, ASecondRefreshReplacesTheFirstAndDropsAVanishedDisplay)
{
    displays = { previewDisplay(1, { 0, 0, 1920, 1080 }), previewDisplay(2, { 1920, 0, 1920, 1080 }) };
    screens = { screen(1, { 0, 0, 1920, 1080 }, true), screen(2, { 1920, 0, 1920, 1080 }, false) };
    DisplayPreviewStore store(services());
    store.refresh();
    wait(store);
    ASSERT_EQ(store.thumbnails().size(), 2);
    displays.removeLast();
    screens.removeLast();
    log->fill = qRgb(200, 0, 0);
    store.refresh();
    wait(store);
    ASSERT_EQ(store.displays().size(), 1);
    EXPECT_EQ(store.thumbnails().size(), 1);
    EXPECT_FALSE(store.thumbnails().contains(2));
    EXPECT_EQ(store.thumbnails().value(1).pixel(5, 5), qRgb(200, 0, 0));
}

TEST_F(DisplayPreviewStoreTest, OnlyTheNewestOfOverlappingRefreshesPublishes)
{
    displays = { previewDisplay(1, { 0, 0, 640, 480 }) };
    screens = { screen(1, { 0, 0, 640, 480 }, true) };
    DisplayPreviewStore store(services());
    log->hold = true;
    store.refresh(); // its pictures wait
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.displays().isEmpty(); }, 30000));
    ASSERT_EQ(store.displays().size(), 1);
    displays = { previewDisplay(1, { 0, 0, 640, 480 }), previewDisplay(2, { 640, 0, 320, 240 }) };
    screens.append(screen(2, { 640, 0, 320, 240 }, false));
    store.refresh();
    log->release.release(1); // the older refresh's picture, taken before the newer one's
    log->fill = qRgb(0, 200, 0);
    log->hold = false;
    log->release.release(8);
    wait(store);
    EXPECT_EQ(store.displays().size(), 2);
    ASSERT_EQ(store.thumbnails().size(), 2) << "the older refresh's single picture did not stay";
    EXPECT_EQ(store.thumbnails().value(1).pixel(1, 1), qRgb(0, 200, 0));
}

TEST(DisplayPreviewStore, aRectangleBelongsToTheScreenOfItsCentreElseToThePrimary)
{
    // The primary is the second of the list.
    const QList<CaptureScreen> screens
        = { screen(5, { 0, 0, 1000, 500 }, false), screen(7, { 1000, 0, 1000, 500 }, true) };
    struct Case {
        QRectF rect;
        std::optional<std::uint32_t> expected;
        const char* what;
    };
    const Case cases[] = {
        { { 100, 100, 200, 100 }, 5, "inside the first" },
        { { 900, 100, 400, 100 }, 7, "straddling: the centre's screen" },
        { { 800, 100, 400, 100 }, 5, "the centre on the shared edge: the first that holds it" },
        { { -900, 100, 400, 100 }, 7, "outside every screen: the primary" },
        { { 900, 480, 100, 200 }, 7, "the centre below both: the primary, though it overlaps the first" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayPreviewStore::displayContainingRect(screens, c.rect), c.expected) << c.what;
    EXPECT_EQ(DisplayPreviewStore::displayContainingRect({}, { 0, 0, 10, 10 }), std::nullopt);
    // A primary without a display number: the screen overlapped most.
    const QList<CaptureScreen> unnumbered = { screen(5, { 0, 0, 1000, 500 }, false),
        CaptureScreen { std::nullopt, { 1000, 0, 1000, 500 }, 1, true, {} } };
    EXPECT_EQ(DisplayPreviewStore::displayContainingRect(unnumbered, { 900, 480, 100, 200 }), 5);
}

TEST_F(DisplayPreviewStoreTest, CropsComeFromTheScreenThatHoldsTheCentre)
{
    struct Case {
        QRectF rect;
        QRectF frame;
        QSize image;
        QRect expected;
    };
    const Case cases[] = {
        { { 100, 100, 200, 100 }, { 0, 0, 1440, 900 }, { 2880, 1800 }, { 200, 200, 400, 200 } },
        { { 1400, 850, 200, 100 }, { 0, 0, 1440, 900 }, { 1440, 900 }, { 1400, 850, 40, 50 } }, // clipped
        { { 1439, 100, 200, 100 }, { 0, 0, 1440, 900 }, { 1440, 900 }, {} }, // overlap 1 wide
        { { 100.5, 10.25, 10, 10 }, { 0, 0, 200, 100 }, { 300, 300 }, { 150, 30, 15, 30 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayPreviewStore::cropRect(c.rect, c.frame, c.image), c.expected) << c.rect.x();

    displays = { previewDisplay(1, { 0, 0, 1000, 500 }), previewDisplay(2, { 1000, 0, 1000, 500 }) };
    screens = { screen(1, { 0, 0, 1000, 500 }, true), screen(2, { 1000, 0, 1000, 500 }, false) };
    DisplayPreviewStore store(services());
    store.refresh();
    wait(store);
    EXPECT_TRUE(store.thumbnail({ 10, 10, 1, 300 }).isNull());
    // Centre on display 2: cut from it, clipped to its left edge.
    EXPECT_EQ(store.thumbnail({ 900, 100, 400, 100 }).size(), QSize(300, 100));
}
