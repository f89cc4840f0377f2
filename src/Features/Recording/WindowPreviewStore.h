#pragma once

#include "Platform/Capture/ScreenImageGrabber.h"
#include "Platform/Capture/ShareableContent.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

// A window the source lists offer.
struct WindowPreviewItem {
    std::uint32_t id = 0;
    QString title; // the application's name when the window has none
    QString appName; // "App" without an owner
    QRectF frame; // root-window pixels
    QImage thumbnail; // at most 960 px on the long edge; null until taken or when none came

    bool operator==(const WindowPreviewItem& other) const
    {
        return id == other.id && title == other.title && appName == other.appName && frame == other.frame
            && thumbnail.cacheKey() == other.thumbnail.cacheKey();
    }
};

// The application windows that can be recorded, filtered, best first and cut to 30, with
// thumbnails arriving one by one. Pictures stay in memory. Main thread; listing and
// pictures run on the store's worker thread.
class WindowPreviewStore final : public QObject {
    Q_OBJECT

public:
    struct Services {
        // What can be captured; throws when the window system cannot be asked. Worker thread.
        std::function<ShareableContentSnapshot()> content;
        // Screen capture works: none, or why not.
        std::function<std::optional<QString>()> probe;
        // The window system can be reached at all (the probe then failed for another reason).
        std::function<bool()> serverReachable;
        std::function<std::unique_ptr<ScreenImageGrabber>()> makeGrabber;
        std::int64_t processID = 0; // this program's: its windows count as its own
        // Why this desktop lists no windows at all (a Wayland session); none where it can.
        std::optional<QString> windowsUnlisted;

        static Services platform();
    };

    static constexpr int kMaximumItems = 30;
    static constexpr int kLongestThumbnailEdge = 960;

    explicit WindowPreviewStore(Services services, QObject* parent = nullptr);
    ~WindowPreviewStore() override;

    const QList<WindowPreviewItem>& items() const { return m_items; }
    bool isLoading() const { return m_runningRefreshes > 0; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const std::shared_ptr<const ShareableContentSnapshot>& retainedContent() const { return m_retained; }

    // Lists the windows, then takes their pictures one at a time. A newer refresh supersedes
    // an older one, which publishes nothing more.
    QCoro::Task<> refresh(bool includeOwnWindows);
    // The window of that id in the retained content, else after one fresh read (which is
    // then retained); none when it is gone.
    struct Resolved {
        std::optional<ShareableWindow> window;
        std::shared_ptr<const ShareableContentSnapshot> content;
    };
    Resolved resolveWindow(std::uint32_t windowID);

    // The filter and the order, as the lists use them.
    static bool isSelectable(const ShareableWindow& window, std::int64_t ownProcessID, bool includeOwnWindows);
    static int sortScore(const ShareableWindow& window);
    static QList<WindowPreviewItem> offered(
        const QList<ShareableWindow>& windows, std::int64_t ownProcessID, bool includeOwnWindows);

signals:
    void itemsChanged();
    void loadingChanged();
    void errorMessageChanged();

private:
    struct Listing {
        ShareableContentSnapshot content;
        std::optional<QString> error;
    };

    QFuture<Listing> startListing();
    void startPictures(int generation, QList<std::uint32_t> ids);
    void setErrorMessage(std::optional<QString> message);
    void endRefresh();

    Services m_services;
    QList<WindowPreviewItem> m_items;
    std::optional<QString> m_errorMessage;
    std::shared_ptr<const ShareableContentSnapshot> m_retained;
    int m_generation = 0;
    int m_runningRefreshes = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::shared_ptr<std::atomic<int>> m_latest = std::make_shared<std::atomic<int>>(0);
    QThreadPool m_worker;
};

} // namespace velotrine
