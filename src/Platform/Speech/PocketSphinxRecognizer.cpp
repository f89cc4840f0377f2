#include "Platform/Speech/PocketSphinxRecognizer.h"

#include "Core/Media/TranscriptLanguages.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Speech/PocketSphinx.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace velotrine {

namespace {

// Set by the build from pkg-config's modeldir of pocketsphinx.
QString modelRoot() { return QStringLiteral(VELOTRINE_POCKETSPHINX_MODELDIR); }

struct ModelFiles {
    QString acoustic;
    QString languageModel;
    QString dictionary;
};

// A model folder "ll-rr" holds the acoustic model "ll-rr", "ll-rr.lm.bin" and
// "cmudict-ll-rr.dict".
std::optional<ModelFiles> modelFiles(const QString& folderName)
{
    const QDir folder(QDir(modelRoot()).filePath(folderName));
    ModelFiles files { folder.filePath(folderName), folder.filePath(folderName + QStringLiteral(".lm.bin")),
        folder.filePath(QStringLiteral("cmudict-") + folderName + QStringLiteral(".dict")) };
    if (!QFileInfo(files.acoustic).isDir() || !QFileInfo(files.languageModel).isFile()
        || !QFileInfo(files.dictionary).isFile())
        return std::nullopt;
    return files;
}

QStringList modelFolders()
{
    QStringList folders;
    for (const QString& name : QDir(modelRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (modelFiles(name))
            folders.append(name);
    }
    return folders;
}

// "en-us" as the identifier en_US.
QString identifierOf(const QString& folderName)
{
    const QStringList parts = folderName.split(u'-');
    if (parts.size() != 2)
        return folderName;
    return parts[0].toLower() + u'_' + parts[1].toUpper();
}

std::optional<QString> folderFor(const QString& identifier)
{
    const QString key = TranscriptLanguages::normalizedKey(identifier);
    for (const QString& folder : modelFolders()) {
        if (TranscriptLanguages::normalizedKey(folder) == key)
            return folder;
    }
    return std::nullopt;
}

// A word of the hypothesis, or nothing for sentence marks, silence and fillers.
std::optional<QString> spokenWord(const char* raw)
{
    if (!raw)
        return std::nullopt;
    QString word = QString::fromUtf8(raw);
    if (word.isEmpty() || word.startsWith(u'<') || word.startsWith(u'[') || word.startsWith(u'+'))
        return std::nullopt;
    // Alternate pronunciations are "word(2)".
    static const QRegularExpression alternate(QStringLiteral(R"(\(\d+\)$)"));
    word.remove(alternate);
    if (word.isEmpty())
        return std::nullopt;
    return word;
}

} // namespace

struct PocketSphinxRecognizer::Decoder {
    pocketsphinx::DecoderPtr decoder;
    int frameRate = 100;
};

PocketSphinxRecognizer::PocketSphinxRecognizer(std::unique_ptr<Decoder> decoder)
    : m_decoder(std::move(decoder))
{
}

PocketSphinxRecognizer::~PocketSphinxRecognizer() = default;

QStringList PocketSphinxRecognizer::supportedLocales()
{
    QStringList identifiers;
    for (const QString& folder : modelFolders())
        identifiers.append(identifierOf(folder));
    identifiers.sort();
    return identifiers;
}

bool PocketSphinxRecognizer::isAvailable(const QString& identifier) { return folderFor(identifier).has_value(); }

std::unique_ptr<PocketSphinxRecognizer> PocketSphinxRecognizer::create(const SpeechLocale& locale)
{
    const auto folder = folderFor(locale.identifier);
    if (!folder)
        throw VelotrineError::transcriptionFailed(TranscriptLanguages::unavailableLanguageMessage(locale));
    const ModelFiles files = *modelFiles(*folder);
    auto decoder = std::make_unique<Decoder>();
    decoder->decoder = pocketsphinx::makeDecoder(files.acoustic, files.languageModel, files.dictionary);
    if (!decoder->decoder)
        throw VelotrineError::transcriptionFailed(QStringLiteral("The speech model could not be loaded."));
    decoder->frameRate = pocketsphinx::frameRate(decoder->decoder.get());
    return std::unique_ptr<PocketSphinxRecognizer>(new PocketSphinxRecognizer(std::move(decoder)));
}

SpeechSnapshot PocketSphinxRecognizer::recognize(const SpeechSlice& slice)
{
    ps_decoder_t* decoder = m_decoder->decoder.get();
    const auto failed
        = [] { return VelotrineError::transcriptionFailed(QStringLiteral("Speech recognition failed.")); };
    if (ps_start_utt(decoder) < 0)
        throw failed();
    if (!slice.samples.empty()
        && ps_process_raw(decoder, slice.samples.data(), slice.samples.size(), FALSE, TRUE) < 0) {
        ps_end_utt(decoder);
        throw failed();
    }
    if (ps_end_utt(decoder) < 0)
        throw failed();

    SpeechSnapshot snapshot;
    std::int32_t score = 0;
    if (const char* hypothesis = ps_get_hyp(decoder, &score))
        snapshot.formatted = QString::fromUtf8(hypothesis);
    const double rate = m_decoder->frameRate;
    for (ps_seg_t* segment = ps_seg_iter(decoder); segment; segment = ps_seg_next(segment)) {
        // ps_seg_next frees the iterator when it returns null.
        const auto word = spokenWord(ps_seg_word(segment));
        if (!word)
            continue;
        int startFrame = 0;
        int endFrame = 0;
        ps_seg_frames(segment, &startFrame, &endFrame);
        snapshot.segments.append({ startFrame / rate, (endFrame - startFrame + 1) / rate, *word });
    }
    return snapshot;
}

} // namespace velotrine
