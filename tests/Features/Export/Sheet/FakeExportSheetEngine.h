#pragma once

#include "Features/Export/Sheet/ExportSheetEngine.h"

#include <QList>
#include <QPair>

namespace velotrine {

// Records what the dialog starts and ends a run when the test says so.
class FakeExportSheetEngine : public ExportSheetEngine {
public:
    QList<ExportRunRequest> exports;
    QList<QPair<QString, QString>> webCopies;
    std::optional<QString> failure;
    std::optional<ExportDeliveryOptimizer::Result> delivery;
    QStringList warnings;
    double shownProgress = 0;
    ExportPhase shownPhase = ExportPhase::idle;
    QString shownStatus;
    QImage frame;

    void startExport(const ExportRunRequest& request) override { exports.append(request); }
    void startOptimizeDelivery(const QString& source, const QString& destination) override
    {
        webCopies.append({ source, destination });
    }
    std::optional<QString> lastFailureMessage() const override { return failure; }
    std::optional<ExportDeliveryOptimizer::Result> lastDelivery() const override { return delivery; }
    QStringList lastWarnings() const override { return warnings; }
    double progress() const override { return shownProgress; }
    ExportPhase phase() const override { return shownPhase; }
    QString statusText() const override { return shownStatus; }
    QImage previewFrame() const override { return frame; }

    void succeed()
    {
        failure.reset();
        emit finished(true);
    }
    void fail(const QString& message)
    {
        failure = message;
        emit finished(false);
    }
};

} // namespace velotrine
