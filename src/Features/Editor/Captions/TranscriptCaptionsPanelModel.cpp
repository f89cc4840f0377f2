#include "Features/Editor/Captions/TranscriptCaptionsPanelModel.h"

#include "AI/Providers/ElevenLabsSettingsStore.h"
#include "App/AppState.h"
#include "Core/Commands/ApplyCaptionClipsCommand.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Media/TranscriptCaptionClips.h"
#include "Core/Media/TranscriptStore.h"
#include "Core/Utilities/HostClock.h"
#include "Features/Editor/Captions/TranscriptPanelTexts.h"
#include "Features/Editor/Captions/TranscriptSaving.h"
#include "Features/Editor/Captions/TranscriptionRun.h"
#include "Features/Editor/EditorLogging.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/EditorWindowActions.h"
#include "Platform/Capture/VoiceoverRecorder.h"
#include "Services/Transcription/TranscriptSources.h"
#include "Services/Transcription/TranscriptionServices.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace velotrine {

TranscriptCaptionsPanelModel::TranscriptCaptionsPanelModel(
    AppState& app, EditorController& editor, TranscriptionRun& runs, QObject* parent)
    : QObject(parent)
    , m_app(app)
    , m_editor(editor)
    , m_session(editor.session())
    , m_runs(runs)
{
    m_languages = TranscriptLanguages::languagePickerItems(m_runs.services().supportedLocales());
    connect(&app, &AppState::currentProjectChanged, this, &TranscriptCaptionsPanelModel::projectChanged);
    connect(&app, &AppState::currentPackageURLChanged, this, &TranscriptCaptionsPanelModel::projectChanged);
    connect(&app, &AppState::mediaLibraryEpochChanged, this, &TranscriptCaptionsPanelModel::refreshDerived);
    connect(&app.editorSettings(), &EditorSettingsStore::transcriptLanguageIDChanged, this,
        &TranscriptCaptionsPanelModel::refreshDerived);
    connect(&app.editorSettings(), &EditorSettingsStore::captionApplyModeChanged, this,
        &TranscriptCaptionsPanelModel::stateChanged);
    connect(&app.elevenLabsSettings(), &ElevenLabsSettingsStore::transcriptEngineChanged, this,
        &TranscriptCaptionsPanelModel::refreshDerived);
    connect(&app.elevenLabsSettings(), &ElevenLabsSettingsStore::hasAPIKeyChanged, this,
        &TranscriptCaptionsPanelModel::stateChanged);
    connect(&m_editor.voiceoverRecorder(), &VoiceoverRecorder::recordingChanged, this,
        &TranscriptCaptionsPanelModel::stateChanged);
    // A save (leaving for the library, quitting) writes what is being typed first.
    connect(&app, &AppState::pendingEditsFlushRequested, this, [this] {
        if (m_contentFocused && !m_saving)
            saveOnFocusLoss();
    });
    m_seenPackage = app.currentPackageURL();
    m_seenTranscriptPath = app.currentProject() ? app.currentProject()->transcriptRelativePath : std::nullopt;
    refreshDerived();
    refreshCaptionClips();
    reload();
}

TranscriptCaptionsPanelModel::~TranscriptCaptionsPanelModel() = default;

bool TranscriptCaptionsPanelModel::hasPackage() const { return m_app.currentPackageURL().has_value(); }

bool TranscriptCaptionsPanelModel::hasProject() const { return m_app.currentProject().has_value(); }

void TranscriptCaptionsPanelModel::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    const Mode previous = m_mode;
    m_mode = mode;
    m_status.reset();
    // Cue edits are written when leaving the transcript, whether or not a field had the focus.
    if (previous == Mode::transcript && m_transcript && m_transcript != m_storedTranscript)
        persist(*m_transcript);
    if (m_contentFocused)
        setContentFocused(false);
    emit stateChanged();
    emit rowsChanged();
}

void TranscriptCaptionsPanelModel::setSource(TranscriptSource source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit stateChanged();
}

QString TranscriptCaptionsPanelModel::languageID() const { return m_app.editorSettings().transcriptLanguageID(); }

void TranscriptCaptionsPanelModel::setLanguageID(const QString& id)
{
    if (!id.trimmed().isEmpty())
        m_app.editorSettings().setTranscriptLanguageID(id);
}

TranscriptEnginePreference TranscriptCaptionsPanelModel::shownEngine() const
{
    const TranscriptEnginePreference stored = m_app.elevenLabsSettings().transcriptEngine();
    return stored == TranscriptEnginePreference::automatic ? TranscriptEnginePreference::onDevice : stored;
}

