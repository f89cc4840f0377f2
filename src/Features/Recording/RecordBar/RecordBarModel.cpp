#include "Features/Recording/RecordBar/RecordBarModel.h"

#include "Core/RecordingSettingsStore.h"
#include "Features/Recording/RecordBar/RecordBarHost.h"
#include "Features/Recording/RecordBar/RecordBarPanelSize.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"

#include <QPointer>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

namespace velotrine {

namespace {

using PhaseKind = RecordingController::Phase::Kind;

QCoro::Task<> discardAndClose(QPointer<RecordBarModel> model, RecordingController* session,
    std::shared_ptr<RecordBarHost> host, std::function<void()> hideWebcamPreview)
{
    if (hideWebcamPreview)
        hideWebcamPreview();
    QFuture<void> discarding = session->discard();
    co_await discarding;
    if (!model)
        co_return;
    if (hideWebcamPreview)
        hideWebcamPreview();
    host->dismissRecordingBar();
    host->focusMainWindow();
}

} // namespace

RecordBarModel::RecordBarModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    Q_ASSERT(m_services.host);
    m_displayStore = new DisplayPreviewStore(m_services.displaySources, this);
    m_windowStore = new WindowPreviewStore(m_services.windowSources, this);
    for (const auto signal : { &WindowPreviewStore::itemsChanged, &WindowPreviewStore::loadingChanged,
             &WindowPreviewStore::errorMessageChanged })
        connect(m_windowStore, signal, this, &RecordBarModel::changed);
    for (const auto signal : { &DisplayPreviewStore::displaysChanged, &DisplayPreviewStore::thumbnailsChanged,
             &DisplayPreviewStore::loadingChanged, &DisplayPreviewStore::lastErrorChanged })
        connect(m_displayStore, signal, this, &RecordBarModel::changed);
    watchChanges();
    if (m_services.watchReduceTransparency)
        m_services.watchReduceTransparency(this, [this] { emit changed(); });
}

RecordingSettingsStore& RecordBarModel::settings() const { return m_services.host->recordingSettings(); }

RecordingController& RecordBarModel::session() const { return m_services.host->ensureRecordingSession(); }

std::optional<std::uint32_t> RecordBarModel::slotOneWindow() const
{
    const RecordingController& controller = session();
    if (controller.selectedWindowCachedID())
        return controller.selectedWindowCachedID();
    if (controller.selectedWindow())
        return controller.selectedWindow()->windowID;
    return std::nullopt;
}

void RecordBarModel::watchChanges()
{
    const RecordingConfiguration& first = settings().configuration();
    m_lastMode = first.mode;
    m_lastIncludeApp = first.includeAppInCapture;
    m_lastSecondaryRegion = first.secondaryRegion;
    RecordingController& controller = session();
    m_lastPhase = controller.phase().kind;
    m_lastWindow = slotOneWindow();
    // The plan changes from the footer, the menu bar and Settings alike.
    connect(&settings(), &RecordingSettingsStore::configurationChanged, this, [this] {
        const RecordingConfiguration& plan = settings().configuration();
        if (plan.mode != m_lastMode) {
            m_lastMode = plan.mode;
            syncPanelSize();
        }
        if (plan.includeAppInCapture != m_lastIncludeApp) {
            m_lastIncludeApp = plan.includeAppInCapture;
            // Whether the application's own windows are offered depends on the flag.
            if (m_openPanel == SourcePanel::window || plan.secondaryCaptureKind == SecondaryCaptureKind::window)
                refreshWindows();
        }
        if (plan.secondaryRegion != m_lastSecondaryRegion) {
            m_lastSecondaryRegion = plan.secondaryRegion;
            // The B-roll slot crops display pictures: take them again for the new crop.
            if (plan.secondaryCaptureKind == SecondaryCaptureKind::region)
                refreshDisplays();
        }
        emit changed();
    });
    connect(&controller, &RecordingController::phaseChanged, this, [this] {
        const PhaseKind phase = session().phase().kind;
        if (phase == m_lastPhase)
            return;
        m_lastPhase = phase;
        if (phase == PhaseKind::recording) {
            setOpenPanel(std::nullopt);
            syncPanelSize();
            // A start from the bar hides the application itself, after placing the panel.
            if (!m_starting)
                m_services.host->hideAppForActiveRecording();
        } else if (phase == PhaseKind::error) {
            // The retry button appears with the failure's message beside it.
            setBanner(session().phase().message);
            syncPanelSize();
        } else {
            syncPanelSize();
        }
        emit changed();
    });
    connect(&controller, &RecordingController::elapsedChanged, this, &RecordBarModel::elapsedChanged);
    connect(&controller, &RecordingController::encoderSteppedToKeepUp, this, [this] {
        const QString notice = RecordBarStrings::reducedQualityToKeepUp();
        if (!m_banner)
            setBanner(notice);
        else if (!m_banner->contains(notice))
            setBanner(*m_banner + u' ' + notice);
    });
    connect(&controller, &RecordingController::stateChanged, this, [this] {
        const std::optional<std::uint32_t> window = slotOneWindow();
        if (window != m_lastWindow) {
            m_lastWindow = window;
            syncPanelSize();
        }
        emit changed();
    });
}

