#include "Features/Recording/DisplayPreviewStore.h"

#include "Features/Recording/RecordingControllerSupport.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr int kSmallestPicture = 8; // pixels wide; anything narrower is no picture

} // namespace

DisplayPreviewStore::DisplayPreviewStore(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    m_worker.setMaxThreadCount(1);
}

DisplayPreviewStore::~DisplayPreviewStore()
{
    *m_alive = false;
    m_worker.waitForDone();
}

QString DisplayPreviewStore::displayName(const QString& name, std::optional<int> fallbackIndex)
{
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    return fallbackIndex ? QStringLiteral("Display %1").arg(*fallbackIndex) : QStringLiteral("Display");
}

std::optional<std::uint32_t> DisplayPreviewStore::mainDisplay(const QList<CaptureScreen>& screens) const
{
    if (m_services.focusedDisplay)
        if (const std::optional<std::uint32_t> focused = m_services.focusedDisplay())
            return focused;
    for (const CaptureScreen& screen : screens)
        if (screen.isMain && screen.displayID)
            return screen.displayID;
    for (const CaptureScreen& screen : screens)
        if (screen.displayID)
            return screen.displayID;
    return std::nullopt;
}

QFuture<DisplayPreviewStore::Listing> DisplayPreviewStore::startListing()
{
    return QtConcurrent::run(&m_worker, [screens = m_services.screens, content = m_services.content] {
        Listing result;
        if (screens)
            result.screens = screens();
        try {
            if (!content)
                throw std::runtime_error("Nothing lists the displays");
            result.content = content();
        } catch (const std::exception& error) {
            result.error = localizedDescription(error);
        }
        return result;
    });
}

QFuture<QHash<std::uint32_t, QImage>> DisplayPreviewStore::startPictures(
    const QList<QPair<std::uint32_t, QRect>>& areas)
{
    return QtConcurrent::run(&m_worker, [makeGrabber = m_services.makeGrabber, areas] {
        QHash<std::uint32_t, QImage> result;
        const std::unique_ptr<ScreenImageGrabber> grabber = makeGrabber ? makeGrabber() : nullptr;
        if (!grabber)
            return result;
        for (const auto& [displayID, area] : areas) {
            QImage picture = grabber->grabArea(area);
            if (!picture.isNull() && picture.width() > kSmallestPicture)
                result.insert(displayID, std::move(picture));
        }
        return result;
    });
}

QCoro::Task<> DisplayPreviewStore::refresh()
{
    const std::shared_ptr<bool> alive = m_alive;
    const int generation = ++m_generation;
    if (++m_runningRefreshes == 1)
        emit loadingChanged();
    setLastError(std::nullopt);

    // Named futures: GCC 12 destroys a lambda temporary inside a co_await operand twice.
    QFuture<Listing> listed = startListing();
    const Listing listing = co_await listed;
    if (!*alive)
        co_return;
    if (generation != m_generation) { // a newer refresh publishes instead
        endRefresh();
        co_return;
    }

    const std::optional<std::uint32_t> main = mainDisplay(listing.screens);
    const auto screenName = [this, &listing](std::uint32_t displayID) {
        const CaptureScreen* screen = screenOfDisplay(listing.screens, displayID);
        if (!screen)
            return QString();
        const QString hardware = m_services.hardwareName ? m_services.hardwareName(*screen).trimmed() : QString();
        return hardware.isEmpty() ? screen->name : hardware;
    };
    m_screens = listing.screens;
    QList<CaptureDisplayInfo> displays;
    if (listing.error) {
        // The screens the window system knows, in their own order, sized by their frames.
        setLastError(listing.error);
        setThumbnails({});
        for (qsizetype i = 0; i < listing.screens.size(); ++i) {
            const CaptureScreen& screen = listing.screens[i];
            if (!screen.displayID)
                continue;
            displays.append({ *screen.displayID, displayName(screenName(*screen.displayID), int(i + 1)),
                int(screen.frame.width()), int(screen.frame.height()), screen.displayID == main });
        }
        setDisplays(std::move(displays));
        endRefresh();
        co_return;
    }

    QList<ShareableDisplay> sorted = listing.content.displays;
    std::stable_sort(sorted.begin(), sorted.end(), [&main](const ShareableDisplay& a, const ShareableDisplay& b) {
        const bool aMain = a.displayID == main;
        const bool bMain = b.displayID == main;
        if (aMain != bMain)
            return aMain;
        return a.displayID < b.displayID;
    });
    QList<QPair<std::uint32_t, QRect>> areas;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const ShareableDisplay& display = sorted[i];
        displays.append({ display.displayID, displayName(screenName(display.displayID), int(i + 1)), display.width,
            display.height, display.displayID == main });
        areas.append({ display.displayID, display.frame.toAlignedRect() });
    }
    setDisplays(std::move(displays));

    QFuture<QHash<std::uint32_t, QImage>> grabbed = startPictures(areas);
    const QHash<std::uint32_t, QImage> pictures = co_await grabbed;
    if (!*alive)
        co_return;
    if (generation == m_generation)
        setThumbnails(pictures);
    endRefresh();
}

