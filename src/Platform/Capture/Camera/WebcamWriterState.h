#pragma once

#include "Platform/Media/EncoderSettings.h"
#include "Platform/Media/MovieWriter.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace velotrine {

// The webcam movie being written: armed with a path, opened by the first frame (whose size
// decides the movie's), fed every later frame, finished once. Sample thread only, except
// isWriting() and frameCount(), which any thread may read.
class WebcamWriterState {
public:
    // The end of a movie: where it was written and whether the writer completed it. A writer
    // that failed leaves no file behind.
    struct Finished {
        std::optional<QString> path;
        bool completed = false;
    };

    WebcamWriterState() = default;
    WebcamWriterState(const WebcamWriterState&) = delete;
    WebcamWriterState& operator=(const WebcamWriterState&) = delete;

    // Finishes a writer still open, then waits for the first frame to open `path`.
    void beginWriting(const QString& path);
    // One camera picture taken at `seconds` (monotonic); ignored unless writing. Pictures
    // under 2×2 never open a writer; a writer that cannot open ends this recording's writing.
    void append(const QImage& picture, double seconds);
    // Stops writing and completes the movie. Never throws.
    Finished finishWriting();

    bool isWriting() const { return m_isWriting.load(); }
    // Frames written since the last beginWriting().
    std::int64_t frameCount() const { return m_frameCount.load(); }

    // The movie's size for camera pictures of `picture`: sides rounded down to even, the
    // long edge at most 3840 (scaled, truncated, even, at least 2).
    static QSize movieSize(QSize picture);
    // H.264 main at 30 frames a second, a key frame a second, no reordering, at least
    // 2.5 Mbit/s (width × height × 2 above that), a preset that keeps up at the size.
    static VideoEncoderSettings movieSettings(QSize movie);

private:
    void openWriter(const QString& path, QSize picture);

    std::unique_ptr<MovieWriter> m_writer;
    std::optional<double> m_startedAt;
    std::optional<QString> m_pendingPath;
    std::atomic<bool> m_isWriting { false };
    std::atomic<std::int64_t> m_frameCount { 0 };
};

} // namespace velotrine
