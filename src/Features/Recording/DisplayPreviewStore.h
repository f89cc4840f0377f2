#pragma once

#include "Platform/Capture/CaptureScreen.h"
#include "Platform/Capture/ScreenImageGrabber.h"
#include "Platform/Capture/ShareableContent.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

// A display as the source lists show it.
struct CaptureDisplayInfo {
    std::uint32_t displayID = 0;
    QString name;
    int width = 0; // root-window pixels
    int height = 0;
    bool isMain = false;

    bool operator==(const CaptureDisplayInfo&) const = default;
};

// The displays that can be recorded, the main one first, each with a full-size picture.
// Pictures stay in memory. Main thread; the pictures are taken on a worker thread.
class DisplayPreviewStore final : public QObject {
    Q_OBJECT

public:
    struct Services {
        // What can be captured, and the screens; both run on the worker thread. The
        // content throws when the window system cannot be asked.
        std::function<ShareableContentSnapshot()> content;
        std::function<QList<CaptureScreen>()> screens;
        // The display of the window that has the keyboard focus, if known.
        std::function<std::optional<std::uint32_t>()> focusedDisplay;
        // The name the hardware gives a screen (manufacturer and model); empty when none.
        std::function<QString(const CaptureScreen&)> hardwareName;
        // A grabber for one refresh, made and used on the worker thread.
        std::function<std::unique_ptr<ScreenImageGrabber>()> makeGrabber;

        // The running program's: X11 content and screens, Qt's screens for the names.
        static Services platform();
    };

    explicit DisplayPreviewStore(Services services, QObject* parent = nullptr);
    ~DisplayPreviewStore() override;

    const QList<CaptureDisplayInfo>& displays() const { return m_displays; }
    const QHash<std::uint32_t, QImage>& thumbnails() const { return m_thumbnails; }
    bool isLoading() const { return m_runningRefreshes > 0; }
    const std::optional<QString>& lastError() const { return m_lastError; }

    // Lists the displays, then takes their pictures. A newer refresh supersedes an older
    // one, which publishes nothing more; the task ends when this refresh is done with.
    QCoro::Task<> refresh();

    // The part of a display's picture that shows `rootRect` (root-window pixels): cut from
    // the picture of the screen that holds its centre, clipped to that screen.
    QImage thumbnail(const QRectF& rootRect) const;

    // The display of the screen that holds the rectangle's centre, else of the main screen;
    // when that screen names no display, of the screen the rectangle overlaps most (the
    // earlier on ties). None without screens.
    static std::optional<std::uint32_t> displayContainingRect(const QList<CaptureScreen>& screens, const QRectF& rect);

    // "Display <index>" for a blank name, "Display" without an index.
    static QString displayName(const QString& name, std::optional<int> fallbackIndex);
    // The pixel rectangle of `image` that shows `rect` of a screen with `frame`; empty when
    // under 2 pixels either way.
    static QRect cropRect(const QRectF& rect, const QRectF& frame, QSize image);

signals:
    void displaysChanged();
    void thumbnailsChanged();
    void loadingChanged();
    void lastErrorChanged();

private:
    // A listing as the worker thread read it.
    struct Listing {
        ShareableContentSnapshot content;
        QList<CaptureScreen> screens;
        std::optional<QString> error;
    };

    QFuture<Listing> startListing();
    QFuture<QHash<std::uint32_t, QImage>> startPictures(const QList<QPair<std::uint32_t, QRect>>& areas);
    void setDisplays(QList<CaptureDisplayInfo> displays);
    void setThumbnails(QHash<std::uint32_t, QImage> thumbnails);
    void setLastError(std::optional<QString> error);
    void endRefresh();
    std::optional<std::uint32_t> mainDisplay(const QList<CaptureScreen>& screens) const;

    Services m_services;
    QList<CaptureDisplayInfo> m_displays;
    QHash<std::uint32_t, QImage> m_thumbnails;
    std::optional<QString> m_lastError;
    QList<CaptureScreen> m_screens; // of the last listing, for crops
    int m_generation = 0;
    int m_runningRefreshes = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QThreadPool m_worker; // one thread: refreshes take their turns
};

} // namespace velotrine
