#include "Platform/Speech/PocketSphinx.h"

namespace velotrine::pocketsphinx {

DecoderPtr makeDecoder(const QString& acousticModel, const QString& languageModel, const QString& dictionary)
{
    const QByteArray hmm = acousticModel.toLocal8Bit();
    const QByteArray lm = languageModel.toLocal8Bit();
    const QByteArray dict = dictionary.toLocal8Bit();
    // 5prealpha writes its log to stderr unless -logfn names a file. Its silence removal drops
    // quiet frames before numbering them, which would shift every word after a pause.
    ConfigPtr config(
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict", dict.constData(),
            "-logfn", "/dev/null", "-remove_silence", "no", "-dither", "yes", static_cast<const char*>(nullptr)));
    if (!config)
        return nullptr;
    // The decoder keeps its own reference to the configuration.
    return DecoderPtr(ps_init(config.get()));
}

int frameRate(ps_decoder_t* decoder)
{
    const int rate = int(cmd_ln_int32_r(ps_get_config(decoder), "-frate"));
    return rate > 0 ? rate : 100;
}

} // namespace velotrine::pocketsphinx
