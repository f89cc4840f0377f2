#include "Features/Recording/WindowPreviewStore.h"

#include "Core/Utilities/VelotrineError.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace velotrine;

namespace {

ShareableWindow previewWindow(std::uint32_t id, std::optional<QString> title, QString instance, QString klass,
    QRectF frame = { 0, 0, 800, 600 }, std::int64_t pid = 100)
{
    ShareableWindow result;
    result.windowID = id;
    result.title = std::move(title);
    result.owningApplication = ShareableApplication { pid, std::move(klass), std::move(instance) };
    result.frame = result.outerFrame = frame;
    result.isOnScreen = true;
    return result;
}

// `window` changed by `change`, for the table's rows.
template <typename Change> ShareableWindow flagged(ShareableWindow window, Change change)
{
    change(window);
    return window;
}

// A picture of each window: its id in the red channel, 16 px for window 16.
class IdGrabber final : public ScreenImageGrabber {
public:
    explicit IdGrabber(std::shared_ptr<std::atomic<int>> grabs)
        : m_grabs(std::move(grabs))
    {
    }
    QImage grabArea(const QRect&, const AreaOptions& = {}) override { return {}; }
    QImage grabWindow(std::uint32_t id) override
    {
        ++*m_grabs;
        QImage image(id == 16 ? QSize(16, 16) : QSize(1920, 1080), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(int(id % 256), 0, 0));
        return image;
    }

private:
    std::shared_ptr<std::atomic<int>> m_grabs;
};

class WindowPreviewStoreTest : public ::testing::Test {
protected:
    WindowPreviewStore::Services services()
    {
        WindowPreviewStore::Services s;
        s.content = [this] {
            ++listings;
            if (failListing)
                throw VelotrineError::recordingFailed(QStringLiteral("The window list went away"));
            ShareableContentSnapshot content;
            std::lock_guard lock(mutex);
            content.windows = turns.isEmpty() ? windows : turns.takeFirst();
            return content;
        };
        s.probe = [this]() -> std::optional<QString> {
            return probeFails ? std::optional(QStringLiteral("no")) : std::nullopt;
        };
        s.serverReachable = [this] { return reachable; };
        s.makeGrabber = [grabs = grabs] { return std::make_unique<IdGrabber>(grabs); };
        s.processID = 4242;
        return s;
    }
    void wait(WindowPreviewStore& store)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !store.isLoading(); }, 30000));
    }

    QList<ShareableWindow> windows;
    // When set, each listing takes the next of these instead (read on the worker).
    std::mutex mutex;
    QList<QList<ShareableWindow>> turns;
    bool failListing = false, probeFails = false, reachable = true;
    std::atomic<int> listings { 0 };
    std::shared_ptr<std::atomic<int>> grabs = std::make_shared<std::atomic<int>>(0);
};

} // namespace

