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
class WindowPickerOverlayView;

// Lets the user pick a window by pointing at it: one overlay per screen, each highlighting
// the window under the pointer. A press on a highlighted window picks it, Escape or a
// dismissal through the overlay registry cancels.
//
// States: idle → showing (begin, which lists the windows synchronously) → closing (a pick
// or a cancel: the overlays hidden at once) → idle on a later turn of the main loop, once
// the overlays are closed; the taken callback runs last, because it may destroy the
// controller. A begin that cannot list the windows tears down before it throws. tearDown()
// (after clearCallbacks(), a silent dismissal), a new begin and the destructor go back to
// idle at once and call nothing. The overlays stay up while another program has the focus.
// Main thread.
class WindowPickerController final : public QObject, public WindowPicker {
    Q_OBJECT

public:
    struct Services {
        std::function<QList<PickerScreen>()> screens;
        std::function<QList<QImage>(const QList<PickerOverlaySpace>&)> backdrops;
        std::shared_ptr<ShareableContentSource> content;
        std::shared_ptr<PickerOverlayCenter> overlayCenter;

        // The application's screens, screen pictures, the X server's windows and the
        // overlay registry.
        static Services platform();
    };

    explicit WindowPickerController(Services services = Services::platform());
    ~WindowPickerController() override;

    void begin(std::function<void(const ShareableWindow&)> onSelect, std::function<void()> onCancel) override;
    void clearCallbacks() override;
    void tearDown() override;
    // Hides the overlays now and reports the cancellation on a later turn.
    void cancel();

    QList<WindowPickerOverlayView*> overlays() const;

private:
    void select(const ShareableWindow& window);
    void hideOverlays();

    Services m_services;
    QList<QPointer<WindowPickerOverlayView>> m_overlays;
    std::function<void(const ShareableWindow&)> m_onSelect;
    std::function<void()> m_onCancel;
    std::optional<QUuid> m_overlayToken;
    PickerKeyboardGrab m_keyboard;
};

} // namespace velotrine
