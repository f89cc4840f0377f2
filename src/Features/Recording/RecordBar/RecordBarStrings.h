#pragma once

#include <QString>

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

} // namespace velotrine::RecordBarStrings
