#include "Features/Settings/SettingsServiceCards.h"

#include "AI/Providers/ElevenLabsServices.h"
#include "AI/Providers/ElevenLabsSettingsStore.h"
#include "App/AppState.h"
#include "App/DesignSystem/DestructiveConfirmation.h"
#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineFormField.h"
#include "App/DesignSystem/VelotrineSettingsMenuPicker.h"
#include "App/Services/PermissionSetupPanel.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Media/EditProxyQuality.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Settings/SettingsCacheMaintenance.h"
#include "Features/Settings/SettingsCard.h"
#include "Features/Settings/SettingsCardContext.h"
#include "Features/Settings/SettingsControls.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velotrine::SettingsServiceCards {

namespace {

using namespace SettingsControls;

QString proxyCaption(EditProxyQuality quality)
{
    switch (quality) {
    case EditProxyQuality::light:
        return QObject::tr("Lowest RAM — best for long 4K recordings");
    case EditProxyQuality::balanced:
        return QObject::tr("Smooth playback with clearer type");
    case EditProxyQuality::sharp:
        return QObject::tr("Closest to export; uses more memory");
    }
    return {};
}

SettingsCard* optimizationCard(const SettingsCardContext& context, QWidget* parent)
{
    auto* card = new SettingsCard(
        QObject::tr("Optimization"), QObject::tr("Keep editing smooth without changing export quality."), parent);
    EditorSettingsStore& settings = context.state.editorSettings();
    InspectorToggleSwitch* build
        = addToggle(card, QObject::tr("Build edit proxies on open"), QStringLiteral("autoProxy"));
    std::vector<InspectorChoiceBar::Choice> sizes;
    for (const EditProxyQuality quality : EditProxyQualities::all)
        sizes.push_back({ int(quality), QStringLiteral("%1p").arg(int(quality)) });
    auto* size = new InspectorSegmentedPicker(QObject::tr("Proxy size"), std::move(sizes), card);
    size->setObjectName(QStringLiteral("proxySize"));
    card->content()->addWidget(size);
    QLabel* description = secondaryCaption(QString(), card);
    description->setObjectName(QStringLiteral("proxyCaption"));
    card->content()->addWidget(description);
    const auto refresh = [&settings, build, size, description] {
        const QSignalBlocker quiet(build);
        build->setChecked(settings.autoGenerateProxies());
        const EditProxyQuality quality = EditProxyQualities::forMaxEdge(settings.proxyMaxEdge());
        const QSignalBlocker quietSize(size);
        size->setSelection(int(quality));
        size->setEnabled(settings.autoGenerateProxies());
        description->setText(proxyCaption(quality));
    };
    refresh();
    QObject::connect(&settings, &EditorSettingsStore::autoGenerateProxiesChanged, card, refresh);
    QObject::connect(&settings, &EditorSettingsStore::proxyMaxEdgeChanged, card, refresh);
    QObject::connect(
        build, &QAbstractButton::clicked, card, [&settings](bool on) { settings.setAutoGenerateProxies(on); });
    QObject::connect(size, &InspectorChoiceBar::picked, card,
        [&settings](const QVariant& value) { settings.setProxyMaxEdge(value.toInt()); });
    addCaption(card,
        QObject::tr("The canvas plays this smaller file so long 4K recordings stay out of RAM. Export always uses the "
                    "original. Switch the preview bar to Original when you want an export-quality check."));
    card->content()->addWidget(hairlineRule(card));

    auto* sizeRow = new QHBoxLayout();
    QLabel* label = plainLabel(QObject::tr("Current project cache"), VelotrineTheme::systemFont(13, QFont::Normal),
        VelotrineChromeContext::primaryLabel());
    sizeRow->addWidget(label);
    sizeRow->addStretch(1);
    QLabel* bytes = secondaryCaption(QString(), card);
    bytes->setObjectName(QStringLiteral("cacheSize"));
    bytes->setWordWrap(false);
    bytes->setFont(VelotrineTheme::systemFont(12, QFont::Normal));
    sizeRow->addWidget(bytes);
    card->content()->addLayout(sizeRow);
    QAbstractButton* clearCurrent = button(QObject::tr("Clear Current Cache…"), card);
    clearCurrent->setObjectName(QStringLiteral("clearCurrentCache"));
    QAbstractButton* clearAll = button(QObject::tr("Clear All Caches…"), card);
    clearAll->setObjectName(QStringLiteral("clearAllCaches"));
    card->content()->addLayout(buttonRow({ clearCurrent, clearAll }));
    addCaption(card,
        QObject::tr("Clearing is safe: Zephyrcut recreates these files as needed. Your source media, timeline, and "
                    "exports are never deleted."));

    SettingsCacheMaintenance& caches = context.caches;
    AppState& state = context.state;
    const auto showBytes = [&caches, &state, bytes, label, clearCurrent] {
        bytes->setText(QLocale().formattedDataSize(caches.currentBytes()));
        clearCurrent->setEnabled(state.currentPackageURL().has_value() && caches.currentBytes() > 0);
        setLabelColor(label, VelotrineChromeContext::primaryLabel());
    };
    showBytes();
    QObject::connect(&caches, &SettingsCacheMaintenance::currentBytesChanged, card, showBytes);
    QObject::connect(&state, &AppState::currentPackageURLChanged, card, showBytes);
    QObject::connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, card, showBytes);
    QWidget* window = context.window;
    QObject::connect(clearCurrent, &QAbstractButton::clicked, card, [window, &caches] {
        confirmDestructive(window, QStringLiteral("cacheConfirmation"), QObject::tr("Clear current project cache?"),
            QObject::tr("Timeline previews and edit proxies will be rebuilt when needed. Original media and edits are "
                        "not removed."),
            QObject::tr("Clear Cache"), [&caches] { caches.clearCurrent(); });
    });
    QObject::connect(clearAll, &QAbstractButton::clicked, card, [window, &caches] {
        confirmDestructive(window, QStringLiteral("cacheConfirmation"), QObject::tr("Clear all project caches?"),
            QObject::tr("This removes only reproducible timeline previews and edit proxies from every project."),
            QObject::tr("Clear All Caches"), [&caches] { caches.clearAll(); });
    });
    return card;
}

