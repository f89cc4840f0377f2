#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace velotrine {

// Where the speech service key comes from. The settings store implements it and is installed
// at start; the placeholder (no key) stands in until then. Main thread.
class ElevenLabsKeySource {
public:
    virtual ~ElevenLabsKeySource() = default;
    // A key is stored and not blank, as the keychain's last read found it: answered from that
    // read, so a paint never waits on the keychain.
    virtual bool hasAPIKey() const = 0;
    // The typed key trimmed, or none when blank. Goes only to the client: never logged, shown
    // or written anywhere else.
    virtual std::optional<QString> resolvedAPIKey() const = 0;

    // The service's page where a user makes a key (https).
    static QUrl apiKeySignupURL();

    static ElevenLabsKeySource& instance();
    // Replaces the process-wide source (the settings store, tests); null restores the placeholder.
    static void install(std::unique_ptr<ElevenLabsKeySource> source);
};

// Sound effects and music from the speech service, as MP3 bytes. The client implements it;
// until it exists the installed placeholder fails every request with missingAPIKey.
//
// Contract every implementation keeps: a blank prompt fails with ElevenLabsClientError
// emptyText and a blank key with missingAPIKey, both after trimming and before any request;
// a duration is clamped to 0.5…30 s and a length to 3000…600000 ms when given and not sent
// when absent; an answer outside 200…299 fails with http(status, the service's message); a
// reply is read to at most kMaxReplyBytes and a longer one fails with decode. The futures
// carry the ElevenLabsClientError (or a transport error) and finish on the main thread.
class ElevenLabsAudioGeneration {
public:
    static constexpr qint64 kMaxReplyBytes = 64ll * 1024 * 1024;
    static constexpr double kMinDurationSeconds = 0.5;
    static constexpr double kMaxDurationSeconds = 30;
    static constexpr int kMinMusicLengthMs = 3000;
    static constexpr int kMaxMusicLengthMs = 600000;

    virtual ~ElevenLabsAudioGeneration() = default;
    virtual QFuture<QByteArray> generateSoundEffect(
        const QString& prompt, const QString& apiKey, std::optional<double> durationSeconds)
        = 0;
    virtual QFuture<QByteArray> generateMusic(
        const QString& prompt, const QString& apiKey, std::optional<int> lengthMs, bool instrumental)
        = 0;

    static ElevenLabsAudioGeneration& instance();
    // Replaces the process-wide client (the real client, tests); null restores the placeholder.
    static void install(std::unique_ptr<ElevenLabsAudioGeneration> generation);
};

} // namespace velotrine
