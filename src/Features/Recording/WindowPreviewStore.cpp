#include "Features/Recording/WindowPreviewStore.h"

#include "Features/Recording/RecordingControllerSupport.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <atomic>

namespace velotrine {

namespace {

constexpr double kMinimumWidth = 240;
constexpr double kMinimumHeight = 160;
constexpr int kSmallestPicture = 16; // pixels either way; anything smaller is no picture

// The desktop's own shell pieces, by WM_CLASS instance and class, compared exactly.
const QStringList& blockedInstances()
{
    static const QStringList names { QStringLiteral("plasmashell"), QStringLiteral("gnome-shell"),
        QStringLiteral("xfce4-panel"), QStringLiteral("xfdesktop"), QStringLiteral("xfce4-notifyd"),
        QStringLiteral("lxpanel"), QStringLiteral("mate-panel"), QStringLiteral("nautilus-desktop"),
        QStringLiteral("conky") };
    return names;
}

const QStringList& blockedClasses()
{
    static const QStringList names { QStringLiteral("plasmashell"), QStringLiteral("Gnome-shell"),
        QStringLiteral("Xfce4-panel"), QStringLiteral("Xfdesktop"), QStringLiteral("Xfce4-notifyd"),
        QStringLiteral("Lxpanel"), QStringLiteral("Mate-panel"), QStringLiteral("Conky") };
    return names;
}

QString relaunchText()
{
    return QStringLiteral("Screen Recording is on, but this build needs a relaunch. Quit Zephyrcut (Ctrl+Q) and "
                          "open it again from your applications menu.");
}

QString permissionText()
{
    return QStringLiteral(
        "Screen Recording permission is required. Enable it on your desktop (on X11, a display "
        "that Zephyrcut can capture; on Wayland, the desktop's screen-sharing portal), then refresh.");
}

QString trimmedTitle(const ShareableWindow& window) { return window.title.value_or(QString()).trimmed(); }

} // namespace

WindowPreviewStore::WindowPreviewStore(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    m_worker.setMaxThreadCount(1);
}

WindowPreviewStore::~WindowPreviewStore()
{
    *m_alive = false;
    m_worker.waitForDone();
}

bool WindowPreviewStore::isSelectable(const ShareableWindow& window, std::int64_t ownProcessID, bool includeOwnWindows)
{
    if (!window.owningApplication)
        return false;
    const ShareableApplication& owner = *window.owningApplication;
    if (!includeOwnWindows && ownProcessID != 0 && owner.processID == ownProcessID)
        return false;
    if (blockedInstances().contains(owner.bundleIdentifier) || blockedClasses().contains(owner.applicationName))
        return false;
    if (!window.isOnScreen || window.isHidden || !window.isOnCurrentDesktop)
        return false;
    if (window.windowType == ShareableWindowType::other) // toolbars, menus, splashes, notifications
        return false;
    if (window.frame.width() < kMinimumWidth || window.frame.height() < kMinimumHeight)
        return false;
    return !trimmedTitle(window).toLower().startsWith(QLatin1String("wallpaper"));
}

int WindowPreviewStore::sortScore(const ShareableWindow& window)
{
    int score = trimmedTitle(window).isEmpty() ? 0 : 50;
    const QString instance
        = window.owningApplication ? window.owningApplication->bundleIdentifier.toLower() : QString();
    const QString klass = window.owningApplication ? window.owningApplication->applicationName.toLower() : QString();
    const auto mentions = [&](QLatin1String name) { return instance.contains(name) || klass.contains(name); };
    for (const char* browser : { "firefox", "chrome", "chromium", "brave", "edge", "vivaldi", "opera" })
        if (mentions(QLatin1String(browser))) {
            score += 40;
            break;
        }
    if (mentions(QLatin1String("electron")))
        score += 20;
    return score;
}

QList<WindowPreviewItem> WindowPreviewStore::offered(
    const QList<ShareableWindow>& windows, std::int64_t ownProcessID, bool includeOwnWindows)
{
    QList<ShareableWindow> kept;
    for (const ShareableWindow& window : windows)
        if (isSelectable(window, ownProcessID, includeOwnWindows))
            kept.append(window);
    std::stable_sort(kept.begin(), kept.end(), [](const ShareableWindow& a, const ShareableWindow& b) {
        const int scoreA = sortScore(a);
        const int scoreB = sortScore(b);
        if (scoreA != scoreB)
            return scoreA > scoreB;
        return a.frame.width() * a.frame.height() > b.frame.width() * b.frame.height();
    });
    QList<WindowPreviewItem> items;
    for (qsizetype i = 0; i < std::min<qsizetype>(kept.size(), kMaximumItems); ++i) {
        const ShareableWindow& window = kept[i];
        WindowPreviewItem item;
        item.id = window.windowID;
        item.appName = window.owningApplication && !window.owningApplication->applicationName.isEmpty()
            ? window.owningApplication->applicationName
            : QStringLiteral("App");
        const QString title = trimmedTitle(window);
        item.title = title.isEmpty() ? item.appName : title;
        item.frame = window.frame;
        items.append(item);
    }
    return items;
}

void WindowPreviewStore::setErrorMessage(std::optional<QString> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void WindowPreviewStore::endRefresh()
{
    if (--m_runningRefreshes == 0)
        emit loadingChanged();
}

QFuture<WindowPreviewStore::Listing> WindowPreviewStore::startListing()
{
    return QtConcurrent::run(&m_worker, [content = m_services.content] {
        Listing result;
        try {
            if (!content)
                throw std::runtime_error("Nothing lists the windows");
            result.content = content();
        } catch (const std::exception& error) {
            result.error = localizedDescription(error);
        }
        return result;
    });
}

QCoro::Task<> WindowPreviewStore::refresh(bool includeOwnWindows)
{
    const std::shared_ptr<bool> alive = m_alive;
    const int generation = ++m_generation;
    m_latest->store(generation);
    if (++m_runningRefreshes == 1)
        emit loadingChanged();
    setErrorMessage(std::nullopt);

    if (m_services.windowsUnlisted) {
        setErrorMessage(m_services.windowsUnlisted);
        if (!m_items.isEmpty()) {
            m_items.clear();
            emit itemsChanged();
        }
        endRefresh();
        co_return;
    }
    if (const std::optional<QString> refused = m_services.probe ? m_services.probe() : std::nullopt) {
        setErrorMessage(m_services.serverReachable && m_services.serverReachable() ? relaunchText() : permissionText());
        m_items.clear();
        emit itemsChanged();
        endRefresh();
        co_return;
    }

    // A named future: GCC 12 destroys a lambda temporary inside a co_await operand twice.
    QFuture<Listing> listed = startListing();
    Listing listing = co_await listed;
    if (!*alive)
        co_return;
    if (generation != m_generation) { // a newer refresh publishes instead
        endRefresh();
        co_return;
    }
    if (listing.error) {
        setErrorMessage(listing.error);
        m_items.clear();
        m_retained.reset();
        emit itemsChanged();
        endRefresh();
        co_return;
    }
    m_retained = std::make_shared<const ShareableContentSnapshot>(std::move(listing.content));
    m_items = offered(m_retained->windows, m_services.processID, includeOwnWindows);
    emit itemsChanged();
    if (m_items.isEmpty()) {
        endRefresh();
        co_return;
    }
    QList<std::uint32_t> ids;
    for (const WindowPreviewItem& item : std::as_const(m_items))
        ids.append(item.id);
    startPictures(generation, ids);
}

void WindowPreviewStore::startPictures(int generation, QList<std::uint32_t> ids)
{
    // Each picture is posted to the main thread as it comes; the last post ends the refresh.
    QPointer<WindowPreviewStore> self(this);
    const std::shared_ptr<std::atomic<int>> latest = m_latest;
    const auto post = [self, generation](std::uint32_t id, QImage picture, bool last) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation, id, picture = std::move(picture), last] {
                if (!self)
                    return;
                if (generation == self->m_generation) {
                    for (WindowPreviewItem& item : self->m_items)
                        if (item.id == id)
                            item.thumbnail = picture;
                    emit self->itemsChanged();
                }
                if (last)
                    self->endRefresh();
            },
            Qt::QueuedConnection);
    };
    (void)QtConcurrent::run(&m_worker, [makeGrabber = m_services.makeGrabber, ids, post, latest, generation] {
        const std::unique_ptr<ScreenImageGrabber> grabber = makeGrabber ? makeGrabber() : nullptr;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            QImage picture;
            // A newer refresh has started: its own pictures come instead.
            if (grabber && latest->load() == generation) {
                picture = grabber->grabWindow(ids[i]);
                if (picture.width() <= kSmallestPicture || picture.height() <= kSmallestPicture)
                    picture = QImage();
                else if (std::max(picture.width(), picture.height()) > kLongestThumbnailEdge)
                    picture = picture.scaled(
                        kLongestThumbnailEdge, kLongestThumbnailEdge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            }
            post(ids[i], std::move(picture), i + 1 == ids.size());
        }
    });
}

WindowPreviewStore::Resolved WindowPreviewStore::resolveWindow(std::uint32_t windowID)
{
    if (m_retained)
        if (const ShareableWindow* window = m_retained->window(windowID))
            return { *window, m_retained };
    try {
        if (!m_services.content)
            return { std::nullopt, m_retained };
        m_retained = std::make_shared<const ShareableContentSnapshot>(m_services.content());
    } catch (const std::exception&) {
        return { std::nullopt, m_retained };
    }
    const ShareableWindow* window = m_retained->window(windowID);
    return { window ? std::optional(*window) : std::nullopt, m_retained };
}

} // namespace velotrine

#include "moc_WindowPreviewStore.cpp"
