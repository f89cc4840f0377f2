#pragma once

#include "Features/Export/ExportService.h"
#include "Features/Export/Sheet/ExportSheetEngine.h"

namespace velotrine {

// The export dialog's engine over one ExportService of its own.
class ExportServiceEngine : public ExportSheetEngine {
    Q_OBJECT
public:
    explicit ExportServiceEngine(QObject* parent = nullptr);

    ExportService& service() { return m_service; }

    void startExport(const ExportRunRequest& request) override;
    void startOptimizeDelivery(const QString& source, const QString& destination) override;
    std::optional<QString> lastFailureMessage() const override;
    std::optional<ExportDeliveryOptimizer::Result> lastDelivery() const override;
    QStringList lastWarnings() const override;
    double progress() const override { return m_service.progress(); }
    ExportPhase phase() const override { return m_service.phase(); }
    QString statusText() const override { return m_service.statusText(); }
    QImage previewFrame() const override { return m_service.previewFrame(); }

private:
    ExportService m_service;
};

} // namespace velotrine
