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

} // namespace velotrine::RecordBarStrings