void DisplayPreviewStore::endRefresh()
{
    if (--m_runningRefreshes == 0)
        emit loadingChanged();
}

void DisplayPreviewStore::setDisplays(QList<CaptureDisplayInfo> displays)
{
    if (m_displays == displays)
        return;
    m_displays = std::move(displays);
    emit displaysChanged();
}

void DisplayPreviewStore::setThumbnails(QHash<std::uint32_t, QImage> thumbnails)
{
    if (m_thumbnails.isEmpty() && thumbnails.isEmpty())
        return;
    m_thumbnails = std::move(thumbnails);
    emit thumbnailsChanged();
}

void DisplayPreviewStore::setLastError(std::optional<QString> error)
{
    if (m_lastError == error)
        return;
    m_lastError = std::move(error);
    emit lastErrorChanged();
}

QRect DisplayPreviewStore::cropRect(const QRectF& rect, const QRectF& frame, QSize image)
{
    const QRectF overlap = rect.intersected(frame);
    if (overlap.isEmpty() || overlap.width() < 2 || overlap.height() < 2)
        return {};
    const double sx = image.width() / std::max(1.0, frame.width());
    const double sy = image.height() / std::max(1.0, frame.height());
    const int x = int(std::floor((overlap.left() - frame.left()) * sx));
    const int y = int(std::floor((overlap.top() - frame.top()) * sy));
    const int width = int(std::ceil(overlap.width() * sx));
    const int height = int(std::ceil(overlap.height() * sy));
    const QRect pixels = QRect(x, y, width, height).intersected(QRect(QPoint(0, 0), image));
    if (pixels.width() < 2 || pixels.height() < 2)
        return {};
    return pixels;
}

std::optional<std::uint32_t> DisplayPreviewStore::displayContainingRect(
    const QList<CaptureScreen>& screens, const QRectF& rect)
{
    const CaptureScreen* chosen = nullptr;
    for (const CaptureScreen& screen : screens) {
        if (screen.frame.contains(rect.center())) {
            chosen = &screen;
            break;
        }
    }
    if (!chosen)
        chosen = mainScreen(screens);
    if (!chosen)
        return std::nullopt;
    if (chosen->displayID)
        return chosen->displayID;
    // That screen names no display: the one the rectangle overlaps most, the earlier on ties.
    const CaptureScreen* best = nullptr;
    double bestArea = -1;
    for (const CaptureScreen& screen : screens) {
        const QRectF overlap = screen.frame.intersected(rect);
        const double area = overlap.isValid() ? overlap.width() * overlap.height() : 0;
        if (area > bestArea) {
            bestArea = area;
            best = &screen;
        }
    }
    return best ? best->displayID : std::nullopt;
}

QImage DisplayPreviewStore::thumbnail(const QRectF& rootRect) const
{
    if (rootRect.width() < 2 || rootRect.height() < 2)
        return {};
    const std::optional<std::uint32_t> displayID = displayContainingRect(m_screens, rootRect);
    if (!displayID)
        return {};
    const CaptureScreen* screen = screenOfDisplay(m_screens, *displayID);
    if (!screen)
        return {};
    QImage source = m_thumbnails.value(*displayID);
    if (source.isNull() && m_services.makeGrabber) {
        // Not kept: a fresh picture serves this crop only.
        if (const std::unique_ptr<ScreenImageGrabber> grabber = m_services.makeGrabber())
            source = grabber->grabArea(screen->frame.toAlignedRect());
        if (source.width() <= kSmallestPicture)
            return {};
    }
    const QRect pixels = cropRect(rootRect, screen->frame, source.size());
    return pixels.isEmpty() ? QImage() : source.copy(pixels);
}

} // namespace velotrine

#include "moc_DisplayPreviewStore.cpp"