void RecordBarModel::setOpenPanel(std::optional<SourcePanel> panel)
{
    if (m_openPanel == panel)
        return;
    m_openPanel = panel;
    reactToOpenPanel();
    syncPanelSize();
    emit changed();
}

void RecordBarModel::reactToOpenPanel()
{
    if (!m_openPanel)
        return;
    const SecondaryCaptureKind kind = settings().configuration().secondaryCaptureKind;
    switch (*m_openPanel) {
    case SourcePanel::window:
        refreshWindows();
        // A display B-roll lists the displays; an area B-roll's crop is cut from their pictures.
        if (kind == SecondaryCaptureKind::display || kind == SecondaryCaptureKind::region)
            refreshDisplays();
        break;
    case SourcePanel::device:
        refreshDevices();
        if (kind == SecondaryCaptureKind::window)
            refreshWindows();
        break;
    case SourcePanel::screen:
    case SourcePanel::area:
        refreshDisplays();
        break;
    }
}

void RecordBarModel::setBanner(std::optional<QString> banner)
{
    if (m_banner == banner)
        return;
    m_banner = std::move(banner);
    syncPanelSize();
    emit changed();
}

void RecordBarModel::setPointerOverBar(bool over)
{
    if (m_pointerOverBar == over)
        return;
    m_pointerOverBar = over;
    emit changed();
}

bool RecordBarModel::isRecording() const { return session().phase().kind == PhaseKind::recording; }

const RecordingConfiguration& RecordBarModel::plan() const { return settings().configuration(); }

double RecordBarModel::elapsed() const { return session().elapsed(); }

QString RecordBarModel::frameCountsText() const
{
    const CaptureFrameCounts counts = session().frameCounts();
    return RecordBarStrings::frameCounts(counts.delivered, counts.dropped, counts.late);
}

double RecordBarModel::opacity() const
{
    if (!isRecording() || m_banner || m_pointerOverBar)
        return 1.0;
    if (m_services.reduceTransparency && m_services.reduceTransparency())
        return 1.0;
    return kFadedOpacity;
}

QSizeF RecordBarModel::panelSize() const
{
    const RecordingConfiguration& plan = settings().configuration();
    RecordBarPanelSize size;
    size.openPanel = m_openPanel;
    size.banner = m_banner.has_value();
    size.recording = isRecording();
    size.webcam = plan.captureWebcam;
    size.secondary = plan.secondaryCaptureKind;
    size.displayCount = int(m_displayStore->displays().size());
    return size.size();
}

void RecordBarModel::syncPanelSize()
{
    if (!m_services.resizePanel)
        return;
    const QSizeF size = panelSize();
    m_services.resizePanel(size.width(), size.height());
}

void RecordBarModel::appear()
{
    switch (settings().configuration().mode) {
    case RecordingMode::window:
    case RecordingMode::application:
        m_openPanel = SourcePanel::window;
        break;
    case RecordingMode::customArea:
    case RecordingMode::presetArea:
        m_openPanel = SourcePanel::area;
        break;
    case RecordingMode::iPhoneiPad:
        m_openPanel = SourcePanel::device;
        break;
    case RecordingMode::fullScreen:
    case RecordingMode::display:
        m_openPanel = SourcePanel::screen;
        break;
    }
    reactToOpenPanel();
    syncPanelSize();
    if (settings().configuration().captureWebcam)
        refreshCameras();
    if (std::optional<QString> message = session().syncWebcamPreview())
        setBanner(std::move(message));
    emit changed();
}

void RecordBarModel::closeBar()
{
    const PhaseKind phase = session().phase().kind;
    if (phase != PhaseKind::recording && phase != PhaseKind::finishing) {
        m_openPanel.reset();
        m_services.host->dismissRecordingBar();
        return;
    }
    discardAndClose(QPointer<RecordBarModel>(this), &session(), m_services.host, m_services.hideWebcamPreview);
}

void RecordBarModel::editPlan(const std::function<void(RecordingConfiguration&)>& change)
{
    // Read again each time: the controller's own operations rewrite the plan in between.
    settings().edit(change);
}

} // namespace velotrine

#include "moc_RecordBarModel.cpp"
