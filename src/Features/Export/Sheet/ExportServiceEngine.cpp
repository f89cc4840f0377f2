#include "Features/Export/Sheet/ExportServiceEngine.h"

namespace velotrine {

ExportServiceEngine::ExportServiceEngine(QObject* parent)
    : ExportSheetEngine(parent)
{
    connect(&m_service, &ExportService::finished, this, &ExportSheetEngine::finished);
    connect(&m_service, &ExportService::progressChanged, this, &ExportSheetEngine::progressChanged);
    connect(&m_service, &ExportService::phaseChanged, this, &ExportSheetEngine::phaseChanged);
    connect(&m_service, &ExportService::renderingStillFrameChanged, this, &ExportSheetEngine::phaseChanged);
    connect(&m_service, &ExportService::previewFrameChanged, this, &ExportSheetEngine::previewFrameChanged);
}

void ExportServiceEngine::startExport(const ExportRunRequest& request) { m_service.startExport(request); }

void ExportServiceEngine::startOptimizeDelivery(const QString& source, const QString& destination)
{
    m_service.startOptimizeDelivery(source, destination);
}

QStringList ExportServiceEngine::lastWarnings() const { return m_service.warnings(); }

std::optional<QString> ExportServiceEngine::lastFailureMessage() const
{
    if (const auto& failure = m_service.lastFailure())
        return failure->errorDescription();
    return std::nullopt;
}

std::optional<ExportDeliveryOptimizer::Result> ExportServiceEngine::lastDelivery() const
{
    return m_service.lastDelivery();
}

} // namespace velotrine

#include "moc_ExportServiceEngine.cpp"
