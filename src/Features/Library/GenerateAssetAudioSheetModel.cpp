#include "Features/Library/GenerateAssetAudioSheetModel.h"

#include "AI/Providers/ElevenLabsClientError.h"
#include "AI/Providers/ElevenLabsServices.h"
#include "App/UserErrorText.h"
#include "Services/AssetLibraryStore.h"

#include <QPointer>
#include <QTextBoundaryFinder>

namespace velotrine {

namespace {

QString trimmedEnd(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

} // namespace

const QList<GenerateAssetAudioSheetModel::Preset>& GenerateAssetAudioSheetModel::presets()
{
    using Kind = GeneratedAudioKind;
    static const QList<Preset> table = {
        { "UI click", Kind::sfx, "Soft short UI click, clean and dry" },
        { "Whoosh", Kind::sfx, "Fast air whoosh, short transition" },
        { "Pop", Kind::sfx, "Light bubble pop, playful" },
        { "Keyboard", Kind::sfx, "Single mechanical keyboard tap" },
        { "Notification", Kind::sfx, "Gentle phone notification chime" },
        { "Impact", Kind::sfx, "Soft cinematic impact hit, short" },
        { "Riser", Kind::sfx, "Short tension riser for a cut" },
        { "Ambient room", Kind::sfx, "Quiet room tone ambience loopable" },
        { "Lo-fi bed", Kind::music, "Calm lo-fi instrumental bed, no vocals, soft drums" },
        { "Upbeat", Kind::music, "Light upbeat corporate instrumental, no vocals" },
        { "Ambient pad", Kind::music, "Warm ambient pad instrumental, no melody vocals" },
        { "Tech pulse", Kind::music, "Subtle tech pulse instrumental for a product demo" },
    };
    return table;
}

GenerateAssetAudioSheetModel::GenerateAssetAudioSheetModel(AssetLibraryStore& store, GeneratedAudioKind initialKind,
    const QString& initialPrompt, std::function<void(const AssetLibraryItem&)> onCreated, std::function<void()> dismiss,
    QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_onCreated(std::move(onCreated))
    , m_dismiss(std::move(dismiss))
    , m_kind(initialKind)
{
    if (!initialPrompt.isEmpty())
        m_prompt = initialPrompt;
}

void GenerateAssetAudioSheetModel::setKind(GeneratedAudioKind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    emit kindChanged();
}

void GenerateAssetAudioSheetModel::setPrompt(const QString& prompt)
{
    if (m_prompt == prompt)
        return;
    m_prompt = prompt;
    emit promptChanged();
}

QList<GenerateAssetAudioSheetModel::Preset> GenerateAssetAudioSheetModel::visiblePresets() const
{
    QList<Preset> visible;
    for (const Preset& preset : presets()) {
        if (preset.kind == m_kind)
            visible.append(preset);
    }
    return visible;
}

bool GenerateAssetAudioSheetModel::canGenerate() const { return !m_isGenerating && !m_prompt.trimmed().isEmpty(); }

QString GenerateAssetAudioSheetModel::displayName(const QString& prompt)
{
    const QString trimmed = prompt.trimmed();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    qsizetype cut = 0;
    for (int count = 0; count < kDisplayNameGraphemes; ++count) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0)
            break;
        cut = next;
    }
    return trimmedEnd(trimmed.left(cut));
}

bool GenerateAssetAudioSheetModel::looksLikeMp3(const QByteArray& bytes)
{
    if (bytes.startsWith("ID3"))
        return true;
    return bytes.size() >= 2 && quint8(bytes[0]) == 0xFF && (quint8(bytes[1]) & 0xE0) == 0xE0;
}

void GenerateAssetAudioSheetModel::choosePreset(const Preset& preset)
{
    setPrompt(QString::fromUtf8(preset.prompt));
    generate();
}

void GenerateAssetAudioSheetModel::setGenerating(bool generating)
{
    if (m_isGenerating == generating)
        return;
    m_isGenerating = generating;
    emit isGeneratingChanged();
}

void GenerateAssetAudioSheetModel::setStatus(std::optional<QString> status)
{
    if (m_status == status)
        return;
    m_status = std::move(status);
    emit statusChanged();
}

void GenerateAssetAudioSheetModel::generate()
{
    if (m_isGenerating)
        return;
    const std::optional<QString> key = ElevenLabsKeySource::instance().resolvedAPIKey();
    if (!key) {
        setStatus(ElevenLabsClientError::missingAPIKey().userMessage());
        return;
    }
    const QString text = m_prompt.trimmed();
    if (text.isEmpty())
        return;
    setGenerating(true);
    setStatus(QStringLiteral("Generating\u2026"));

    ElevenLabsAudioGeneration& client = ElevenLabsAudioGeneration::instance();
    const bool music = m_kind == GeneratedAudioKind::music;
    QFuture<QByteArray> request = music ? client.generateMusic(text, *key, kMusicLengthMs, true)
                                        : client.generateSoundEffect(text, *key, std::nullopt);
    const AssetLibraryCategory category = music ? AssetLibraryCategory::music : AssetLibraryCategory::sfx;
    const QString name = displayName(text);
    QPointer<GenerateAssetAudioSheetModel> self(this);
    AssetLibraryStore* store = &m_store;
    auto onCreated = m_onCreated;
    const auto fail = [self](const QString& message) {
        if (!self)
            return;
        self->setStatus(message);
        self->setGenerating(false);
    };
    request.then(store, [self, store, category, name, onCreated, fail](QFuture<QByteArray> done) {
        QByteArray bytes;
        try {
            bytes = done.result();
        } catch (const std::exception& error) {
            fail(speechServiceErrorText(error));
            return;
        }
        // A portal or proxy answering 200 with a page would otherwise become an asset that
        // does not play.
        if (!looksLikeMp3(bytes)) {
            fail(ElevenLabsClientError::emptyAudio().userMessage());
            return;
        }
        store->importGeneratedAudio(bytes, name, category, QStringLiteral("mp3"))
            .then(store, [self, onCreated, fail](QFuture<AssetLibraryItem> stored) {
                AssetLibraryItem item;
                try {
                    item = stored.result();
                } catch (const std::exception& error) {
                    fail(speechServiceErrorText(error));
                    return;
                }
                if (onCreated)
                    onCreated(item);
                if (!self)
                    return;
                if (self->m_dismiss)
                    self->m_dismiss();
                if (self)
                    self->setGenerating(false);
            });
    });
}

} // namespace velotrine

#include "moc_GenerateAssetAudioSheetModel.cpp"
