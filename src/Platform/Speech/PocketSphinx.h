#pragma once

// The one home of pocketsphinx (0.8+5prealpha) in the program: owners of the decoder and its
// configuration, and the calls whose form differs between releases. Only
// PocketSphinxRecognizer.cpp includes it.

#include <pocketsphinx.h>

#include <QString>

#include <memory>

namespace velotrine::pocketsphinx {

struct DecoderDeleter {
    void operator()(ps_decoder_t* decoder) const { ps_free(decoder); }
};
using DecoderPtr = std::unique_ptr<ps_decoder_t, DecoderDeleter>;

struct ConfigDeleter {
    void operator()(cmd_ln_t* config) const { cmd_ln_free_r(config); }
};
using ConfigPtr = std::unique_ptr<cmd_ln_t, ConfigDeleter>;

// A decoder for one model folder (acoustic model, language model, dictionary), its log
// switched off; null when the model does not load.
DecoderPtr makeDecoder(const QString& acousticModel, const QString& languageModel, const QString& dictionary);

// Frames per second of the decoder's features (-frate, 100 by default).
int frameRate(ps_decoder_t* decoder);

} // namespace velotrine::pocketsphinx