void TranscriptCaptionsPanelModel::chooseEngine(TranscriptEnginePreference engine)
{
    m_app.elevenLabsSettings().setTranscriptEngine(engine);
    transcribeCurrent();
}

QString TranscriptCaptionsPanelModel::transcribeButtonTitle() const
{
    return TranscriptPanelTexts::transcribeButtonTitle(m_transcript.has_value(), shownEngine());
}

QString TranscriptCaptionsPanelModel::transcribeEngineHelp() const
{
    return TranscriptPanelTexts::transcribeEngineHelp(
        m_app.elevenLabsSettings().transcriptEngine(), m_app.elevenLabsSettings().hasAPIKey());
}

QString TranscriptCaptionsPanelModel::sourceMenuHelp() const { return TranscriptPanelTexts::sourceMenuHelp(m_source); }

QString TranscriptCaptionsPanelModel::languageMenuHelp() const
{
    return TranscriptPanelTexts::languageMenuHelp(m_app.elevenLabsSettings().transcriptEngine());
}

TranscriptCaptionsPanelModel::StatusLine TranscriptCaptionsPanelModel::statusLine() const
{
    using Kind = StatusLine::Kind;
    if (m_mode == Mode::transcript && m_isWorking)
        return { Kind::working, m_status.value_or(QStringLiteral("Working…")) };
    if (m_status && !m_status->isEmpty() && !m_isWorking)
        return { Kind::message, *m_status };
    if (m_mode == Mode::transcript && !m_sources.isEmpty()
        && m_app.elevenLabsSettings().transcriptEngine() != TranscriptEnginePreference::elevenLabs
        && !m_localeAvailable)
        return { Kind::languageUnavailable, TranscriptPanelTexts::unavailableLanguageMessage(m_localeName) };
    return {};
}

bool TranscriptCaptionsPanelModel::canTranscribe() const
{
    return !m_isWorking && !m_sources.isEmpty() && hasPackage();
}

CaptionApplyMode TranscriptCaptionsPanelModel::applyMode() const { return m_app.editorSettings().captionApplyMode(); }

void TranscriptCaptionsPanelModel::setApplyMode(CaptionApplyMode mode)
{
    m_app.editorSettings().setCaptionApplyMode(mode);
}

bool TranscriptCaptionsPanelModel::canPlaceCaptions() const
{
    return !m_isWorking && m_transcript && !m_transcript->cues.isEmpty();
}

bool TranscriptCaptionsPanelModel::isRecordingVoiceover() const { return editor().voiceoverRecorder().isRecording(); }

QString TranscriptCaptionsPanelModel::clipText(const TimelineClip& clip)
{
    if (clip.textStyle)
        return clip.textStyle->text;
    return clip.label.value_or(QString());
}

QString TranscriptCaptionsPanelModel::captionRowText(const TimelineClip& clip) const
{
    const auto draft = m_drafts.constFind(clip.id);
    return draft != m_drafts.constEnd() ? *draft : clipText(clip);
}

void TranscriptCaptionsPanelModel::projectChanged()
{
    const std::optional<QString> package = m_app.currentPackageURL();
    const std::optional<QString> path
        = m_app.currentProject() ? m_app.currentProject()->transcriptRelativePath : std::nullopt;
    refreshDerived();
    refreshCaptionClips();
    if (package != m_seenPackage || path != m_seenTranscriptPath) {
        m_seenPackage = package;
        m_seenTranscriptPath = path;
        reload();
    }
}

void TranscriptCaptionsPanelModel::refreshDerived()
{
    const auto& project = m_app.currentProject();
    const auto& package = m_app.currentPackageURL();
    m_sources
        = project && package ? TranscriptSources::availableSources(*project, *package) : QList<TranscriptSource>();
    TranscriptionServices& services = m_runs.services();
    const SpeechLocale locale = TranscriptLanguages::resolvedLocale(languageID(), services.supportedLocales(),
        [&services](const QString& id) { return services.isLocaleAvailable(id); });
    m_localeAvailable = services.isLocaleAvailable(locale.identifier);
    m_localeName = locale.displayName();
    emit stateChanged();
}

void TranscriptCaptionsPanelModel::refreshCaptionClips()
{
    QList<TimelineClip> clips;
    if (const auto& project = m_app.currentProject()) {
        for (const TimelineClip& clip : project->timeline.clips) {
            if (clip.kind == ClipKind::caption && !clip.parentID)
                clips.append(clip);
        }
    }
    std::stable_sort(clips.begin(), clips.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.start.seconds < b.start.seconds; });
    if (clips == m_captionClips)
        return;
    m_captionClips = std::move(clips);
    emit rowsChanged();
}

