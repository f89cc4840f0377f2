#include "Features/Export/ExportService.h"

#include <QEventLoop>
#include <QPointer>

#include <thread>

namespace velotrine {

// The running work: its thread and its stop request.
struct ExportService::Worker {
    std::stop_source stop;
    std::thread thread;
    ~Worker()
    {
        stop.request_stop();
        if (thread.joinable())
            thread.join();
    }
};

// Forwards the run's reports to the service on the main thread, in the order they come.
class ExportService::Sink final : public ExportRunSink {
public:
    Sink(ExportService* service, int generation)
        : m_service(service)
        , m_generation(generation)
    {
    }

    void setPhase(ExportPhase phase) override
    {
        post([phase](ExportService& s) { s.setPhase(phase); });
    }
    void setProgress(double progress) override
    {
        post([progress](ExportService& s) { s.setProgress(progress); });
    }
    void setRenderingStillFrame(bool still) override
    {
        post([still](ExportService& s) { s.setRenderingStillFrame(still); });
    }
    void setLastError(const QString& message) override
    {
        post([message](ExportService& s) { s.setLastError(message); });
    }
    void addWarning(const QString& message) override
    {
        post([message](ExportService& s) { s.m_warnings.append(message); });
    }
    void setPipelineStatistics(const ComposedMovieStatistics& statistics) override
    {
        post([statistics](ExportService& s) { s.m_lastPipeline = statistics; });
    }
    void setPreviewFrame(const QImage& image) override
    {
        post([image](ExportService& s) { s.setPreviewFrame(image); });
    }

    template <typename F> void post(F&& apply)
    {
        QPointer<ExportService> service = m_service;
        const int generation = m_generation;
        QMetaObject::invokeMethod(
            m_service,
            [service, generation, apply = std::forward<F>(apply)] {
                if (service && service->m_generation == generation)
                    apply(*service);
            },
            Qt::QueuedConnection);
    }

private:
    ExportService* m_service;
    int m_generation;
};

ExportService::ExportService(QObject* parent)
    : QObject(parent)
{
}

ExportService::~ExportService()
{
    ++m_generation;
    m_worker.reset();
}

QString ExportService::statusText(Phase phase, bool renderingStillFrame)
{
    switch (phase) {
    case Phase::idle:
        return {};
    case Phase::preparing:
        return QStringLiteral("Preparing timeline\u2026");
    case Phase::mixingAudio:
        return QStringLiteral("Mixing audio\u2026");
    case Phase::rendering:
        return renderingStillFrame ? QStringLiteral("Rendering still frame\u2026")
                                   : QStringLiteral("Rendering video\u2026");
    case Phase::finishing:
        return QStringLiteral("Finishing up\u2026");
    case Phase::optimizing:
        return QStringLiteral("Creating web-optimized copy\u2026");
    }
    return {};
}

QString ExportService::statusText() const { return statusText(m_phase, m_renderingStillFrame); }

void ExportService::startExport(ExportRunRequest request)
{
    const int generation = ++m_generation;
    m_worker.reset();
    setIsExporting(true);
    setProgress(0.02);
    setPhase(Phase::preparing);
    setRenderingStillFrame(false);
    m_lastPipeline.reset();
    m_warnings.clear();
    setLastError(std::nullopt);
    setPreviewFrame(QImage());
    m_lastFailure.reset();
    auto worker = std::make_shared<Worker>();
    const std::stop_token stop = worker->stop.get_token();
    worker->thread = std::thread([this, generation, request = std::move(request), stop] {
        Sink sink(this, generation);
        std::optional<VelotrineError> failure;
        try {
            ExportRun::run(request, sink, stop);
        } catch (const VelotrineError& error) {
            failure = error;
        } catch (const std::exception& error) {
            failure = VelotrineError::exportFailed(QString::fromUtf8(error.what()));
        } catch (...) {
            failure = VelotrineError::exportFailed(QStringLiteral("An unknown failure stopped the export."));
        }
        sink.post([failure](ExportService& service) { service.end(failure); });
    });
    m_worker = std::move(worker);
}

void ExportService::startOptimizeDelivery(const QString& source, const QString& destination)
{
    const int generation = ++m_generation;
    m_worker.reset();
    setIsExporting(true);
    setPhase(Phase::optimizing);
    setProgress(0.02);
    setLastError(std::nullopt);
    m_lastFailure.reset();
    m_lastDelivery.reset();
    auto worker = std::make_shared<Worker>();
    const std::stop_token stop = worker->stop.get_token();
    worker->thread = std::thread([this, generation, source, destination, stop] {
        Sink sink(this, generation);
        std::optional<VelotrineError> failure;
        std::optional<ExportDeliveryOptimizer::Result> result;
        try {
            result = ExportDeliveryOptimizer::transcode(
                source, destination,
                [&sink](double p) {
                    // Late reports after the phase ended are dropped; progress never goes back.
                    sink.post([p](ExportService& service) {
                        if (service.m_phase == Phase::optimizing)
                            service.setProgress(std::max(p, service.m_progress));
                    });
                },
                stop);
        } catch (const VelotrineError& error) {
            failure = ExportRun::exportFailure(error);
        } catch (const std::exception& error) {
            failure = VelotrineError::exportFailed(QString::fromUtf8(error.what()));
        } catch (...) {
            failure = VelotrineError::exportFailed(QStringLiteral("An unknown failure stopped the web copy."));
        }
        sink.post([failure, result](ExportService& service) {
            if (failure)
                service.setLastError(failure->errorDescription());
            service.m_lastDelivery = result;
            service.end(failure);
        });
    });
    m_worker = std::move(worker);
}

void ExportService::cancel()
{
    if (m_worker)
        m_worker->stop.request_stop();
}

void ExportService::waitForFinished()
{
    if (!m_isExporting)
        return;
    QEventLoop loop;
    connect(this, &ExportService::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void ExportService::end(std::optional<VelotrineError> failure)
{
    if (!failure)
        setProgress(1);
    setIsExporting(false);
    setPhase(Phase::idle);
    m_lastFailure = std::move(failure);
    if (m_worker && m_worker->thread.joinable())
        m_worker->thread.join();
    m_worker.reset();
    emit finished(!m_lastFailure.has_value());
}

void ExportService::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged(progress);
}

void ExportService::setIsExporting(bool exporting)
{
    if (exporting == m_isExporting)
        return;
    m_isExporting = exporting;
    emit isExportingChanged(exporting);
}

void ExportService::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    emit phaseChanged(phase);
}

void ExportService::setRenderingStillFrame(bool still)
{
    if (still == m_renderingStillFrame)
        return;
    m_renderingStillFrame = still;
    emit renderingStillFrameChanged(still);
}

void ExportService::setLastError(const std::optional<QString>& message)
{
    if (message == m_lastError)
        return;
    m_lastError = message;
    emit lastErrorChanged();
}

void ExportService::setPreviewFrame(const QImage& image)
{
    if (image.isNull() && m_previewFrame.isNull())
        return;
    if (!image.isNull() && image.cacheKey() == m_previewFrame.cacheKey())
        return;
    m_previewFrame = image;
    emit previewFrameChanged();
}

} // namespace velotrine

#include "moc_ExportService.cpp"
