#pragma once

#include "Core/Models/ExportSettings.h"
#include "Core/Utilities/EnumNames.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/ComposedMovieEncoder.h"

#include <QImage>
#include <QString>

#include <optional>
#include <stop_token>

namespace velotrine {

struct ExportRunRequest;
struct VelotrineProject;

// The steps of an export, in this order: idle → preparing → (mixingAudio for movies) →
// rendering → finishing → idle; a still skips finishing and a document (Final Cut XML, SVG,
// Lottie) rendering; the web copy is optimizing → idle. A failure goes straight to idle.
enum class ExportPhase { idle, preparing, mixingAudio, rendering, finishing, optimizing };

template <> struct EnumNames<ExportPhase> {
    static constexpr std::string_view typeName = "Phase";
    static constexpr EnumCase<ExportPhase> cases[] = {
        { ExportPhase::idle, "idle" },
        { ExportPhase::preparing, "preparing" },
        { ExportPhase::mixingAudio, "mixingAudio" },
        { ExportPhase::rendering, "rendering" },
        { ExportPhase::finishing, "finishing" },
        { ExportPhase::optimizing, "optimizing" },
    };
};

// Where a run reports its state. Called on the run's worker thread, in order; the export
// service forwards each call to the main thread.
class ExportRunSink {
public:
    virtual ~ExportRunSink() = default;
    virtual void setPhase(ExportPhase phase) = 0;
    virtual void setProgress(double progress) = 0;
    virtual void setRenderingStillFrame(bool still) = 0;
    virtual void setLastError(const QString& message) = 0;
    virtual void setPreviewFrame(const QImage& image) = 0;
    // Something the export left out that the user should hear of although the file is written
    // (an image clip whose file cannot be decoded), once per thing.
    virtual void addWarning(const QString& message) { (void)message; }
    // How the movie's pipeline spent its time, once a movie is written.
    virtual void setPipelineStatistics(const ComposedMovieStatistics& statistics) { (void)statistics; }
};

// The body of ExportService's export, after its start step: the length and animation limit,
// the web frame-rate cap, the preview seed and the road by container (still images, the
// documents, the video road of ExportVideoRoad). Runs on a worker thread and blocks it; checks
// `stop` between steps and per frame (VelotrineError::cancelled). A failure throws; nothing
// is ever left under the destination's name by a failed or cancelled run (every writer writes
// beside it and renames).
namespace ExportRun {

// The export length: max(timeline, 0.25) without a range, else the range held inside the
// timeline and at least 0.05 s.
double exportLength(const ExportSettings& settings, double timelineSeconds);

// The web profile's frame-rate cap: 18 above 180 s, 20 above 90 s; other profiles unchanged.
double cappedFrameRate(const ExportSettings& settings, double exportLengthSeconds);

// The time of the preview seed and of still exports.
double previewTime(const ExportSettings& settings, double timelineSeconds, double stillFrameTimeSeconds);

bool isStillExport(const ExportSettings& settings);

// The renderer draws nothing for an image it cannot decode: the export goes on and tells the
// sink which image its result lacks, once per file. With `at`, only images shown at that time.
void warnOfUndecodableImageClips(
    const VelotrineProject& project, const QString& package, std::optional<double> at, ExportRunSink& sink);

// How a failure of an export reads: a full disk says that it stopped the export.
VelotrineError exportFailure(const VelotrineError& error);

void run(const ExportRunRequest& request, ExportRunSink& sink, std::stop_token stop);

} // namespace ExportRun

} // namespace velotrine
