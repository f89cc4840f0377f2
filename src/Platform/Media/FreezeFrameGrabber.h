#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace velotrine {

// Grabs the still of a video at a time, for freeze-frame snapshots (VideoFreezeFrameCapture)
// and covers. Frames come upright from our decoders on both paths. Synchronous: each call
// opens its own decoder and blocks its thread until the file has been read; any thread.
namespace FreezeFrameGrabber {

// Which video a grab is of: only the screen recording may fall back to the screen proxy.
enum class SourceRole { screenRecording, otherVideo };

// The frame shown at `seconds` of the file: first the fast path (decoded into 1920×1920,
// the frame nearest the time clamped to 0 ... D − 1/30 s); when that fails, for the screen
// recording of a package, the same on the screen proxy at edge 720 (when it is another
// file); then the reader path (at most 1920 on the long side and at least 2 pixels on each,
// the first frame within 1 s, retried 0.5 s earlier while the time is above 0.05 s). Throws
// VelotrineError::commandValidation "Could not freeze this frame — no video track" or "Could
// not freeze this frame" when the reader path fails too.
QImage grabFrame(const QString& path, double seconds, const std::optional<QString>& packageURL, SourceRole role);

// The fast path alone, decoded into maxEdge × maxEdge. Throws VelotrineError when the file
// cannot be decoded.
QImage grabWithGenerator(const QString& path, double seconds, int maxEdge = 1920);
// The reader path alone.
QImage grabWithReader(const QString& path, double seconds);
// The times the reader path tries for a request at `seconds`, in order (1.2 s: 1.2, 0.7,
// 0.2, 0).
QList<double> readerAttemptTimes(double seconds);

} // namespace FreezeFrameGrabber

} // namespace velotrine
