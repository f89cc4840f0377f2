#include "Features/Export/Sheet/ExportSheetRun.h"

#include "Core/EditorSettingsStore.h"
#include "Core/Export/ChapterExport.h"
#include "Core/Utilities/UserDefaults.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/Sheet/ExportRunPlan.h"
#include "Features/Export/Sheet/ExportSheetEngine.h"
#include "Features/Export/Sheet/ExportSheetModel.h"
#include "Features/Export/Sheet/ExportSheetOpening.h"

#include <QFileInfo>

namespace velotrine {

namespace {

const QString kUnexplainedFailure = QStringLiteral("Export failed.");

} // namespace

ExportSheetRun::ExportSheetRun(ExportSheetModel& model, ExportSheetEngine& engine, SavePanel savePanel, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_engine(engine)
    , m_savePanel(std::move(savePanel))
{
}

void ExportSheetRun::chooseAndExport()
{
    if (m_running || !m_model.canExport())
        return;
    m_running = true;
    // The base size and the cleaned name stay even when the save dialog is cancelled.
    const QSize base = m_model.resolvedExportSize();
    ExportSettings sized = m_model.settings();
    sized.width = base.width();
    sized.height = base.height();
    m_model.setSettings(sized);
    m_model.setFileName(ExportSheetOpening::cleanedFileName(m_model.fileName()));
    if (const auto refusal = m_model.oversizeError()) {
        m_model.setErrorText(refusal);
        end();
        return;
    }
    m_settings = m_model.exportSettingsForRun();

    std::optional<QString> folder = m_model.defaults().stringValue(QString::fromLatin1(kExportFolderKey));
    if (folder && folder->isEmpty())
        folder.reset();
    const SavePanelRequest request
        = SystemSavePanel::exportRequest(m_settings.container, m_settings.stillImageExport, m_model.fileName(), folder);
    const QPointer<ExportSheetRun> self(this);
    const std::optional<QString> chosen = m_savePanel(request);
    if (!self)
        return; // the dialog went away while the save dialog was up
    if (!chosen || chosen->isEmpty()) {
        end();
        return;
    }
    m_destination = *chosen;
    rememberFolder(m_destination);

    const ExportSheetModel::Inputs& in = m_model.inputs();
    ExportRunRequest run;
    run.project
        = ExportRunPlan::projectForExport(in.project, m_settings, m_model.exportSelectedLayers(), in.selectedLayerIDs);
    run.packageURL = in.packageURL;
    run.destination = m_destination;
    run.settings = m_settings;
    run.stillFrameTimeSeconds = in.stillFrameTime;
    run.audio = { m_model.includeSystemAudio(), m_model.includeMicrophone(), m_model.includeClickSounds() };
    run.render.selectionCrop = ExportRunPlan::selectionCrop(
        in.project, m_settings, m_model.exportSelectedLayers(), in.selectedLayerIDs, in.stillFrameTime);
    m_leftOut.clear();
    m_waiting = connect(&m_engine, &ExportSheetEngine::finished, this, &ExportSheetRun::exportFinished);
    // Busy only while the service works: under the save dialog the sheet keeps its face.
    m_model.setBusy(true);
    emit exportStarted();
    m_engine.startExport(run);
}

void ExportSheetRun::exportFinished(bool succeeded)
{
    disconnect(m_waiting);
    if (!succeeded) {
        fail(m_engine.lastFailureMessage().value_or(kUnexplainedFailure));
        return;
    }
    // Shown where a failed web copy is: the file is written, but something is missing from it.
    QStringList leftOut = m_engine.lastWarnings();
    if (const std::optional<QString> chapters = writeChapters())
        leftOut.append(*chapters);
    m_leftOut = leftOut.join(u' ');
    m_model.setWebCopy(std::nullopt, std::nullopt);
    if (!ExportRunPlan::writesWebCopy(m_model.createOptimizedCopy(), m_destination, m_settings.quality)) {
        succeed(std::nullopt);
        return;
    }
    m_waiting = connect(&m_engine, &ExportSheetEngine::finished, this, &ExportSheetRun::webCopyFinished);
    m_engine.startOptimizeDelivery(m_destination, ExportRunPlan::webCopyPath(m_destination));
}

std::optional<QString> ExportSheetRun::writeChapters()
{
    if (!ExportRunPlan::writesChapters(m_settings))
        return std::nullopt;
    const TimelineDocument& timeline = m_model.project().timeline;
    try {
        ChapterExport::writeSidecars(ExportRunPlan::chapterMarkers(timeline.markers, m_settings.exportRange),
            ExportRunPlan::chapterDuration(timeline.duration().seconds, m_settings.exportRange), m_destination);
    } catch (const VelotrineError& error) {
        // The movie is written and stays: the export says what is missing from it.
        return QStringLiteral("Exported without chapters: ")
            + (error.payload().isEmpty() ? error.errorDescription() : error.payload());
    }
    return std::nullopt;
}

void ExportSheetRun::webCopyFinished(bool succeeded)
{
    disconnect(m_waiting);
    if (!succeeded) {
        const QString reason = m_engine.lastFailureMessage().value_or(kUnexplainedFailure);
        succeed(QStringLiteral("Exported, but web-optimized copy failed: ") + reason);
        return;
    }
    if (const auto delivery = m_engine.lastDelivery())
        m_model.setWebCopy(delivery->destination, delivery->optimizedBytes);
    succeed(std::nullopt);
}

void ExportSheetRun::succeed(const std::optional<QString>& error)
{
    std::optional<QString> shown = error;
    if (!m_leftOut.isEmpty())
        shown = error ? *error + u' ' + m_leftOut : m_leftOut;
    m_model.setErrorText(shown);
    m_model.commitRememberedSettings(m_settings);
    m_model.setSucceeded(m_destination);
    end();
}

void ExportSheetRun::fail(const QString& message)
{
    m_model.setErrorText(message);
    end();
}

void ExportSheetRun::end()
{
    m_running = false;
    m_model.setBusy(false);
    emit ended();
}

void ExportSheetRun::rememberFolder(const QString& destination)
{
    const QString folder = QFileInfo(destination).absolutePath();
    if (EditorSettingsStore* store = m_model.inputs().editorSettings)
        store->rememberExportFolder(folder);
    else
        m_model.defaults().setValue(QString::fromLatin1(kExportFolderKey), folder);
}

} // namespace velotrine

#include "moc_ExportSheetRun.cpp"
