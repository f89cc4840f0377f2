#pragma once

#include "Core/Models/MediaReference.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace velotrine {

// Maps between a media file's package-relative path and the virtual folder of the media bin
// that shows it ("Recording", "Imported[/sub/path]", "Generated", "Generated/Audio[/sub]",
// "Generated/Freeze"), and back to the package folder behind a bin folder. Paths use "/",
// comparisons are case-sensitive unless said otherwise. Pure apart from existence checks;
// any thread.
namespace MediaLibraryPath {

// "screen.mov", "camera.mov", "window2.mov", "microphone.m4a", "system.m4a".
const QSet<QString>& recordingNames();

// The bin folder that shows the file, or nothing (cursors, trash, proxies, thumbnails, every
// path that matches no folder, and every path with an empty, "." or ".." piece).
std::optional<QString> libraryFolder(const QString& relativePath);
// Whether the program writes the file itself at this fixed path and writes it again whenever it
// is missing or stale (the click and typing soundtrack, "Audio/clicks.caf").
bool isRenderedAtFixedPath(const QString& relativePath);
// Whether the path names a recording: its lower-cased file name is a recording name and it
// lies outside Media/Imported/, Audio/Imported/ and Media/Freeze/.
bool isRecording(const QString& relativePath);
// The absolute folder behind a bin folder ("Imported/..." prefers the Media/Imported
// candidate when it exists, then the Audio/Imported one, else the Media one), or nothing.
std::optional<QString> diskURL(const QString& libraryFolder, const QString& packageURL);
// The immediate child of `parent` (nothing: the top level) that holds the file, or nothing.
std::optional<QString> childBinFolder(const QString& relativePath, const std::optional<QString>& parent);
// The package-relative folder that holds files of the path's kind (Audio/ or Media/) for a
// bin folder under "Imported".
QString importedDiskFolder(const QString& relativePath, const QString& libraryFolder);
// The absolute path of the recorded microphone track: the last reference named
// microphone.m4a (any case) whose file exists, else Audio/microphone.m4a when it exists.
// Every path is resolved inside the package; one that leaves it counts as missing.
std::optional<QString> captureSessionMicrophoneURL(const QString& packageURL, const QList<MediaReference>& media);

} // namespace MediaLibraryPath

} // namespace velotrine
