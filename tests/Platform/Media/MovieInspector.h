#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace velotrine::test {

// What the tests need to know of a written movie, read back with FFmpeg.
struct StreamFacts {
    QString codecName;
    int profile = -1;
    int width = 0;
    int height = 0;
    QString pixelFormat;
    int sampleRate = 0;
    int channels = 0;
    int videoDelay = 0; // > 0 when the stream reorders frames (B-frames)
    int colourPrimaries = 0;
    int colourTransfer = 0;
    int colourSpace = 0;
    QString codecTag;
    double durationSeconds = 0; // from the packets
};

struct PacketFacts {
    double seconds = 0; // presentation time
    bool key = false;
};

struct MovieFacts {
    QString formatName;
    double durationSeconds = 0;
    std::optional<StreamFacts> video;
    std::optional<StreamFacts> audio;
    QList<PacketFacts> videoPackets; // in decode order
    int bFrames = 0; // decoded pictures of type B
};

// Reads every packet of the file (decoding the video to count B pictures); fails the
// current test and returns nothing when the file cannot be read.
std::optional<MovieFacts> inspectMovie(const QString& path);

// The decoded picture shown at `seconds` (the last one starting at or before it), BGRA.
QImage movieFrameAt(const QString& path, double seconds);

// Mean colour of the central quarter of an image.
QRgb meanCentreColour(const QImage& image);

} // namespace velotrine::test