void TranscriptCaptionsPanelModel::setStatus(std::optional<QString> status)
{
    if (status == m_status)
        return;
    m_status = std::move(status);
    emit stateChanged();
}

void TranscriptCaptionsPanelModel::setTranscript(std::optional<ProjectTranscript> transcript, bool asSaved)
{
    if (asSaved)
        m_storedTranscript = transcript;
    if (transcript) {
        m_transcriptDamage.clear();
        m_transcriptDamageSetAside = TranscriptStore::SetAside::nothing;
    }
    if (transcript == m_transcript)
        return;
    m_transcript = std::move(transcript);
    emit stateChanged();
    emit rowsChanged();
}

void TranscriptCaptionsPanelModel::reload()
{
    const auto& project = m_app.currentProject();
    const auto& package = m_app.currentPackageURL();
    const QString damageBefore = m_transcriptDamage;
    if (!project || !package) {
        m_transcriptDamage.clear();
        m_transcriptDamageSetAside = TranscriptStore::SetAside::nothing;
        setTranscript(std::nullopt, true);
    } else {
        TranscriptStore::Reading reading = TranscriptStore::read(
            *package, project->transcriptRelativePath.value_or(QString()), project->timeline.duration().seconds);
        if (!reading.damage.isEmpty())
            qCWarning(lcEditor) << "The transcript file could not be read:" << reading.damage;
        m_transcriptDamage = reading.damage;
        m_transcriptDamageSetAside = reading.setAside;
        setTranscript(std::move(reading.transcript), true);
    }
    if (m_transcriptDamage != damageBefore) {
        emit stateChanged();
        emit rowsChanged();
    }
    if (!project || !package)
        return;
    const auto preferred = TranscriptSources::preferredSource(*project, *package);
    if (preferred && m_sources.contains(*preferred))
        setSource(*preferred);
    else if (!m_sources.isEmpty())
        setSource(m_sources.first());
}

std::optional<QString> TranscriptCaptionsPanelModel::persist(const ProjectTranscript& transcript)
{
    const auto package = m_app.currentPackageURL();
    if (!package)
        return std::nullopt;
    const auto& project = m_app.currentProject();
    const TranscriptSaving::SaveOutcome saved
        = TranscriptSaving::save(transcript, *package, project ? project->timeline.duration().seconds : 0);
    if (saved.failure) {
        setStatus(saved.failure);
        return saved.failure;
    }
    setTranscript(transcript, true);
    TranscriptSaving::record(m_app, saved.relativePath, *package, m_app.openProjectGeneration());
    return std::nullopt;
}

void TranscriptCaptionsPanelModel::transcribeCurrent()
{
    const auto& package = m_app.currentPackageURL();
    const auto& project = m_app.currentProject();
    if (!package || !project)
        return;
    TranscriptionServices& services = m_runs.services();
    TranscriptionRun::Inputs inputs;
    inputs.package = *package;
    inputs.generation = m_app.openProjectGeneration();
    inputs.project = *project;
    inputs.locale = TranscriptLanguages::resolvedLocale(languageID(), services.supportedLocales(),
        [&services](const QString& id) { return services.isLocaleAvailable(id); });
    inputs.engine = m_app.elevenLabsSettings().transcriptEngine();
    inputs.apiKey = m_app.elevenLabsSettings().resolvedAPIKey();
    inputs.source = m_source;
    runStarted(TranscriptionRun::progressTextFor(m_source));
    m_runs.start(m_app, std::move(inputs), this);
}

void TranscriptCaptionsPanelModel::runStarted(const QString& progress)
{
    m_isWorking = true;
    m_status = progress;
    m_app.setProcessingMessage(progress);
    emit stateChanged();
    emit rowsChanged();
}

void TranscriptCaptionsPanelModel::setRunStatus(const QString& text) { setStatus(text); }

void TranscriptCaptionsPanelModel::runSaved(const ProjectTranscript& transcript) { setTranscript(transcript, true); }

void TranscriptCaptionsPanelModel::runFinished()
{
    m_isWorking = false;
    emit stateChanged();
    emit rowsChanged();
}

