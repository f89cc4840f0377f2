#pragma once

#include "Features/Recording/RecordingServices.h"
#include "Features/Screenshots/ScreenshotController.h"

#include <QImage>
#include <QMutex>

#include <memory>
#include <optional>

namespace velotrine::test {

// What the fake grabber was asked, for the test to read after the grab.
struct ScreenshotGrabLog {
    QMutex mutex;
    QList<QRect> areas; // guarded by mutex
    QList<ScreenAreaGrabOptions> options;
    QList<std::uint32_t> windows;
};

// Pictures filled with one colour at the asked size; windows known to it by id.
class ScreenshotFakeGrabber final : public ScreenImageGrabber {
public:
    ScreenshotFakeGrabber(std::shared_ptr<ScreenshotGrabLog> log, QHash<std::uint32_t, QSize> windows)
        : m_log(std::move(log))
        , m_windows(std::move(windows))
    {
    }
    QImage grabArea(const QRect& area, const AreaOptions& options = {}) override
    {
        const QMutexLocker lock(&m_log->mutex);
        m_log->areas.append(area);
        m_log->options.append(options);
        QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(40, 80, 120));
        return picture;
    }
    QImage grabWindow(std::uint32_t windowID) override
    {
        const QMutexLocker lock(&m_log->mutex);
        m_log->windows.append(windowID);
        if (!m_windows.contains(windowID))
            return {};
        QImage picture(m_windows.value(windowID), QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(200, 60, 30));
        return picture;
    }

private:
    std::shared_ptr<ScreenshotGrabLog> m_log;
    QHash<std::uint32_t, QSize> m_windows;
};

// A picker whose completion and cancel the test calls.
struct ScreenshotPickerLog {
    int begun = 0;
    std::function<void(const QRectF&)> complete;
    std::function<void()> cancel;
};

class ScreenshotFakePicker final : public RegionPicker {
public:
    explicit ScreenshotFakePicker(std::shared_ptr<ScreenshotPickerLog> log)
        : m_log(std::move(log))
    {
    }
    void begin(std::optional<QSizeF>, std::optional<std::uint32_t>, bool, std::function<void(const QRectF&)> onComplete,
        std::function<void()> onCancel) override
    {
        ++m_log->begun;
        m_log->complete = std::move(onComplete);
        m_log->cancel = std::move(onCancel);
    }
    void dismissSilently() override { }

private:
    std::shared_ptr<ScreenshotPickerLog> m_log;
};

// One 1280 × 720 display (id 7, "Studio Display", main) and one window (id 42).
inline ShareableContentSnapshot screenshotFakeDesktop()
{
    ShareableContentSnapshot content;
    content.displays = { { 7, QRectF(0, 0, 1280, 720), 1280, 720 } };
    ShareableWindow window;
    window.windowID = 42;
    window.title = QStringLiteral("Notes");
    window.owningApplication = ShareableApplication { 99, QStringLiteral("Notes App"), QString() };
    window.frame = QRectF(100, 100, 301, 200);
    window.isOnScreen = true;
    window.windowType = ShareableWindowType::normal;
    content.windows = { window };
    return content;
}

inline QList<CaptureScreen> screenshotFakeScreens()
{
    return { { 7, QRectF(0, 0, 1280, 720), 1, true, QStringLiteral("Studio Display") } };
}

struct FakeScreenshotServices {
    std::shared_ptr<ScreenshotGrabLog> grabs = std::make_shared<ScreenshotGrabLog>();
    std::shared_ptr<ScreenshotPickerLog> picker = std::make_shared<ScreenshotPickerLog>();
    std::shared_ptr<QImage> clipboard = std::make_shared<QImage>();
    std::shared_ptr<std::optional<QString>> savePath = std::make_shared<std::optional<QString>>();
    std::shared_ptr<QList<SavePanelRequest>> requests = std::make_shared<QList<SavePanelRequest>>();

    ScreenshotController::Services make() const
    {
        ScreenshotController::Services services;
        services.content = [] { return screenshotFakeDesktop(); };
        services.screens = [] { return screenshotFakeScreens(); };
        services.makeGrabber = [grabs = grabs] {
            return std::make_unique<ScreenshotFakeGrabber>(
                grabs, QHash<std::uint32_t, QSize> { { 42, QSize(301, 200) } });
        };
        services.makePicker = [picker = picker] { return std::make_unique<ScreenshotFakePicker>(picker); };
        services.setClipboard = [clipboard = clipboard](const QImage& image) { *clipboard = image; };
        services.runSavePanel = [savePath = savePath, requests = requests](const SavePanelRequest& request) {
            requests->append(request);
            return *savePath;
        };
        return services;
    }
};

} // namespace velotrine::test
