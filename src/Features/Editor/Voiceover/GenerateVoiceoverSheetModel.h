#pragma once

#include "AI/Providers/ElevenLabsVoices.h"
#include "Features/Editor/Voiceover/VoiceLists.h"
#include "Platform/Speech/SystemVoice.h"
#include "Platform/Speech/VoiceoverEngine.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace velotrine {

class AppState;
class EditorCommand;
class EditorSession;
class VoiceoverSpeech;

// The voiceover sheet without its widgets: the script, the engine and voice choice, the
// status line, and the actions (voice loads, import, paste, key save, generate). A take starts
// at the window session's playhead inside its open compound group, as they are when Generate
// is pressed.
//
// Each value's setter compares, stores and then runs the value's change handler (never for
// the initial value): the engine is remembered and clears the status, a selection is
// remembered trimmed when not empty, a toggle keeps the selection offered, a blank script
// forgets its file. `appear` assigns the remembered values through the setters.
//
// Voice loads are coalesced: loadVoices while one runs attaches to it. A generation writes the
// status only while this model lives (VoiceoverGeneration); a system voice's run ends with
// the model, a cloud run places its take when the model is gone. With no system voice the
// model keeps why, when the speech program is missing or cannot start. The key goes only to the speech service. Main
// thread; `changed` follows every change of state.
class GenerateVoiceoverSheetModel : public QObject {
    Q_OBJECT

public:
    struct Inputs {
        // Called once with the placed clip's id; the host guards it.
        std::function<void(const QUuid&)> onPlaced;
    };
    struct Services {
        std::shared_ptr<VoiceoverSpeech> speech; // required
        // Runs the placement's command; none: AppState::perform.
        std::function<bool(const std::shared_ptr<EditorCommand>&)> perform;
        // Closes the sheet after a placement.
        std::function<void()> dismiss;
    };

    // `session` outlives the model.
    GenerateVoiceoverSheetModel(
        const EditorSession& session, AppState& app, Inputs inputs, Services services, QObject* parent = nullptr);
    ~GenerateVoiceoverSheetModel() override;

    AppState& app() const { return m_app; }
    const Inputs& inputs() const { return m_inputs; }

    const QString& script() const { return m_script; }
    void setScript(const QString& script);
    const std::optional<QString>& importedFileName() const { return m_importedFileName; }
    VoiceoverEngine engine() const { return m_engine; }
    void setEngine(VoiceoverEngine engine);
    const QList<SystemVoice>& macVoices() const { return m_macVoices; }
    // Why there are no system voices ("System speech can’t start: …"), or empty text.
    const QString& macVoicesProblem() const { return m_macVoicesProblem; }
    const QString& selectedMacVoiceID() const { return m_selectedMacVoiceID; }
    void setSelectedMacVoiceID(const QString& id);
    const QList<ElevenLabsVoices::Voice>& voices() const { return m_voices; }
    const QString& selectedVoiceID() const { return m_selectedVoiceID; }
    void setSelectedVoiceID(const QString& id);
    bool isLoadingVoices() const { return m_isLoadingVoices; }
    bool isGenerating() const { return m_isGenerating; }
    const std::optional<QString>& status() const { return m_status; }
    bool preferMatchingLanguage() const { return m_preferMatchingLanguage; }
    void setPreferMatchingLanguage(bool prefer);
    bool favoritesOnly() const { return m_favoritesOnly; }
    void setFavoritesOnly(bool only);

    // The toggles and the stored transcript language.
    VoiceLists::Filter filter() const;
    bool isScriptBlank() const;
    qsizetype wordCount() const;
    qsizetype characterCount() const;
    bool isGenerateDisabled() const;
    // The key setup shows in place of the voices and the footer.
    bool showsKeySetup() const;
    // The store's cached answer, read again by the sheet on show and activation.
    bool hasAPIKey() const;
    // The typed key is blank.
    bool isKeyDraftBlank() const;

    // The on-appear steps.
    void appear();
    void reloadMacVoices();
    void loadVoices();
    void ensureSelectedVoiceVisible();
    void ensureSelectedMacVoiceVisible();

    // The chooser's answer: none (cancelled) changes nothing.
    void importScript(const std::optional<QString>& path);
    // The clipboard's text, none when it holds no text.
    void pasteText(const std::optional<QString>& text);
    void clearScript();
    void saveKeyAndContinue();
    void generate();

    // Used by the generation while this model lives.
    void setStatus(std::optional<QString> status);
    void setGenerating(bool generating);
    void dismiss();

signals:
    void changed();

private:
    void setImportedFileName(std::optional<QString> name);
    void setLoadingVoices(bool loading);

    const EditorSession& m_session;
    AppState& m_app;
    Inputs m_inputs;
    Services m_services;
    QString m_script;
    std::optional<QString> m_importedFileName;
    VoiceoverEngine m_engine = VoiceoverEngine::mac;
    QList<SystemVoice> m_macVoices;
    QString m_macVoicesProblem;
    QString m_selectedMacVoiceID;
    QList<ElevenLabsVoices::Voice> m_voices;
    QString m_selectedVoiceID;
    bool m_isLoadingVoices = false;
    bool m_isGenerating = false;
    std::optional<QString> m_status;
    bool m_preferMatchingLanguage = false;
    bool m_favoritesOnly = false;
    bool m_voiceRequestRunning = false;
    bool m_waitingForKeySave = false;
    std::stop_source m_systemRunStop; // asked when the model goes
};

} // namespace velotrine
