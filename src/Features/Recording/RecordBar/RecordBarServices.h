#pragma once

#include "Features/Recording/DisplayPreviewStore.h"
#include "Features/Recording/RecordBar/RecordBarPermissions.h"
#include "Features/Recording/WindowFocusService.h"
#include "Features/Recording/WindowPreviewStore.h"
#include "Platform/Capture/Camera/WebcamRecorder.h"
#include "Platform/Capture/DeviceCaptureBackend.h"

#include <QList>
#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>

namespace velotrine {

class RecordBarHost;

// What the record bar's model (RecordBarModel::Services) is built on.
struct RecordBarServices {
    std::shared_ptr<RecordBarHost> host; // required
    RecordBarPermissions permissions;
    // Asks the panel for a size (the panel controller's resizeToFit).
    std::function<void(double width, double height)> resizePanel;
    // Takes the floating webcam preview off the screen.
    std::function<void()> hideWebcamPreview;
    // The panel controller's moves: beside what is recorded, or back in front.
    std::function<void(const QRectF& rootPixels)> positionBesideCaptureTarget;
    std::function<void()> bringPanelToFront;
    // Raises a chosen window (none: nothing is raised).
    std::shared_ptr<WindowFocusService> windowFocus;
    // Where the window list and its thumbnails come from.
    WindowPreviewStore::Services windowSources;
    // Where the display list and its pictures come from.
    DisplayPreviewStore::Services displaySources;
    // The cameras the webcam can use (none: no camera).
    std::function<QList<CameraInfo>()> cameras;
    // Whether the application-wide stop chord is armed (it then stops by itself).
    std::function<bool()> stopHotkeyArmed;
    // Whether the armed chord is watched across the desktop (none: it is).
    std::function<bool()> stopHotkeyWatchesDesktop;
    // The desktop's Reduce Transparency preference, which keeps the bar opaque while it
    // records (none: off), and how to hear of its changes: the call connects `changed` to them
    // for the life of `context` (none: it never changes).
    std::function<bool()> reduceTransparency;
    std::function<void(QObject* context, std::function<void()> changed)> watchReduceTransparency;
    // Whether the take knows where the pointer is on screen, to place clicks (none: it does).
    std::function<bool()> pointerPlaceKnown;
    // The connected devices (none: never any), the clock in milliseconds and the wait
    // between polls of a device refresh.
    std::shared_ptr<DeviceCaptureBackend> devices;
    std::function<qint64()> clockMs;
    int devicePollMs = 350;
};

} // namespace velotrine
