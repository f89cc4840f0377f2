#pragma once

#include "Core/Media/AudioMix.h"
#include "Core/Media/Composition.h"
#include "Core/Models/ExportSettings.h"
#include "Platform/Media/CompositionFrameRenderer.h"

#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace velotrine {

// One encode of a composed timeline into a movie file.
struct ComposedMovieJob {
    Composition composition;
    std::optional<AudioMix> audioMix; // none: the tracks play at volume 1
    CompositionFrameRenderer* renderer = nullptr; // not owned; outlives the encode
    ExportSettings settings; // quality, codec, container, frame rate, bit rate
    QSize size; // requested output size; made even
    QString destination;
    double durationSeconds = 0; // the composed duration, the whole span without a range
    std::optional<CompositionTimeRange> timeRange; // the part to write, from its start at 0
    QSize sourceMaximumSize; // bound on the decoded source pictures; empty: natural size
    // Called on the encoding thread: 0.01 at the start, throttled fractions of the span, 1.0
    // at the end.
    std::function<void(double)> progress;
    std::stop_token stop;
    int framesInFlight = 0; // 0: framesInFlightFor(size)
    // The frame from which the source decoders run on more than one thread; -1: from when
    // their pace holds the loop back (ExportDecoderPace).
    std::int64_t decoderThreadsFrom = -1;
    // Overrides of the settings' writer: a bit rate (0 keeps the settings'), and the index
    // first for network playback (also on when the settings ask for it).
    std::int64_t bitRate = 0;
    bool fastStart = false;
};

// What an encode did, for benchmarks and tests.
struct ComposedMovieStatistics {
    std::int64_t framesWritten = 0;
    std::int64_t audioFramesWritten = 0;
    bool hasAudio = false;
    bool audioCopied = false; // the sound's packets were copied from its one source, not encoded
    int sourceSeeks = 0;
    // Where the time went, stage by stage: the processor seconds of the conversions, the
    // drawing and the sound (summed over the threads they ran on; work they hand to other
    // threads is not counted), and the clock seconds of the decoding, of the encoder on the
    // encoding thread and of that thread's waits on the stage before it.
    double readSeconds = 0; // decoding the sources, on the read-ahead thread
    double readWaitSeconds = 0; // the encoding thread waiting for the next sources
    double sourceConvertSeconds = 0; // the sources' pictures made from their decoded frames, summed over workers
    double renderSeconds = 0; // drawing, summed over workers
    double convertSeconds = 0; // to the encoder's format, summed over workers
    double drawWaitSeconds = 0; // the encoding thread waiting for the oldest frame
    double encodeSeconds = 0; // the encoder and the file, on the encoding thread
    double audioSeconds = 0; // writing the sound's packets (waits included), on the encoding thread
    double audioWaitSeconds = 0; // of that, waiting for the sound thread
    // Copying the sound instead: checking that it can be copied, before the frames, and reading
    // its packets while writing them (processor seconds, on the encoding thread).
    double audioCopySeconds = 0;
    double audioReadSeconds = 0; // reading and mixing the sound, on its own thread
    double audioEncodeSeconds = 0; // encoding the sound, on the same thread
    double wallSeconds = 0;
    int framesInFlight = 0; // the bound used
    // The video encoder's frame and look-ahead threads (0: its own choice, or no such threads).
    int encoderThreads = 0;
    int encoderLookaheadThreads = 0;
    // Each source decoder's threads at the end, from this frame on (one before it).
    int decoderThreads = 0;
    std::int64_t decoderThreadsFrom = 0;
};

// The export's reader-to-writer loop: frames of the composition are read track by track in
// order (CompositionVideoReader), drawn by the renderer with several frames in flight on a
// pool of worker threads, put back in order and encoded (MovieWriter); the composition's
// audio with its mix is streamed alongside (CompositionAudioReader), or, when it is exactly one
// source's stream as the export would write it, copied packet by packet (AudioStreamCopy).
//
// Output frames come at 1 / compositionFrameRate(settings.frameRate) seconds from the span's
// start; the file starts at 0. Progress and cancellation are checked for every frame. The movie
// is written to a temporary file beside the destination and renamed only on success: a
// failure or a cancel leaves the previous file and no partial one.
//
// Runs on the calling thread (never the UI thread) and blocks it until the file is complete.
// Throws VelotrineError: exportFailed with "No video track to encode" (no video track),
// "This computer cannot encode <codec> at <w>×<h>" (neither the settings nor the H.264 web
// fallback open), "A frame of the export range cannot be retimed" (a frame whose time would
// not rise from 0); the renderer's and the writer's errors unchanged; cancelled.
// Audio that cannot be read is no failure: the movie is written without it (or with silence).
namespace ComposedMovieEncoder {

ComposedMovieStatistics write(const ComposedMovieJob& job);

// The number of output frames of a span: ceil(seconds × rate), at least 1; a product that
// misses a whole number only by rounding error counts as that number.
std::int64_t frameCount(double spanSeconds, int frameRate);

// Frames drawn ahead of the encoder: their share of the export's memory budget
// (ExportMemoryBudget), so memory follows the output size and not the number of processors.
int framesInFlightFor();

// The stages of an encode by name, in pipeline order, with their seconds (busy, or waiting
// for the stage before), for reports.
struct PipelineStage {
    const char* name;
    double seconds;
};
std::vector<PipelineStage> pipelineStages(const ComposedMovieStatistics& statistics);

} // namespace ComposedMovieEncoder

} // namespace velotrine
