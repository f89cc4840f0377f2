#pragma once

#include "Features/Export/ExportDeliveryOptimizer.h"
#include "Features/Export/ExportRun.h"
#include "Features/Export/ExportRunRequest.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace velotrine {

// What the export dialog needs of the export service: starting an export or a web copy, the
// outcome, and the state its progress face shows. ExportServiceEngine is the real one;
// tests use a fake. Main thread.
class ExportSheetEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void startExport(const ExportRunRequest& request) = 0;
    virtual void startOptimizeDelivery(const QString& source, const QString& destination) = 0;

    // The message of the last run's failure; none after a success.
    virtual std::optional<QString> lastFailureMessage() const = 0;
    virtual std::optional<ExportDeliveryOptimizer::Result> lastDelivery() const = 0;
    // What the last export left out although it succeeded; none by default.
    virtual QStringList lastWarnings() const { return {}; }

    virtual double progress() const = 0;
    virtual ExportPhase phase() const = 0;
    virtual QString statusText() const = 0;
    virtual QImage previewFrame() const = 0;

signals:
    // The run started last has ended.
    void finished(bool succeeded);
    void progressChanged();
    void phaseChanged();
    void previewFrameChanged();
};

} // namespace velotrine