TEST(WindowPreviewStore, OffersOnlyApplicationWindowsBestFirst)
{
    struct Case {
        const char* name;
        ShareableWindow window;
        bool includeOwn;
        bool offered;
        int score;
    };
    const Case cases[] = {
        { "shell instance",
            previewWindow(1, QStringLiteral("Panel"), QStringLiteral("xfce4-panel"), QStringLiteral("X")), false, false,
            50 },
        { "shell class", previewWindow(2, QStringLiteral("Desk"), QStringLiteral("x"), QStringLiteral("Xfdesktop")),
            false, false, 50 },
        { "239 wide", previewWindow(3, {}, QStringLiteral("a"), QStringLiteral("A"), { 0, 0, 239, 400 }), false, false,
            0 },
        { "159 high", previewWindow(4, {}, QStringLiteral("a"), QStringLiteral("A"), { 0, 0, 400, 159 }), false, false,
            0 },
        { "240 x 160", previewWindow(5, {}, QStringLiteral("a"), QStringLiteral("A"), { 0, 0, 240, 160 }), false, true,
            0 },
        { "wallpaper title",
            previewWindow(6, QStringLiteral("  Wallpaper \u2013 Night"), QStringLiteral("a"), QStringLiteral("A")),
            false, false, 50 },
        { "title with wallpaper later",
            previewWindow(7, QStringLiteral("My wallpaper"), QStringLiteral("a"), QStringLiteral("A")), false, true,
            50 },
        { "own window",
            previewWindow(8, QStringLiteral("Editor"), QStringLiteral("velotrine"), QStringLiteral("Velotrine"),
                { 0, 0, 800, 600 }, 4242),
            false, false, 50 },
        { "own window, included",
            previewWindow(9, QStringLiteral("Editor"), QStringLiteral("velotrine"), QStringLiteral("Velotrine"),
                { 0, 0, 800, 600 }, 4242),
            true, true, 50 },
        { "titled firefox",
            previewWindow(10, QStringLiteral("Docs"), QStringLiteral("Navigator"), QStringLiteral("firefox")), false,
            true, 90 },
        { "titled chrome",
            previewWindow(11, QStringLiteral("Mail"), QStringLiteral("google-chrome"), QStringLiteral("Google-chrome")),
            false, true, 90 },
        { "titled code", previewWindow(12, QStringLiteral("main.cpp"), QStringLiteral("code"), QStringLiteral("Code")),
            false, true, 50 },
        { "untitled electron", previewWindow(13, {}, QStringLiteral("electron"), QStringLiteral("Electron")), false,
            true, 20 },
        { "hidden",
            flagged(previewWindow(14, QStringLiteral("Min"), QStringLiteral("a"), QStringLiteral("A")),
                [](auto& w) { w.isHidden = true; }),
            false, false, 50 },
        { "other workspace",
            flagged(previewWindow(15, QStringLiteral("Away"), QStringLiteral("a"), QStringLiteral("A")),
                [](auto& w) { w.isOnCurrentDesktop = false; }),
            false, false, 50 },
        { "utility type",
            flagged(previewWindow(16, QStringLiteral("Tools"), QStringLiteral("a"), QStringLiteral("A")),
                [](auto& w) { w.windowType = ShareableWindowType::other; }),
            false, false, 50 },
        { "dialog type",
            flagged(previewWindow(17, QStringLiteral("Save"), QStringLiteral("a"), QStringLiteral("A")),
                [](auto& w) { w.windowType = ShareableWindowType::dialog; }),
            false, true, 50 },
        { "normal type",
            flagged(previewWindow(18, QStringLiteral("Doc"), QStringLiteral("a"), QStringLiteral("A")),
                [](auto& w) { w.windowType = ShareableWindowType::normal; }),
            false, true, 50 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowPreviewStore::isSelectable(c.window, 4242, c.includeOwn), c.offered) << c.name;
        EXPECT_EQ(WindowPreviewStore::sortScore(c.window), c.score) << c.name;
    }

    // Equal scores by area, equal areas in the system's order; untitled under its class.
    const QList<WindowPreviewItem> items = WindowPreviewStore::offered(
        { previewWindow(1, QStringLiteral("Small"), QStringLiteral("a"), QStringLiteral("A"), { 0, 0, 300, 200 }),
            previewWindow(2, QStringLiteral("Big"), QStringLiteral("a"), QStringLiteral("A"), { 0, 0, 900, 700 }),
            previewWindow(3, QStringLiteral("Same 1"), QStringLiteral("a"), QStringLiteral("A"), { 0, 0, 300, 200 }),
            previewWindow(4, {}, QStringLiteral("term"), QStringLiteral("XTerm")),
            previewWindow(5, QStringLiteral("Web"), QStringLiteral("Navigator"), QStringLiteral("firefox")) },
        0, false);
    QList<std::uint32_t> order;
    for (const WindowPreviewItem& item : items)
        order.append(item.id);
    EXPECT_EQ(order, (QList<std::uint32_t> { 5, 2, 1, 3, 4 }));
    EXPECT_EQ(items.last().title, QStringLiteral("XTerm"));
}

TEST_F(WindowPreviewStoreTest, FortyFiveWindowsGiveThirtyItemsAndThirtyGrabsOneByOne)
{
    for (std::uint32_t id = 1; id <= 45; ++id)
        windows.append(previewWindow(
            id, QStringLiteral("W%1").arg(id), QStringLiteral("a"), QStringLiteral("A"), { 0, 0, 300.0 + id, 200 }));
    WindowPreviewStore store(services());
    int publications = 0;
    QObject::connect(&store, &WindowPreviewStore::itemsChanged, [&] { ++publications; });
    store.refresh(false);
    wait(store);
    ASSERT_EQ(store.items().size(), 30);
    EXPECT_EQ(grabs->load(), 30);
    EXPECT_EQ(store.items().first().id, 45u) << "the largest first";
    EXPECT_EQ(publications, 31) << "the list, then each picture";
    EXPECT_EQ(store.items().first().thumbnail.size(), QSize(960, 540)) << "kept at most 960 on the long edge";
    ASSERT_TRUE(store.retainedContent());
    EXPECT_EQ(store.retainedContent()->windows.size(), 45);
}

