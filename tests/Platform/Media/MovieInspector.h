#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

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

// One packet of a file's first audio stream, in the stream's time base.
struct AudioPacket {
    std::int64_t pts = 0;
    std::int64_t duration = 0;
    QByteArray bytes;
};

struct AudioPackets {
    int timeBaseNumerator = 1;
    int timeBaseDenominator = 1;
    std::vector<AudioPacket> packets; // in file order
};

// One entry of a track's edit list: how long it plays, in the movie's timescale, and where in
// the track's media it starts, in the track's timescale (-1: an empty edit).
struct EditListEntry {
    std::int64_t segmentDuration = 0;
    std::int64_t mediaTime = 0;
};

struct TrackEdits {
    QString handler; // "vide", "soun", ...
    std::uint32_t mediaTimescale = 0;
    std::vector<EditListEntry> edits; // empty when the track has no edit list
};

struct MovieEdits {
    std::uint32_t movieTimescale = 0;
    std::vector<TrackEdits> tracks; // in file order
};

// The edit lists of an MP4 or QuickTime file as written, read from its boxes (FFmpeg applies
// them on reading and shows none of them); fails the current test and returns nothing when the
// file has no readable movie box.
std::optional<MovieEdits> editListsOf(const QString& path);

// The packets of the first audio stream; fails the current test and returns nothing when the
// file cannot be read or has no sound.
std::optional<AudioPackets> audioPacketsOf(const QString& path);

// The top-level boxes of an ISO base media file, in order, as far as they are whole.
struct TopLevelBoxes {
    QList<QByteArray> types; // "ftyp", "moov", "moof", "mdat", ...
    bool endsOnABox = true; // false: the file ends inside a box
};
TopLevelBoxes topLevelBoxesOf(const QString& path);

// The options x264 names in the stream it wrote (its SEI message: "cabac=1 ref=1 ... threads=4
// lookahead_threads=2 ..."), each between spaces; empty when the file holds none.
QByteArray x264OptionsOf(const QString& path);

// Reads every packet of the file (decoding the video to count B pictures); fails the
// current test and returns nothing when the file cannot be read.
std::optional<MovieFacts> inspectMovie(const QString& path);

// The decoded picture shown at `seconds` (the last one starting at or before it), BGRA.
QImage movieFrameAt(const QString& path, double seconds);

// Mean colour of the central quarter of an image.
QRgb meanCentreColour(const QImage& image);

} // namespace velotrine::test
