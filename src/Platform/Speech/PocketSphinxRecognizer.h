#pragma once

#include "Core/Media/SpeechLocale.h"
#include "Platform/Speech/SpeechRecognizer.h"

#include <QStringList>

#include <memory>

namespace velotrine {

// Recognition on this computer with pocketsphinx and the speech models installed with it
// (pocketsphinx-en-us gives English (US)). pocketsphinx writes lower case without
// punctuation. One decoder per recogniser, never shared between threads.
class PocketSphinxRecognizer final : public SpeechRecognizer {
public:
    ~PocketSphinxRecognizer() override;

    // The locale identifiers of the installed models ("en-us" gives en_US), sorted.
    static QStringList supportedLocales();
    // Whether a model is installed for the identifier (compared without regard to case or
    // "-" and "_").
    static bool isAvailable(const QString& identifier);

    // Loads the model of `locale`. Throws VelotrineError (transcriptionFailed) with the
    // unavailable-language message when none is installed, and "The speech model could not
    // be loaded." when it does not load.
    static std::unique_ptr<PocketSphinxRecognizer> create(const SpeechLocale& locale);

    SpeechSnapshot recognize(const SpeechSlice& slice) override;

private:
    struct Decoder;
    explicit PocketSphinxRecognizer(std::unique_ptr<Decoder> decoder);
    std::unique_ptr<Decoder> m_decoder;
};

} // namespace velotrine
