#include "AI/Providers/ElevenLabsServices.h"

#include "AI/Providers/ElevenLabsClientError.h"

namespace velotrine {

namespace {

class PlaceholderKeySource final : public ElevenLabsKeySource {
public:
    bool hasAPIKey() const override { return false; }
    std::optional<QString> resolvedAPIKey() const override { return std::nullopt; }
};

class PlaceholderAudioGeneration final : public ElevenLabsAudioGeneration {
public:
    QFuture<QByteArray> generateSoundEffect(const QString&, const QString&, std::optional<double>) override
    {
        return refused();
    }
    QFuture<QByteArray> generateMusic(const QString&, const QString&, std::optional<int>, bool) override
    {
        return refused();
    }

private:
    static QFuture<QByteArray> refused()
    {
        return QtFuture::makeExceptionalFuture<QByteArray>(
            std::make_exception_ptr(ElevenLabsClientError::missingAPIKey()));
    }
};

std::unique_ptr<ElevenLabsKeySource>& installedKeySource()
{
    static std::unique_ptr<ElevenLabsKeySource> source = std::make_unique<PlaceholderKeySource>();
    return source;
}

std::unique_ptr<ElevenLabsAudioGeneration>& installedGeneration()
{
    static std::unique_ptr<ElevenLabsAudioGeneration> generation = std::make_unique<PlaceholderAudioGeneration>();
    return generation;
}

} // namespace

QUrl ElevenLabsKeySource::apiKeySignupURL()
{
    return QUrl(QStringLiteral("https://elevenlabs.io/app/settings/api-keys"));
}

ElevenLabsKeySource& ElevenLabsKeySource::instance() { return *installedKeySource(); }

void ElevenLabsKeySource::install(std::unique_ptr<ElevenLabsKeySource> source)
{
    installedKeySource() = source ? std::move(source) : std::make_unique<PlaceholderKeySource>();
}

ElevenLabsAudioGeneration& ElevenLabsAudioGeneration::instance() { return *installedGeneration(); }

void ElevenLabsAudioGeneration::install(std::unique_ptr<ElevenLabsAudioGeneration> generation)
{
    installedGeneration() = generation ? std::move(generation) : std::make_unique<PlaceholderAudioGeneration>();
}

} // namespace velotrine
