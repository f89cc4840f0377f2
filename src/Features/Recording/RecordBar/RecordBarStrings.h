#pragma once

#include <QString>

#include <optional>

// Every text the record bar shows, in one place.
namespace velotrine::RecordBarStrings {

inline QString dragToMove() { return QStringLiteral("Drag to move"); }
inline QString recordScreen() { return QStringLiteral("Record a screen"); }
inline QString recordWindow() { return QStringLiteral("Record a window"); }
inline QString recordArea() { return QStringLiteral("Record a custom area"); }
inline QString recordDevice() { return QStringLiteral("Record an iPhone or iPad"); }
inline QString recordMicrophone() { return QStringLiteral("Record microphone"); }
inline QString recordSystemAudio() { return QStringLiteral("Record system audio"); }
inline QString recordWebcam() { return QStringLiteral("Record webcam"); }
inline QString addClickSounds() { return QStringLiteral("Add click sounds"); }
inline QString addTypingSounds() { return QStringLiteral("Add typing sounds"); }
inline QString closeRecorder() { return QStringLiteral("Close recorder"); }
inline QString discardRecording() { return QStringLiteral("Discard recording"); }
inline QString dismissMessage() { return QStringLiteral("Dismiss message"); }
inline QString brollCropInSlotTwo()
{
    return QStringLiteral("B-roll crop lives in Plan slot 2 \u2014 draw there, then Start recording");
}
inline QString cameraRefused()
{
    return QStringLiteral("Allow Camera in your desktop's privacy settings, then try Webcam again.");
}
inline QString accessibilityForTyping()
{
    return QStringLiteral("Enable Accessibility for Zephyrcut, then quit and reopen");
}

// Starting and stopping.
inline QString startRecording() { return QStringLiteral("Start recording"); }
inline QString stopRecording() { return QStringLiteral("Stop recording"); }
inline QString clickAWindow() { return QStringLiteral("Click a window on screen\u2026"); }
inline QString dragARegion() { return QStringLiteral("Drag a region\u2026"); }
inline QString stopRecordingShortcut() { return QStringLiteral("Stop recording (Ctrl+Shift+S)"); }
inline QString tryAgain() { return QStringLiteral("Try again"); }
inline QString waiting() { return QStringLiteral("Waiting\u2026"); }
inline QString finishing() { return QStringLiteral("Finishing\u2026"); }
// The take's encoder stepped to a faster setting so that no frame is lost.
inline QString reducedQualityToKeepUp() { return QStringLiteral("Recording at reduced quality to keep up"); }
// How the take's pictures fared so far: delivered, dropped and late.
inline QString frameCounts(long long delivered, long long dropped, long long late)
{
    return QStringLiteral("%1 frames recorded, %2 dropped, %3 late").arg(delivered).arg(dropped).arg(late);
}
inline QString selectWindowFirst() { return QStringLiteral("Select a window first"); }
inline QString drawRegionFirst() { return QStringLiteral("Draw a region first"); }
inline QString drawBrollCropFirst() { return QStringLiteral("Draw a B-roll crop area first"); }
inline QString selectBrollWindow() { return QStringLiteral("Select a B-roll window, or turn off B-roll"); }
inline QString selectBrollDisplay() { return QStringLiteral("Select a B-roll display, or turn off B-roll"); }
inline QString connectDevice(const std::optional<QString>& unavailableReason)
{
    QString text = QStringLiteral("Connect an iPhone or iPad, unlock, and tap Trust on the device");
    if (unavailableReason)
        text += QLatin1Char(' ') + *unavailableReason;
    return text;
}
inline QString selectDesktopBrollWindow()
{
    return QStringLiteral("Select a desktop window for B-roll, or turn off B-roll");
}
inline QString accessibilityForKeys()
{
    return QStringLiteral("Enable Accessibility for key display (Ctrl+C etc.) \u2014 then reopen");
}
// Wayland lets no recorder watch input; the kernel's input devices are readable by the input group.
inline QString inputGroupForKeys()
{
    return QStringLiteral("On Wayland clicks and keys are not recorded. To record them, join the \u201cinput\u201d "
                          "group (sudo usermod -aG input $USER), then log in again");
}
// A Wayland desktop that draws the pointer into the picture tells no one where it is.
inline QString clicksNeedPointerPlace()
{
    return QStringLiteral("This desktop does not tell where the pointer is, so clicks are not recorded");
}
// Wayland desktops without the shortcuts portal let no program watch a key for itself.
inline QString stopChordUnavailable()
{
    return QStringLiteral("This desktop does not let Ctrl+Shift+S stop the recording from other windows: "
                          "use the Stop button");
}

// The capture plan, the display options and the footer.
inline QString selectDisplay() { return QStringLiteral("Select display"); }
inline QString selectWindow() { return QStringLiteral("Select window"); }
inline QString drawRegion() { return QStringLiteral("Draw region"); }
inline QString drawArea() { return QStringLiteral("Draw area"); }
inline QString selectDevice() { return QStringLiteral("Select device"); }
inline QString notSelected() { return QStringLiteral("Not selected"); }
inline QString hintSlotTwoWindow() { return QStringLiteral("Selecting slot 2 \u2014 pick a window below."); }
inline QString hintSlotTwoDisplay() { return QStringLiteral("Selecting slot 2 \u2014 pick a display below."); }
inline QString hintSlotTwoArea() { return QStringLiteral("Selecting slot 2 \u2014 draw a crop area."); }
inline QString hintSlotOneWindow() { return QStringLiteral("Selecting slot 1 \u2014 pick the main window below."); }
inline QString hintSlotOneDisplay() { return QStringLiteral("Selecting slot 1 \u2014 pick the main display below."); }
inline QString hintArea() { return QStringLiteral("Draw or place a crop on any monitor, then Confirm."); }
inline QString hintDeviceWithWindow()
{
    return QStringLiteral("Phone is slot 1. Pick a desktop window below for slot 2.");
}
inline QString hintDevice() { return QStringLiteral("Pick your USB device below."); }
inline QString brollDisplayMustDiffer() { return QStringLiteral("B-roll display must differ from main display"); }

// The footer.
inline QString compactHelp() { return QStringLiteral("H.264 \u00b7 up to 1080p \u00b7 smallest files"); }
inline QString balancedHelp() { return QStringLiteral("H.264 \u00b7 full resolution up to 4K \u00b7 good default"); }
inline QString maxHelp()
{
    return QStringLiteral("Up to 4K \u00b7 ProRes on Window 1 only (alpha) \u00b7 Window 2 is H.264");
}
inline QString includeApp() { return QStringLiteral("Include Zephyrcut in recording"); }
inline QString includeAppHelp()
{
    return QStringLiteral("Keeps this app and the record bar visible in the capture. A screen or area recording shows "
                          "the record bar wherever it covers the recorded area, even when this is off. Does not affect "
                          "mouse visibility \u2014 see Settings \u2192 Hide system cursor while recording.");
}
inline QString camerasHelp() { return QStringLiteral("Built-in and USB cameras for talking-head setups."); }
inline QString noCameras()
{
    return QStringLiteral("No cameras found. Connect a USB camera, then toggle Webcam again.");
}

} // namespace velotrine::RecordBarStrings

