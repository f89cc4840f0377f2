#pragma once

#include "Core/Models/ProjectTranscript.h"
#include "Core/Models/VelotrineProject.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velotrine {

// Which audio of a project can be transcribed, and where the file of each recorded source
// lies. Every path of the project goes through the package-path resolver (read): a path that
// leaves the package, or a missing file, counts as none. Blocking file checks only; any
// thread.
namespace TranscriptSources {

// The existing file of a recorded source; `timeline` has none (it is mixed on demand).
std::optional<QString> sourcePath(TranscriptSource source, const VelotrineProject& project, const QString& packageURL);

// Offered sources, always in the order timeline, microphone, voiceover, system, screen.
QList<TranscriptSource> availableSources(const VelotrineProject& project, const QString& packageURL);
// The first offered source, none when nothing is.
std::optional<TranscriptSource> preferredSource(const VelotrineProject& project, const QString& packageURL);

// Some visible, audible clip that is not a freeze frame is on the microphone or system-audio
// track, or is a screen video on the screen track.
bool timelineHasSpeechAudio(const VelotrineProject& project);
// Speech, a voiceover file, or audible music, effects, b-roll, extra screen views or camera.
bool canMixEditedTimeline(const VelotrineProject& project, const QString& packageURL);

// The label a saved transcript keeps of its source ("Edited timeline", "Microphone", ...).
QString sourceLabel(TranscriptSource source);

// The last media reference (newest first) whose lower-cased path satisfies `matches`.
std::optional<MediaReference> lastReference(
    const VelotrineProject& project, const std::function<bool(const QString& lowerPath)>& matches);
// The file at a package-relative path when it is inside the package and exists.
std::optional<QString> existingFile(const QString& packageURL, const QString& relativePath);

// A clip counts: not muted and louder than 0.0001.
bool isAudible(const TimelineClip& clip);

} // namespace TranscriptSources

} // namespace velotrine