// The keyring's reason behind a refused save, without the store's own lead-in.
QString saveFailureText(const QString& message)
{
    static const QString lead = QStringLiteral("The key could not be saved to the keyring: ");
    return QObject::tr("Could not save the key: %1").arg(message.startsWith(lead) ? message.mid(lead.size()) : message);
}

SettingsCard* voiceCard(const SettingsCardContext& context, QWidget* parent)
{
    auto* card = new SettingsCard(QObject::tr("Voice & Captions"),
        QObject::tr("Bring-your-own ElevenLabs key for cloud transcription and TTS voiceover."), parent);
    ElevenLabsSettingsStore& voice = context.state.elevenLabsSettings();

    auto* draft = new QLineEdit(card);
    draft->setObjectName(QStringLiteral("apiKeyDraft"));
    draft->setEchoMode(QLineEdit::Password);
    draft->setPlaceholderText(QObject::tr("ElevenLabs API key"));
    draft->setFrame(false);
    draft->setFont(VelotrineTheme::systemFont(13, QFont::Normal));
    draft->setAttribute(Qt::WA_MacShowFocusRect, false);
    card->content()->addWidget(new VelotrineFormField(draft, card));
    QAbstractButton* save = button(QObject::tr("Save Key"), card);
    save->setObjectName(QStringLiteral("saveKey"));
    QAbstractButton* clear = button(QObject::tr("Clear"), card);
    clear->setObjectName(QStringLiteral("clearKey"));
    QAbstractButton* signup = button(QObject::tr("Get API key"), card);
    signup->setObjectName(QStringLiteral("getAPIKey"));
    card->content()->addLayout(buttonRow({ save, clear, signup }));

    auto* engine = new VelotrineSettingsMenuPicker(QObject::tr("Transcript engine"),
        { { int(TranscriptEnginePreference::onDevice), QObject::tr("On-device — free") },
            { int(TranscriptEnginePreference::elevenLabs), QObject::tr("ElevenLabs — uses credits") } },
        card);
    engine->picker()->setObjectName(QStringLiteral("transcriptEngine"));
    card->content()->addWidget(engine);
    QLabel* status = secondaryCaption(QString(), card);
    status->setObjectName(QStringLiteral("keyStatus"));
    card->content()->addWidget(status);

    // The store caches what the keyring held at its last read: nothing here waits on it.
    const auto refresh = [&voice, draft, save, clear, engine, status] {
        if (draft->text() != voice.apiKeyDraft()) {
            const QSignalBlocker quiet(draft);
            draft->setText(voice.apiKeyDraft());
        }
        save->setEnabled(!voice.isSavingKey() && !voice.apiKeyDraft().trimmed().isEmpty());
        clear->setEnabled(!voice.isSavingKey() && voice.hasAPIKey());
        const QSignalBlocker quietEngine(engine->picker());
        // "auto" shows as on-device; a choice replaces it.
        engine->picker()->setSelection(int(voice.transcriptEngine() == TranscriptEnginePreference::elevenLabs
                ? TranscriptEnginePreference::elevenLabs
                : TranscriptEnginePreference::onDevice));
        status->setText(voice.statusLabel());
    };
    refresh();
    for (const auto signal : { &ElevenLabsSettingsStore::apiKeyDraftChanged, &ElevenLabsSettingsStore::hasAPIKeyChanged,
             &ElevenLabsSettingsStore::isSavingKeyChanged, &ElevenLabsSettingsStore::statusLabelChanged,
             &ElevenLabsSettingsStore::transcriptEngineChanged })
        QObject::connect(&voice, signal, card, refresh);
    QObject::connect(&voice, &ElevenLabsSettingsStore::keySaveFailed, status,
        [status](const QString& message) { status->setText(saveFailureText(message)); });
    QObject::connect(
        draft, &QLineEdit::textEdited, card, [&voice](const QString& text) { voice.setAPIKeyDraft(text); });
    QObject::connect(save, &QAbstractButton::clicked, card, [&voice] { voice.saveAPIKey(); });
    QObject::connect(clear, &QAbstractButton::clicked, card, [&voice] {
        // A blank draft saved removes the keyring item.
        voice.setAPIKeyDraft(QString());
        voice.saveAPIKey();
    });
    QObject::connect(signup, &QAbstractButton::clicked, card,
        [] { QDesktopServices::openUrl(ElevenLabsKeySource::apiKeySignupURL()); });
    QObject::connect(engine->picker(), &VelotrineMenuPicker::picked, card,
        [&voice](const QVariant& value) { voice.setTranscriptEngine(TranscriptEnginePreference(value.toInt())); });
    addCaption(card,
        QObject::tr("When creating the key, enable Access for Text to Speech; Voices set to Read (needed to load "
                    "favorites and saved voices); Speech to Text if you want cloud captions; plus Sound Effects and "
                    "Music Generation for Assets."));
    addCaption(card,
        QObject::tr("Transcription defaults to free on-device speech recognition. Choose ElevenLabs only when you "
                    "want cloud STT (uses API credits). Generate Voiceover can use system voices with no key; the key "
                    "is still used for ElevenLabs TTS and Assets SFX/music."));
    return card;
}

