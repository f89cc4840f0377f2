#pragma once

#include "Features/Export/SystemSavePanel.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace velotrine {

class ExportSheetEngine;
class ExportSheetModel;

// One press of Export: the base size and the cleaned name, the save dialog in the remembered
// folder, the export, the chapter files, the optional web copy, and then the remembered
// settings and the result, or the error under the sections. The model is busy while the
// service writes (not under the save dialog); from the press to the end a second press starts
// nothing. Main thread; a chain of slots on the engine's finished signal, so nothing runs on
// once the dialog is gone.
class ExportSheetRun : public QObject {
    Q_OBJECT
public:
    // Runs the save dialog; none when the user cancels.
    using SavePanel = std::function<std::optional<QString>(const SavePanelRequest& request)>;

    ExportSheetRun(ExportSheetModel& model, ExportSheetEngine& engine, SavePanel savePanel, QObject* parent = nullptr);

    static constexpr const char* kExportFolderKey = "velotrine.exportFolderPath";

    void chooseAndExport();

signals:
    // The export service has been asked to write (after the save dialog).
    void exportStarted();
    // The run has ended, whatever the outcome (also when the save dialog was cancelled).
    void ended();

private:
    void exportFinished(bool succeeded);
    void webCopyFinished(bool succeeded);
    // The chapter files beside the movie when asked for; what went wrong, if anything.
    std::optional<QString> writeChapters();
    void succeed(const std::optional<QString>& error);
    void fail(const QString& message);
    void end();
    void rememberFolder(const QString& destination);

    ExportSheetModel& m_model;
    ExportSheetEngine& m_engine;
    SavePanel m_savePanel;
    QMetaObject::Connection m_waiting;
    // The run in flight: the settings it writes with and where.
    ExportSettings m_settings;
    QString m_destination;
    QString m_leftOut; // what the export just written left out, for its result
    bool m_running = false; // from the press to the end
};

} // namespace velotrine
