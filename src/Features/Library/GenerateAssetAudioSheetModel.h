#pragma once

#include "Core/Media/AssetLibraryItem.h"
#include "Features/Library/AssetLibraryFilter.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace velotrine {

class AssetLibraryStore;

// The generate-audio sheet without its widgets: the kind, the prompt, the status line and the
// run that asks the speech service for an MP3 and stores it in the asset library.
//
// A run is not bound to the sheet: it continues on the store (which lives as long as the
// application) when the sheet and this model are gone; the result is still stored and still
// reported through onCreated, and only the status writes and `dismiss` need this model alive.
// The key goes only to the client. Main thread.
class GenerateAssetAudioSheetModel : public QObject {
    Q_OBJECT

public:
    struct Preset {
        const char* label;
        GeneratedAudioKind kind;
        const char* prompt;
    };
    static const QList<Preset>& presets();

    static constexpr int kMusicLengthMs = 20000;
    static constexpr int kDisplayNameGraphemes = 40;

    GenerateAssetAudioSheetModel(AssetLibraryStore& store, GeneratedAudioKind initialKind, const QString& initialPrompt,
        std::function<void(const AssetLibraryItem&)> onCreated, std::function<void()> dismiss,
        QObject* parent = nullptr);

    GeneratedAudioKind kind() const { return m_kind; }
    void setKind(GeneratedAudioKind kind);
    const QString& prompt() const { return m_prompt; }
    void setPrompt(const QString& prompt);
    bool isGenerating() const { return m_isGenerating; }
    const std::optional<QString>& status() const { return m_status; }
    QList<Preset> visiblePresets() const;
    // Not generating, and the prompt is not blank.
    bool canGenerate() const;

    // The prompt's text for the library: the first 40 user-perceived characters of the trimmed
    // prompt, trailing white space removed; never half a character.
    static QString displayName(const QString& prompt);
    // An ID3 tag or an MPEG audio frame sync at the start.
    static bool looksLikeMp3(const QByteArray& bytes);

    // Sets the prompt to the preset's, then generates.
    void choosePreset(const Preset& preset);
    void generate();

signals:
    void kindChanged();
    void promptChanged();
    void isGeneratingChanged();
    void statusChanged();

private:
    void setGenerating(bool generating);
    void setStatus(std::optional<QString> status);

    AssetLibraryStore& m_store;
    std::function<void(const AssetLibraryItem&)> m_onCreated;
    std::function<void()> m_dismiss;
    GeneratedAudioKind m_kind = GeneratedAudioKind::sfx;
    QString m_prompt;
    bool m_isGenerating = false;
    std::optional<QString> m_status;
};

} // namespace velotrine
