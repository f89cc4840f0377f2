#pragma once

#include "Features/Recording/Pickers/PickerKeyboardGrab.h"
#include "Features/Recording/Pickers/PickerOverlaySpace.h"
#include "Features/Recording/RecordingServices.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

class PickerOverlayCenter;
class RecordingPanelController;
class RegionPickerView;

// Lets the user draw a region on a screen: one overlay per covered screen (or only the
// requested display's), the keyboard routed to the key overlay, one selection at a time.
// The confirmed region leaves in root pixels, at least 32 × 32 logical pixels.
//
// States: idle → showing (begin) → closing (confirm or cancel: the overlays hidden at once,
// the callbacks cleared) → idle on a later turn of the main loop, when the overlays are
// closed and the record panel raised; the taken callback runs last, because it may
// destroy the controller. A silent dismissal, a new begin and the destructor go back to
// idle at once and call nothing. Main thread.
class RegionPickerController final : public QObject, public RegionPicker {
    Q_OBJECT

public:
    struct Services {
        std::function<QList<PickerScreen>()> screens;
        // Pictures of the screens for frozen backdrops, taken before any overlay maps; null
        // pictures make translucent overlays.
        std::function<QList<QImage>(const QList<PickerOverlaySpace>&)> backdrops;
        // The record panel to park behind the overlays; none: there is no panel.
        std::shared_ptr<RecordingPanelController> panel;
        std::shared_ptr<PickerOverlayCenter> overlayCenter;

        // The application's screens, screen pictures, record panel and overlay registry.
        static Services platform();
    };

    explicit RegionPickerController(Services services = Services::platform());
    ~RegionPickerController() override;

    // `presetSize` in pixels; `targetDisplayID` picks one screen when it matches one.
    void begin(std::optional<QSizeF> presetSize, std::optional<std::uint32_t> targetDisplayID, bool parkRecordBar,
        std::function<void(const QRectF&)> onComplete, std::function<void()> onCancel) override;
    void dismissSilently() override;
    // Hides the overlays now and reports the cancellation on a later turn.
    void cancel();

    // Closes every region overlay window of the application, also those of a controller that
    // is gone. Changes no controller: a live one keeps its state until its next tear-down.
    static void dismissAllOverlayWindows();

    QList<RegionPickerView*> overlays() const;
    // The overlay that holds the keyboard; none when idle.
    RegionPickerView* keyOverlay() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activateOverlay(RegionPickerView* overlay);
    void confirmActiveRegion();
    void finish(const QRectF& rootRect);
    void hideOverlays();
    void tearDown();
    bool isShowing() const;

    Services m_services;
    QList<QPointer<RegionPickerView>> m_overlays;
    QPointer<RegionPickerView> m_keyOverlay;
    std::function<void(const QRectF&)> m_onComplete;
    std::function<void()> m_onCancel;
    std::optional<QUuid> m_overlayToken;
    bool m_keyFilterInstalled = false;
    PickerKeyboardGrab m_keyboard;
};

} // namespace velotrine
