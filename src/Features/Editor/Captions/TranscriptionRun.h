#pragma once

#include "AI/Providers/TranscriptEnginePreference.h"
#include "Core/Media/SpeechLocale.h"
#include "Core/Models/ProjectTranscript.h"
#include "Core/Models/VelotrineProject.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace velotrine {

class AppState;
class TranscriptCaptionsPanelModel;
class TranscriptionServices;

// The transcription runs of one editor: each turns the chosen audio into a transcript, saves
// it into the package it started with, records it on that project while it is still open and
// reports each step to its panel while the panel lives. A run outlives its panel and this
// object (nothing cancels it); it writes to the panel only through a guarded pointer and to
// AppState only while that lives. The editor's controller owns one. Main thread.
class TranscriptionRun {
public:
    // What a run takes at its start; later changes do not reach it.
    struct Inputs {
        QString package;
        std::uint64_t generation = 0;
        VelotrineProject project;
        SpeechLocale locale;
        TranscriptEnginePreference engine = TranscriptEnginePreference::onDevice;
        std::optional<QString> apiKey;
        TranscriptSource source = TranscriptSource::timeline;
    };

    // None: this computer's services.
    explicit TranscriptionRun(std::shared_ptr<TranscriptionServices> services = nullptr);
    ~TranscriptionRun();

    TranscriptionServices& services() const { return *m_services; }

    // Starts a run; the panel has already shown its first progress text.
    void start(AppState& app, Inputs inputs, QPointer<TranscriptCaptionsPanelModel> panel);

    // The run's own progress texts: the only banner texts its end clears.
    static bool isOwnProgressText(const QString& text);
    // The text a run starts with: "Mixing edited timeline…" or "Preparing…".
    static QString progressTextFor(TranscriptSource source);

private:
    std::shared_ptr<TranscriptionServices> m_services;
};

} // namespace velotrine
