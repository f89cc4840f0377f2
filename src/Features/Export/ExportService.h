#pragma once

#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/ExportDeliveryOptimizer.h"
#include "Features/Export/ExportRun.h"
#include "Features/Export/ExportRunRequest.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stop_token>

namespace velotrine {

// Runs one export (or one web copy) at a time and shows its state: a progress fraction, a
// phase with its status line, a preview picture and the last writer error. A main-thread
// QObject; the work runs on a worker thread of its own and posts its state back in order, so
// observers see phases and progress exactly as the run reported them. Every setter signals
// only a real change.
//
// States: idle → (export) preparing → [mixingAudio] → rendering → finishing → idle, or
// (web copy) optimizing → idle; any failure or cancel → idle. Starting while a run is busy is
// the caller's concern (the sheet runs one at a time); a second start cancels nothing.
class ExportService : public QObject {
    Q_OBJECT
public:
    using Phase = ExportPhase;
    using AudioOptions = ExportAudioOptions;
    using RenderOptions = ExportRenderOptions;

    explicit ExportService(QObject* parent = nullptr);
    ~ExportService() override;

    double progress() const { return m_progress; }
    bool isExporting() const { return m_isExporting; }
    Phase phase() const { return m_phase; }
    bool renderingStillFrame() const { return m_renderingStillFrame; }
    const std::optional<QString>& lastError() const { return m_lastError; }
    // What the last export left out although it wrote its file (ExportRunSink::addWarning).
    const QStringList& warnings() const { return m_warnings; }
    const QImage& previewFrame() const { return m_previewFrame; }
    // "Preparing timeline…", "Mixing audio…", "Rendering still frame…" / "Rendering video…",
    // "Finishing up…", "Creating web-optimized copy…", and "" when idle.
    QString statusText() const;
    static QString statusText(Phase phase, bool renderingStillFrame);

    // Starts an export of `request`; finished() follows on the main thread. A GIF, animated
    // WebP, Lottie or SVG longer than 15 s fails at once (progress stays 0.02).
    void startExport(ExportRunRequest request);
    // Starts the web copy of a finished movie (ExportDeliveryOptimizer); finished() follows.
    void startOptimizeDelivery(const QString& source, const QString& destination);
    // Asks the running work to stop; it ends with VelotrineError::cancelled. Main thread.
    void cancel();

    // The outcome of the last run: none after success.
    const std::optional<VelotrineError>& lastFailure() const { return m_lastFailure; }
    // The last web copy's sizes, after a successful one.
    const std::optional<ExportDeliveryOptimizer::Result>& lastDelivery() const { return m_lastDelivery; }
    // How the last movie export's pipeline spent its time, after one was written.
    const std::optional<ComposedMovieStatistics>& lastPipeline() const { return m_lastPipeline; }

    // Spins an event loop until the running work has ended (the tool and tests); returns
    // at once when nothing runs. Main thread.
    void waitForFinished();

signals:
    void progressChanged(double progress);
    void isExportingChanged(bool exporting);
    void phaseChanged(velotrine::ExportPhase phase);
    void renderingStillFrameChanged(bool still);
    void lastErrorChanged();
    void previewFrameChanged();
    // The run has ended: succeeded, or see lastFailure().
    void finished(bool succeeded);

private:
    class Sink;
    struct Worker;

    void setProgress(double progress);
    void setIsExporting(bool exporting);
    void setPhase(Phase phase);
    void setRenderingStillFrame(bool still);
    void setLastError(const std::optional<QString>& message);
    void setPreviewFrame(const QImage& image);
    void end(std::optional<VelotrineError> failure);

    double m_progress = 0;
    bool m_isExporting = false;
    Phase m_phase = Phase::idle;
    bool m_renderingStillFrame = false;
    std::optional<QString> m_lastError;
    QStringList m_warnings;
    QImage m_previewFrame;
    std::optional<VelotrineError> m_lastFailure;
    std::optional<ExportDeliveryOptimizer::Result> m_lastDelivery;
    std::optional<ComposedMovieStatistics> m_lastPipeline;

    std::shared_ptr<Worker> m_worker; // the running work; main thread only
    int m_generation = 0; // posts of an older run are dropped
};

} // namespace velotrine
