#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace velotrine {

// Writes short, recognisable movies and sound files through the FFmpeg API, so tests and
// benchmarks make their media at run time instead of committing it.
//
// Every video frame n shows, in its natural (coded) orientation:
// - a dark grey background (kTestPatternBackground);
// - a red square marker in the top-left corner (testPatternMarkerRect), so a reader can tell
//   how the picture was oriented;
// - the frame index n as 12 binary cells across the middle (white = 1, black = 0, most
//   significant bit first), read back by testPatternFrameIndex even after lossy coding;
// - four colour bars along the bottom (white, red, green, blue; testPatternBarRect).
// Pictures are converted with BT.709 coefficients and tagged BT.709 with the chosen range.
// The audio, when asked for, is a sine tone, the same in every channel.

enum class TestPatternAudio { none, aac, pcm };
enum class TestPatternRange { limited, full };

struct TestPatternOptions {
    double durationSeconds = 2.0;

    bool hasVideo = true; // false writes an audio-only file
    QSize size { 320, 240 };
    int frameRate = 30; // frames in frameRateDenominator seconds (30000 in 1001: 29.97 fps)
    int frameRateDenominator = 1;
    int keyframeInterval = 30; // frames from one keyframe to the next
    int bFrames = 2; // B-frames make decode order differ from display order
    // Every run of bFrames placed, where the encoder would otherwise use B-frames only where
    // it finds them worth it (which for this pattern is nowhere); with 2, one of each pair is
    // referred to by no other frame.
    bool placesEveryBFrame = false;
    int rotationDegrees = 0; // 0, 90, 180 or 270 clockwise, written as the display matrix
    TestPatternRange range = TestPatternRange::limited;

    TestPatternAudio audio = TestPatternAudio::none;
    int sampleRate = 48000;
    int channelCount = 2;
    std::int64_t audioBitRate = 128000; // AAC
    double toneHz = 440.0;
    double toneAmplitude = 0.5;
    // Gain over time multiplied into the tone (silences, beeps); constant 1 when empty.
    std::function<double(double seconds)> toneEnvelope;
};

// Writes the file; the container follows the suffix (.mp4, .mov, .m4a, .mkv, .wav). H.264
// (libx264, yuv420p) for video; AAC, or 16-bit PCM (.mov, .mkv, .wav only), for audio. The
// file appears under `path` only when complete. Throws VelotrineError (exportFailed) with
// FFmpeg's reason. Lowers FFmpeg's global log level to warnings (x264 statistics).
void writeTestPattern(const QString& path, const TestPatternOptions& options);

// The picture of frame `frameIndex` before coding (Format_RGB32, natural orientation).
QImage testPatternFrame(QSize size, int frameIndex);

// The frame index coded in a decoded picture of natural orientation, or -1 when the cells
// cannot be read. `rotationDegrees` (clockwise, as in TestPatternOptions) turns a picture that was
// oriented by its display matrix back first.
int testPatternFrameIndex(const QImage& frame, int rotationDegrees = 0);

inline constexpr int kTestPatternIndexBits = 12;
inline const QColor kTestPatternBackground { 64, 64, 64 };
inline const QColor kTestPatternMarker { 255, 0, 0 };
inline const std::array<QColor, 4> kTestPatternBars { { { 255, 255, 255 }, { 255, 0, 0 }, { 0, 255, 0 },
    { 0, 0, 255 } } };

// Where the marker and bar `bar` (0...3) lie in a natural-orientation picture of `size`.
QRect testPatternMarkerRect(QSize size);
QRect testPatternBarRect(QSize size, int bar);

} // namespace velotrine