SettingsCard* permissionsCard(const SettingsCardContext& context, QWidget* parent)
{
    auto* card = new SettingsCard(QObject::tr("Permissions"),
        QObject::tr("Screen Recording, Microphone, Camera, and Accessibility in one window."), parent);
    QAbstractButton* open = button(QObject::tr("Open Setup…"), card);
    open->setObjectName(QStringLiteral("openSetup"));
    card->content()->addLayout(buttonRow({ open }));
    AppState& state = context.state;
    QObject::connect(open, &QAbstractButton::clicked, card, [&state] {
        if (state.services().setupPanel)
            state.services().setupPanel->show(state.editorSettings().appearanceMode());
    });
    addCaption(card,
        QObject::tr("Required access is easy to miss when your desktop's settings are buried. Setup stays in front "
                    "until Screen Recording is on."));
    return card;
}

SettingsCard* privacyCard(QWidget* parent)
{
    auto* card = new SettingsCard(QObject::tr("Privacy"), std::nullopt, parent);
    addCaption(card,
        QObject::tr(
            "Projects and media stay on this computer by default. ElevenLabs runs only when you paste a key and "
            "use cloud captions or Generate Voiceover."));
    return card;
}

} // namespace

QList<SettingsCard*> make(const SettingsCardContext& context, QWidget* parent)
{
    return { optimizationCard(context, parent), voiceCard(context, parent), permissionsCard(context, parent),
        privacyCard(parent) };
}

} // namespace velotrine::SettingsServiceCards
