#pragma once

#include "AI/Providers/TranscriptEnginePreference.h"
#include "Core/Commands/CaptionApplyMode.h"
#include "Core/Media/TranscriptLanguages.h"
#include "Core/Media/TranscriptStore.h"
#include "Core/Models/ProjectTranscript.h"
#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

class AppState;
class EditorController;
class EditorSession;
class TranscriptionRun;
enum class EditorActionID;

// The transcript and captions panel without its widgets: the view state it keeps while it is
// on screen (mode, transcript, source, the run's flag and status, the caption drafts), the
// values derived from the project and the preferences (cached, recomputed on a change of the
// project, the package, the media library, the language or the engine, never per paint), and
// its actions. It reads the window's session and AppState and changes the project only
// through AppState::perform; the editor's verbs run as entries of the action table.
// Main thread.
class TranscriptCaptionsPanelModel : public QObject {
    Q_OBJECT

public:
    enum class Mode { transcript, captions };
    // The line under the header, by the first case that applies.
    struct StatusLine {
        enum class Kind { none, working, message, languageUnavailable };
        Kind kind = Kind::none;
        QString text;
        bool operator==(const StatusLine&) const = default;
    };

    // Loads the transcript of the open project (the panel appears).
    TranscriptCaptionsPanelModel(
        AppState& app, EditorController& editor, TranscriptionRun& runs, QObject* parent = nullptr);
    ~TranscriptCaptionsPanelModel() override;

    AppState& app() const { return m_app; }
    EditorController& editor() const { return m_editor; }
    EditorSession& session() const { return m_session; }

    // View state.
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    const std::optional<ProjectTranscript>& transcript() const { return m_transcript; }
    // Why the project's recorded transcript file could not be read (TranscriptStore::read), or
    // empty text; cleared once a transcript is held.
    const QString& transcriptDamage() const { return m_transcriptDamage; }
    // What the next transcript does with the damaged file (kept aside, or nothing there).
    TranscriptStore::SetAside transcriptDamageSetAside() const { return m_transcriptDamageSetAside; }
    TranscriptSource source() const { return m_source; }
    void setSource(TranscriptSource source);
    bool isWorking() const { return m_isWorking; }
    const std::optional<QString>& status() const { return m_status; }
    const QMap<QUuid, QString>& captionDrafts() const { return m_drafts; }
    bool isContentFocused() const { return m_contentFocused; }

    // Derived.
    bool hasPackage() const;
    bool hasProject() const;
    const QList<TranscriptSource>& sources() const { return m_sources; }
    const QList<TranscriptLanguage>& languageItems() const { return m_languages; }
    QString languageID() const;
    void setLanguageID(const QString& id);
    // The engine as the panel shows it: `auto` reads as on-device.
    TranscriptEnginePreference shownEngine() const;
    void chooseEngine(TranscriptEnginePreference engine);
    QString transcribeButtonTitle() const;
    QString transcribeEngineHelp() const;
    QString sourceMenuHelp() const;
    QString languageMenuHelp() const;
    StatusLine statusLine() const;
    bool canTranscribe() const;
    CaptionApplyMode applyMode() const;
    void setApplyMode(CaptionApplyMode mode);
    bool canPlaceCaptions() const;
    bool isRecordingVoiceover() const;
    // Top-level caption clips, earliest first (equal starts in timeline order).
    const QList<TimelineClip>& captionClips() const { return m_captionClips; }
    // The row's text: its draft, else the clip's text.
    QString captionRowText(const TimelineClip& clip) const;
    // textStyle.text, else the label, else "".
    static QString clipText(const TimelineClip& clip);

    // Actions.
    void reload();
    // Saves and records the transcript; its failure text, also shown in the status line.
    std::optional<QString> persist(const ProjectTranscript& transcript);
    void transcribeCurrent();
    void applyCaptions();
    void setCueText(const QUuid& cueID, const QString& text);
    // Return in a cue row: writes the held transcript.
    void submitCues();
    void setCaptionDraft(const QUuid& clipID, const QString& text);
    void commitCaptionText(const QUuid& clipID);
    void commitPendingCaptionEdits();
    // The playhead to `seconds` and the clock with it (playing on at rate 1, or parked), then
    // for a caption row the clip as the only selection.
    void jump(double seconds, std::optional<QUuid> selectClip = std::nullopt);
    // One of the panel's text fields gained or lost the keyboard focus; a loss saves by the
    // mode in force.
    void setContentFocused(bool focused);
    // The panel is about to go: a changed transcript is written and drafts are committed.
    void panelHidden();
    // Runs a verb of the editor's table (the caption at the playhead, the voiceover buttons).
    void runAction(EditorActionID id);
    // The playhead the rows compare against: the clock while playing, else the editor's.
    double playheadSeconds() const;

    // A run's writes (only a run calls these).
    void runStarted(const QString& progress);
    void setRunStatus(const QString& text);
    void runSaved(const ProjectTranscript& transcript);
    void runFinished();

signals:
    // Header, status line or footer inputs changed.
    void stateChanged();
    // The listed rows changed (transcript cues, captions, drafts, mode).
    void rowsChanged();

private:
    void projectChanged();
    void refreshDerived();
    void refreshCaptionClips();
    void setStatus(std::optional<QString> status);
    void setTranscript(std::optional<ProjectTranscript> transcript, bool asSaved);
    void saveOnFocusLoss();

    AppState& m_app;
    EditorController& m_editor;
    EditorSession& m_session; // the editor's
    TranscriptionRun& m_runs;

    Mode m_mode = Mode::captions;
    std::optional<ProjectTranscript> m_transcript;
    QString m_transcriptDamage;
    TranscriptStore::SetAside m_transcriptDamageSetAside = TranscriptStore::SetAside::nothing;
    // The transcript as last loaded or written: a differing one is written when leaving.
    std::optional<ProjectTranscript> m_storedTranscript;
    TranscriptSource m_source = TranscriptSource::timeline;
    bool m_isWorking = false;
    std::optional<QString> m_status;
    QMap<QUuid, QString> m_drafts;
    bool m_contentFocused = false;
    bool m_saving = false; // saving what was typed

    QList<TranscriptSource> m_sources;
    QList<TranscriptLanguage> m_languages;
    bool m_localeAvailable = true;
    QString m_localeName;
    QList<TimelineClip> m_captionClips;
    std::optional<QString> m_seenTranscriptPath;
    std::optional<QString> m_seenPackage;
};

} // namespace velotrine
