#include "Features/Editor/Voiceover/GenerateVoiceoverSheetModel.h"

#include "AI/Providers/ElevenLabsClientError.h"
#include "AI/Providers/ElevenLabsSettingsStore.h"
#include "App/AppState.h"
#include "App/UserErrorText.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Editor/Voiceover/ScriptFile.h"
#include "Features/Editor/Voiceover/VoiceoverGeneration.h"
#include "Features/Editor/Voiceover/VoiceoverSpeech.h"
#include "Features/EditorSession/EditorSession.h"

#include <QFileInfo>

namespace velotrine {

namespace {

QString missingKeyText() { return ElevenLabsClientError::missingAPIKey().userMessage(); }

} // namespace

GenerateVoiceoverSheetModel::GenerateVoiceoverSheetModel(
    const EditorSession& session, AppState& app, Inputs inputs, Services services, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_app(app)
    , m_inputs(std::move(inputs))
    , m_services(std::move(services))
{
    ElevenLabsSettingsStore& store = m_app.elevenLabsSettings();
    connect(&store, &ElevenLabsSettingsStore::isSavingKeyChanged, this, [this, &store] {
        if (!m_waitingForKeySave || store.isSavingKey())
            return;
        m_waitingForKeySave = false;
        if (!store.hasAPIKey()) {
            setStatus(QStringLiteral("Enter a valid API key."));
            return;
        }
        setStatus(QStringLiteral("Key saved."));
        loadVoices();
    });
    connect(&store, &ElevenLabsSettingsStore::hasAPIKeyChanged, this, &GenerateVoiceoverSheetModel::changed);
    connect(&store, &ElevenLabsSettingsStore::apiKeyDraftChanged, this, &GenerateVoiceoverSheetModel::changed);
}

GenerateVoiceoverSheetModel::~GenerateVoiceoverSheetModel() { m_systemRunStop.request_stop(); }

void GenerateVoiceoverSheetModel::setScript(const QString& script)
{
    if (m_script == script)
        return;
    m_script = script;
    if (isScriptBlank())
        m_importedFileName.reset();
    emit changed();
}

void GenerateVoiceoverSheetModel::setImportedFileName(std::optional<QString> name)
{
    if (m_importedFileName == name)
        return;
    m_importedFileName = std::move(name);
    emit changed();
}

void GenerateVoiceoverSheetModel::setEngine(VoiceoverEngine engine)
{
    if (m_engine == engine)
        return;
    m_engine = engine;
    m_app.elevenLabsSettings().setVoiceoverEngine(engine);
    m_status.reset();
    emit changed();
    if (engine == VoiceoverEngine::elevenLabs && hasAPIKey() && m_voices.isEmpty())
        loadVoices();
}

void GenerateVoiceoverSheetModel::setSelectedMacVoiceID(const QString& id)
{
    if (m_selectedMacVoiceID == id)
        return;
    m_selectedMacVoiceID = id;
    if (const QString trimmed = id.trimmed(); !trimmed.isEmpty())
        m_app.elevenLabsSettings().setPreferredMacVoiceID(trimmed);
    emit changed();
}

void GenerateVoiceoverSheetModel::setSelectedVoiceID(const QString& id)
{
    if (m_selectedVoiceID == id)
        return;
    m_selectedVoiceID = id;
    if (const QString trimmed = id.trimmed(); !trimmed.isEmpty())
        m_app.elevenLabsSettings().setPreferredVoiceID(trimmed);
    emit changed();
}

void GenerateVoiceoverSheetModel::setPreferMatchingLanguage(bool prefer)
{
    if (m_preferMatchingLanguage == prefer)
        return;
    m_preferMatchingLanguage = prefer;
    emit changed();
    if (m_engine == VoiceoverEngine::elevenLabs)
        ensureSelectedVoiceVisible();
    else
        ensureSelectedMacVoiceVisible();
}

void GenerateVoiceoverSheetModel::setFavoritesOnly(bool only)
{
    if (m_favoritesOnly == only)
        return;
    m_favoritesOnly = only;
    emit changed();
    ensureSelectedVoiceVisible();
}

void GenerateVoiceoverSheetModel::setStatus(std::optional<QString> status)
{
    if (m_status == status)
        return;
    m_status = std::move(status);
    emit changed();
}

void GenerateVoiceoverSheetModel::setGenerating(bool generating)
{
    if (m_isGenerating == generating)
        return;
    m_isGenerating = generating;
    emit changed();
}

void GenerateVoiceoverSheetModel::setLoadingVoices(bool loading)
{
    if (m_isLoadingVoices == loading)
        return;
    m_isLoadingVoices = loading;
    emit changed();
}

void GenerateVoiceoverSheetModel::dismiss()
{
    if (m_services.dismiss)
        m_services.dismiss();
}

VoiceLists::Filter GenerateVoiceoverSheetModel::filter() const
{
    return { m_preferMatchingLanguage, m_favoritesOnly, m_app.editorSettings().transcriptLanguageID() };
}

bool GenerateVoiceoverSheetModel::isScriptBlank() const { return m_script.trimmed().isEmpty(); }
qsizetype GenerateVoiceoverSheetModel::wordCount() const { return ScriptFile::wordCount(m_script); }
qsizetype GenerateVoiceoverSheetModel::characterCount() const { return ScriptFile::characterCount(m_script); }

bool GenerateVoiceoverSheetModel::isGenerateDisabled() const
{
    const QString& voice = m_engine == VoiceoverEngine::elevenLabs ? m_selectedVoiceID : m_selectedMacVoiceID;
    return m_isGenerating || isScriptBlank() || voice.isEmpty();
}

bool GenerateVoiceoverSheetModel::hasAPIKey() const { return m_app.elevenLabsSettings().hasAPIKey(); }

bool GenerateVoiceoverSheetModel::showsKeySetup() const
{
    return m_engine == VoiceoverEngine::elevenLabs && !hasAPIKey();
}

bool GenerateVoiceoverSheetModel::isKeyDraftBlank() const
{
    return m_app.elevenLabsSettings().apiKeyDraft().trimmed().isEmpty();
}

void GenerateVoiceoverSheetModel::appear()
{
    ElevenLabsSettingsStore& store = m_app.elevenLabsSettings();
    setEngine(store.voiceoverEngine());
    setSelectedVoiceID(store.preferredVoiceID());
    setSelectedMacVoiceID(store.preferredMacVoiceID());
    const QString language
        = m_app.editorSettings().transcriptLanguageID().toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    setPreferMatchingLanguage(!language.isEmpty() && language != QLatin1String("auto"));
    reloadMacVoices();
    if (hasAPIKey())
        loadVoices();
}

void GenerateVoiceoverSheetModel::reloadMacVoices()
{
    m_macVoices = m_services.speech->systemVoices();
    m_macVoicesProblem = m_macVoices.isEmpty() ? m_services.speech->systemSpeechProblem() : QString();
    emit changed();
    ensureSelectedMacVoiceVisible();
    // The problem shows in place of the voices; a count of none would read as no voices.
    if (m_engine == VoiceoverEngine::mac && !m_status && m_macVoicesProblem.isEmpty())
        setStatus(VoiceLists::macVoicesStatus(m_macVoices.size()));
}

void GenerateVoiceoverSheetModel::loadVoices()
{
    const std::optional<QString> key = m_app.elevenLabsSettings().resolvedAPIKey();
    if (!key) {
        setStatus(missingKeyText());
        return;
    }
    setLoadingVoices(true);
    if (m_voiceRequestRunning)
        return; // the running request answers for this one too
    m_voiceRequestRunning = true;
    m_services.speech->listVoices(*key).then(this, [this](QFuture<QList<ElevenLabsVoices::Voice>> done) {
        m_voiceRequestRunning = false;
        QList<ElevenLabsVoices::Voice> voices;
        try {
            voices = done.result();
        } catch (const std::exception& error) {
            setStatus(speechServiceErrorText(error));
            setLoadingVoices(false);
            return;
        }
        m_voices = std::move(voices);
        emit changed();
        setFavoritesOnly(VoiceLists::favoritesOnlyAfterLoad(m_voices, m_selectedVoiceID));
        ensureSelectedVoiceVisible();
        setStatus(VoiceLists::loadedVoicesStatus(m_voices));
        setLoadingVoices(false);
    });
}

void GenerateVoiceoverSheetModel::ensureSelectedVoiceVisible()
{
    if (const std::optional<QString> choice
        = VoiceLists::visibleVoiceChoice(VoiceLists::displayedVoices(m_voices, filter()), m_selectedVoiceID,
            m_app.elevenLabsSettings().preferredVoiceID()))
        setSelectedVoiceID(*choice);
}

void GenerateVoiceoverSheetModel::ensureSelectedMacVoiceVisible()
{
    const QList<SystemVoice> displayed = VoiceLists::displayedMacVoices(m_macVoices, filter());
    if (displayed.isEmpty())
        return;
    if (const std::optional<QString> choice = VoiceLists::visibleMacVoiceChoice(displayed, m_selectedMacVoiceID,
            m_app.elevenLabsSettings().preferredMacVoiceID(),
            m_services.speech->defaultSystemVoiceID(m_app.editorSettings().transcriptLanguageID())))
        setSelectedMacVoiceID(*choice);
}

void GenerateVoiceoverSheetModel::importScript(const std::optional<QString>& path)
{
    if (!path)
        return;
    QString text;
    try {
        text = ScriptFile::loadScript(*path);
    } catch (const VelotrineError& error) {
        setStatus(error.payload());
        return;
    }
    if (text.trimmed().isEmpty()) {
        setStatus(QStringLiteral("That file is empty."));
        return;
    }
    const QString name = QFileInfo(*path).fileName();
    setScript(text);
    setImportedFileName(name);
    setStatus(QStringLiteral("Imported ") + name + u'.');
}

void GenerateVoiceoverSheetModel::pasteText(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty()) {
        setStatus(QStringLiteral("Clipboard has no text."));
        return;
    }
    setScript(text->trimmed());
    setImportedFileName(std::nullopt);
    setStatus(QStringLiteral("Pasted ") + ScriptFile::wordsText(wordCount()) + QStringLiteral(" from the clipboard."));
}

void GenerateVoiceoverSheetModel::clearScript()
{
    setScript(QString());
    setImportedFileName(std::nullopt);
    setStatus(std::nullopt);
}

void GenerateVoiceoverSheetModel::saveKeyAndContinue()
{
    if (isKeyDraftBlank())
        return;
    ElevenLabsSettingsStore& store = m_app.elevenLabsSettings();
    m_waitingForKeySave = true;
    store.saveAPIKey();
}

void GenerateVoiceoverSheetModel::generate()
{
    if (m_isGenerating)
        return;
    const std::optional<QString> package = m_app.currentPackageURL();
    if (!package) {
        setStatus(QStringLiteral("Open a project first."));
        return;
    }
    if (isGenerateDisabled())
        return;
    setGenerating(true);
    setStatus(QStringLiteral("Generating speech\u2026"));
    VoiceoverGeneration run;
    if (m_engine == VoiceoverEngine::elevenLabs) {
        const std::optional<QString> key = m_app.elevenLabsSettings().resolvedAPIKey();
        if (!key) {
            setStatus(missingKeyText());
            setGenerating(false);
            return;
        }
        run.apiKey = *key;
    } else {
        m_systemRunStop = std::stop_source();
        run.stop = m_systemRunStop.get_token();
    }
    run.app = &m_app;
    run.speech = m_services.speech;
    run.perform = m_services.perform;
    run.packageURL = *package;
    run.openProjectGeneration = m_app.openProjectGeneration();
    run.playheadSeconds = m_session.playhead();
    run.editingCompoundID = m_session.state().editingCompoundID();
    run.engine = m_engine;
    run.script = m_script;
    run.voiceID = m_engine == VoiceoverEngine::elevenLabs ? m_selectedVoiceID : m_selectedMacVoiceID;
    run.model = this;
    run.onPlaced = m_inputs.onPlaced;
    run.start();
}

} // namespace velotrine

#include "moc_GenerateVoiceoverSheetModel.cpp"