TEST_F(WindowPreviewStoreTest, ASixteenPixelPictureLeavesTheItemWithoutThumbnail)
{
    windows = { previewWindow(16, QStringLiteral("Tiny picture"), QStringLiteral("a"), QStringLiteral("A")) };
    WindowPreviewStore store(services());
    store.refresh(false);
    wait(store);
    ASSERT_EQ(store.items().size(), 1);
    EXPECT_TRUE(store.items().first().thumbnail.isNull());
}

TEST_F(WindowPreviewStoreTest, FailuresEmptyTheListWithTheRightText)
{
    windows = { previewWindow(1, QStringLiteral("One"), QStringLiteral("a"), QStringLiteral("A")) };
    WindowPreviewStore store(services());
    store.refresh(false);
    wait(store);
    ASSERT_EQ(store.items().size(), 1);

    probeFails = true;
    store.refresh(false);
    wait(store);
    EXPECT_TRUE(store.items().isEmpty());
    EXPECT_EQ(store.errorMessage(),
        QStringLiteral("Screen Recording is on, but this build needs a relaunch. Quit Zephyrcut (Ctrl+Q) and open it "
                       "again from your applications menu."));
    EXPECT_TRUE(store.retainedContent()) << "the probe keeps the content";
    reachable = false;
    store.refresh(false);
    wait(store);
    // True on both routes: Wayland records through the portal.
    EXPECT_EQ(store.errorMessage(),
        QStringLiteral("Screen Recording permission is required. Enable it on your desktop (on X11, a display that "
                       "Zephyrcut can capture; on Wayland, the desktop's screen-sharing portal), then refresh."));

    probeFails = false;
    failListing = true;
    store.refresh(false);
    wait(store);
    EXPECT_TRUE(store.errorMessage()->contains(QStringLiteral("The window list went away")));
    EXPECT_FALSE(store.retainedContent());
}

TEST_F(WindowPreviewStoreTest, ResolvingAClosedWindowReadsOnceAndRetainsTheFreshContent)
{
    windows = { previewWindow(1, QStringLiteral("One"), QStringLiteral("a"), QStringLiteral("A")),
        previewWindow(2, QStringLiteral("Two"), QStringLiteral("a"), QStringLiteral("A")) };
    WindowPreviewStore store(services());
    store.refresh(false);
    wait(store);
    const int before = listings;
    EXPECT_TRUE(store.resolveWindow(2).window.has_value());
    EXPECT_EQ(listings.load(), before) << "found in the retained content";
    windows.removeLast();
    windows.append(previewWindow(3, QStringLiteral("Three"), QStringLiteral("a"), QStringLiteral("A")));
    const WindowPreviewStore::Resolved gone = store.resolveWindow(7);
    EXPECT_FALSE(gone.window.has_value());
    EXPECT_EQ(listings.load(), before + 1);
    ASSERT_TRUE(store.retainedContent());
    EXPECT_TRUE(store.retainedContent()->window(3)) << "the fresh content is retained";
}

TEST_F(WindowPreviewStoreTest, OnlyTheNewerOfOverlappingRefreshesPublishes)
{
    turns = { { previewWindow(1, QStringLiteral("Old"), QStringLiteral("a"), QStringLiteral("A")) },
        { previewWindow(2, QStringLiteral("New"), QStringLiteral("a"), QStringLiteral("A")) } };
    WindowPreviewStore store(services());
    store.refresh(false);
    store.refresh(false);
    EXPECT_TRUE(store.isLoading());
    wait(store);
    ASSERT_EQ(store.items().size(), 1);
    EXPECT_EQ(store.items().first().id, 2u);
    EXPECT_FALSE(store.items().first().thumbnail.isNull());
}
