#pragma once

#include <optional>

namespace velotrine {

// A part of the source in seconds.
struct ImageSequenceSpan {
    double startSeconds = 0;
    double endSeconds = 0;
    bool operator==(const ImageSequenceSpan&) const = default;
};

// Which source times an animated export shows and how long each frame lasts.
struct ImageSequenceTiming {
    double startSeconds = 0;
    double endSeconds = 0;
    double frameRate = 1; // 1 to 30
    int frameCount = 1;

    // The frame rate held to 1...30; the span is the range, else 0 to the source's duration
    // (at least 0.05 s); the count is the ceiling of span * rate, at least 1. A product that
    // misses a whole number only by rounding error (0.1 s * 30 = 3.0000000000000004) counts
    // as that number, so no frame past the span is added.
    static ImageSequenceTiming make(
        double requestedFrameRate, std::optional<ImageSequenceSpan> range, double sourceDurationSeconds);

    // The source time of frame `index` (from 0): start + index / rate.
    double frameTimeSeconds(int index) const { return startSeconds + double(index) / frameRate; }

    // WebP: 1000 / rate milliseconds rounded half away from zero, at least 1.
    int webpFrameDurationMs() const;

    // GIF previews: every frame when the span holds fewer than 40 frames, else every
    // (count / 40)-th, so about 40 previews are shown.
    int previewStride() const;
};

} // namespace velotrine