// Choosing the source: windows, areas, the B-roll crop and devices.
namespace velotrine::RecordBarStrings {

inline QString windowUnavailable() { return QStringLiteral("Window unavailable \u2014 refresh"); }
inline QString brollWindowMustDiffer() { return QStringLiteral("B-roll window must differ from main window"); }
inline QString noWindows() { return QStringLiteral("No windows found. Open an app, then refresh."); }
inline QString thisDisplay() { return QStringLiteral("This display"); }
inline QString enterCropSize() { return QStringLiteral("Enter width and height (at least 32 px each)"); }
inline QString deviceIntro()
{
    return QStringLiteral("Record an iPhone or iPad over USB. Unlock the device and tap Trust. Device audio is "
                          "recorded with the screen; the mic and webcam chips still work if enabled.");
}
inline QString deviceLimits()
{
    return QStringLiteral("Tap and keyboard highlights aren\u2019t available over the USB mirror (this computer never "
                          "receives touch or key events). Use Screen recording for cursor/keys, or add Shape/Title "
                          "overlays after.");
}
inline QString desktopWindowSwitch() { return QStringLiteral("Also record a desktop window (B-roll)"); }
inline QString desktopWindowTracks()
{
    return QStringLiteral("Phone \u2192 main track. Desktop window \u2192 PiP B-roll.");
}
inline QString deviceAudio()
{
    return QStringLiteral("The microphone (rail chip) and webcam still work if enabled. Phone system audio is "
                          "captured with the screen.");
}
inline QString deviceEmpty()
{
    return QStringLiteral(
        "Connect with a cable, unlock, tap Trust on the device, then refresh. Developer Mode is not required.");
}
inline QString desktopBroll() { return QStringLiteral("Desktop B-roll"); }
inline QString desktopWindow() { return QStringLiteral("Desktop window"); }

} // namespace velotrine::RecordBarStrings