void TranscriptCaptionsPanelModel::applyCaptions()
{
    std::optional<QString> saveFailure;
    if (m_transcript)
        saveFailure = persist(*m_transcript);
    const QList<TranscriptCue> cues = m_transcript ? m_transcript->cues : QList<TranscriptCue>();
    const auto& project = m_app.currentProject();
    const double width = project ? double(project->canvas.width) : 1920;
    const double height = project ? double(project->canvas.height) : 1080;
    const QList<TimelineClip> clips = TranscriptCaptionClips::captionClips(cues, 0, width, height);
    if (clips.isEmpty()) {
        setStatus(QStringLiteral("Transcribe audio before generating captions."));
        return;
    }
    const CaptionApplyMode mode = applyMode();
    if (!m_app.perform(std::make_shared<ApplyCaptionClipsCommand>(clips, true, mode)))
        return;
    jump(clips.first().start.seconds, clips.first().id);
    QString message = TranscriptPanelTexts::placementResult(mode, clips.size());
    if (saveFailure)
        message += u' ' + *saveFailure;
    setStatus(message);
}

void TranscriptCaptionsPanelModel::setCueText(const QUuid& cueID, const QString& text)
{
    if (!m_transcript)
        return;
    for (TranscriptCue& cue : m_transcript->cues) {
        if (cue.id == cueID) {
            cue.text = text;
            return;
        }
    }
}

void TranscriptCaptionsPanelModel::submitCues()
{
    if (m_transcript)
        persist(*m_transcript);
}

void TranscriptCaptionsPanelModel::setCaptionDraft(const QUuid& clipID, const QString& text)
{
    m_drafts.insert(clipID, text);
}

void TranscriptCaptionsPanelModel::commitCaptionText(const QUuid& clipID)
{
    const auto& project = m_app.currentProject();
    if (!project)
        return;
    const auto found = std::find_if(project->timeline.clips.begin(), project->timeline.clips.end(),
        [&clipID](const TimelineClip& clip) { return clip.id == clipID; });
    if (found == project->timeline.clips.end())
        return;
    const QString text = clipText(*found);
    const QString draft = m_drafts.value(clipID, text);
    if (draft == text) {
        // Nothing typed differs: a draft kept now would undo a later change made elsewhere.
        m_drafts.remove(clipID);
        return;
    }
    TimelineClip changed = *found;
    TextClipStyle style = changed.textStyle ? *changed.textStyle : TextClipStyle::subtitleDefault(draft);
    style.text = draft;
    changed.textStyle = style;
    changed.label = draft;
    // Out of the map before the command: perform flushes pending edits first, which would
    // commit this draft a second time.
    m_drafts.remove(clipID);
    if (!m_app.perform(std::make_shared<ModifyClipCommand>(changed))) {
        m_drafts.insert(clipID, draft);
        return;
    }
}

void TranscriptCaptionsPanelModel::commitPendingCaptionEdits()
{
    for (const QUuid& id : m_drafts.keys())
        commitCaptionText(id);
}

void TranscriptCaptionsPanelModel::jump(double seconds, std::optional<QUuid> selectClip)
{
    editor().setPlayhead(seconds);
    PlayheadClock& clock = m_session.clock();
    if (clock.isPlaying())
        clock.startPlaying(seconds, 1);
    else
        clock.park(seconds);
    if (selectClip)
        editor().selectOnlyClip(*selectClip);
}

double TranscriptCaptionsPanelModel::playheadSeconds() const
{
    const PlayheadClock& clock = m_session.clock();
    return clock.isPlaying() ? clock.currentSeconds(HostClock::now()) : editor().state().playhead;
}

void TranscriptCaptionsPanelModel::setContentFocused(bool focused)
{
    if (focused == m_contentFocused)
        return;
    m_contentFocused = focused;
    if (editor().state().textContentFocused != focused)
        editor().mutate([focused](EditorState& state) { state.textContentFocused = focused; });
    if (!focused)
        saveOnFocusLoss();
}

void TranscriptCaptionsPanelModel::saveOnFocusLoss()
{
    // The commands run here flush pending edits, which would call this again.
    const QScopedValueRollback saving(m_saving, true);
    if (m_mode == Mode::transcript) {
        if (m_transcript)
            persist(*m_transcript);
    } else {
        commitPendingCaptionEdits();
    }
}

void TranscriptCaptionsPanelModel::panelHidden()
{
    if (m_transcript && m_transcript != m_storedTranscript)
        persist(*m_transcript);
    commitPendingCaptionEdits();
    if (m_contentFocused) {
        m_contentFocused = false;
        editor().mutate([](EditorState& state) { state.textContentFocused = false; });
    }
}

void TranscriptCaptionsPanelModel::runAction(EditorActionID id)
{
    EditorActionTrigger trigger;
    trigger.source = EditorActionTrigger::Source::panel;
    m_session.actions().run(id, trigger);
}

} // namespace velotrine
