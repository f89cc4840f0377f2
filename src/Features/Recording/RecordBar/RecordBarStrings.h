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

} // namespace velotrine::RecordBarStrings
