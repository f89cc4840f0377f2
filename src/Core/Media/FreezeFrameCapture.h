#pragma once

#include "Core/Models/MediaReference.h"

#include <QString>

namespace velotrine {

// Captures the frame of a video (or a freeze still) at a source time into a PNG in the
// project package, for the freeze-frame command. Main thread; the capture runs synchronously.
class FreezeFrameCapture {
public:
    struct Options {
        bool mirrorHorizontally = false;
        bool flipVertically = false;
        // The source is the project's screen recording: only then may a capture fall back
        // to the screen's edit proxy when the source cannot be decoded.
        bool screenRecording = false;
        // The package file to write, for a redo that captures into the file its first
        // execution made; empty: a file of its own under "Media/Freeze/".
        QString relativePath;
    };

    virtual ~FreezeFrameCapture() = default;

    // Writes "Media/Freeze/<UPPER-UUID>.png" (or the options' file) under the package and
    // returns its media entry (a new id, the pixel size, no duration). Throws on any failure and then leaves no file.
    // `sourcePath` is absolute and already resolved inside the package.
    virtual MediaReference captureSnapshot(
        const QString& sourcePath, double sourceSeconds, const QString& packageURL, const Options& options)
        = 0;

protected:
    FreezeFrameCapture() = default;
};

} // namespace velotrine
