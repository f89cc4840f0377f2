#include "Features/Audio/InteractionSoundRenderer.h"
#include "Core/Utilities/AtomicFileWrite.h"

#include "Core/Utilities/EnumNames.h"
#include "Core/Utilities/Fnv1a.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Capture/KeyLabelFormatter.h"
#include "Platform/Media/AudioFileSampleSource.h"
#include "Platform/Media/CafAudioWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

namespace velotrine::InteractionSoundRenderer {

namespace {

constexpr double kLeadSeconds = 0.08;
constexpr double kTailSeconds = 0.15;
constexpr qint64 kChunkFrames = kSampleRate; // one second of stereo float: 384 KB

ClickSoundStyle effectiveClickStyle(const InteractionSoundSettings& settings)
{
    return settings.clicksEnabled ? settings.clickStyle : ClickSoundStyle::none;
}

TypingSoundStyle effectiveTypingStyle(const InteractionSoundSettings& settings)
{
    return settings.typingEnabled ? settings.typingStyle : TypingSoundStyle::none;
}

std::optional<InteractionSoundAsset> clickAsset(ClickSoundStyle style)
{
    switch (style) {
    case ClickSoundStyle::cursor:
        return InteractionSoundAsset::cursorClick;
    case ClickSoundStyle::soft:
        return InteractionSoundAsset::cursorSoft;
    case ClickSoundStyle::cinematic:
        return InteractionSoundAsset::cinematicCursor;
    case ClickSoundStyle::mobile:
        return InteractionSoundAsset::mobileTap;
    case ClickSoundStyle::none:
        break;
    }
    return std::nullopt;
}

std::optional<InteractionSoundAsset> typingAsset(TypingSoundStyle style)
{
    switch (style) {
    case TypingSoundStyle::normal:
        return InteractionSoundAsset::normalTyping;
    case TypingSoundStyle::mechanical:
        return InteractionSoundAsset::mechanicalTyping;
    case TypingSoundStyle::mobile:
        return InteractionSoundAsset::smartphoneType;
    case TypingSoundStyle::none:
        break;
    }
    return std::nullopt;
}

[[noreturn]] void failFile(const QString& message) { throw VelotrineError::exportFailed(message); }

// One lock per canonical package path, shared by every caller in the process.
std::shared_ptr<std::mutex> packageLock(const QString& packageURL)
{
    static std::mutex guard;
    static QHash<QString, std::weak_ptr<std::mutex>> locks; // guarded by guard
    const QFileInfo info(packageURL);
    QString key = info.canonicalFilePath();
    if (key.isEmpty())
        key = QDir::cleanPath(info.absoluteFilePath());
    const std::lock_guard lock(guard);
    if (auto existing = locks.value(key).lock())
        return existing;
    auto made = std::make_shared<std::mutex>();
    locks.insert(key, made);
    return made;
}

struct MixItem {
    qint64 first = 0;
    qint64 end = 0; // exclusive, within the buffer
    const InteractionSoundBank::Buffer* sample = nullptr;
    float gain = 1;
    float spread = 0;
};

} // namespace

double soundtrackSeconds(double timelineSeconds, double screenLaneSeconds)
{
    return std::max(timelineSeconds, screenLaneSeconds);
}

std::int64_t screenClipHash(const QList<TimelineClip>& screenClips)
{
    QByteArray text;
    for (qsizetype i = 0; i < screenClips.size(); ++i) {
        const TimelineClip& clip = screenClips[i];
        if (i > 0)
            text += '.';
        const double values[] = { clip.start.seconds, clip.duration.seconds, clip.speed, clip.sourceIn.seconds };
        for (int v = 0; v < 4; ++v) {
            if (v > 0)
                text += '-';
            text += QByteArray::number(qulonglong(std::bit_cast<std::uint64_t>(values[v])));
        }
    }
    return std::bit_cast<std::int64_t>(fnv1a64(text));
}

std::int64_t scheduleDigest(const std::vector<ScheduledSound>& sounds)
{
    std::uint64_t hash = kFnv1aOffsetBasis;
    for (const ScheduledSound& sound : sounds) {
        hash = fnv1aMixDouble(hash, sound.time);
        hash = fnv1aMixWord(hash, std::uint64_t(sound.mix));
    }
    return std::bit_cast<std::int64_t>(hash);
}

QString fingerprint(double durationSeconds, const InteractionTrack& track, const InteractionSoundSettings& settings,
    const QList<TimelineClip>& screenClips, const InteractionSoundTimeMapping& mapping)
{
    const auto tenths = qint64(std::round(durationSeconds * 10)); // std::round: half away from zero
    return QStringLiteral("c") + enumName(effectiveClickStyle(settings)) + QStringLiteral("-t")
        + enumName(effectiveTypingStyle(settings)) + QStringLiteral("-u5-d") + QString::number(tenths) + u'-'
        + QString::number(screenClipHash(screenClips)) + u'-'
        + QString::number(scheduleDigest(schedule(track, settings, screenClips, mapping)));
}

std::vector<ScheduledSound> schedule(const InteractionTrack& track, const InteractionSoundSettings& settings,
    const QList<TimelineClip>& screenClips, const InteractionSoundTimeMapping& mapping)
{
    const bool clicks = effectiveClickStyle(settings) != ClickSoundStyle::none;
    const bool typing = effectiveTypingStyle(settings) != TypingSoundStyle::none;
    std::vector<ScheduledSound> sounds;
    if (!clicks && !typing)
        return sounds;
    for (const InteractionEvent& event : track.events) {
        MixKind mix;
        if (event.kind == InteractionEventKind::click && clicks)
            mix = MixKind::click;
        else if (event.kind == InteractionEventKind::doubleClick && clicks)
            mix = MixKind::doubleClick;
        else if (event.kind == InteractionEventKind::keyActivity && typing
            && !KeyLabelFormatter::isClipboardShortcut(event.keyLabel))
            mix = MixKind::typing;
        else
            continue;
        double time = event.time.seconds;
        if (!screenClips.isEmpty() && mapping.timelineTime) {
            const std::optional<double> mapped = mapping.timelineTime(time, screenClips);
            if (!mapped)
                continue;
            time = *mapped;
        }
        sounds.push_back({ std::max(0.0, time - kLeadSeconds), mix });
    }
    return sounds;
}

std::vector<ScheduledSound> snapClicks(const std::vector<ScheduledSound>& sounds,
    const std::optional<AudioEnergyEnvelope>& envelope, const QList<TimelineClip>& screenClips,
    const InteractionSoundTimeMapping& mapping)
{
    if (!envelope || envelope->energies.empty())
        return sounds;
    std::vector<ScheduledSound> snapped = sounds;
    std::vector<double> used;
    for (ScheduledSound& sound : snapped) {
        if (sound.mix == MixKind::typing)
            continue;
        double source = sound.time;
        if (!screenClips.isEmpty() && mapping.sourceTime) {
            if (const std::optional<double> mapped = mapping.sourceTime(sound.time, screenClips))
                source = *mapped;
        }
        const std::optional<double> transient = envelope->nearestTransient(source, 0.06);
        if (!transient)
            continue;
        if (std::any_of(used.begin(), used.end(), [&](double other) { return std::abs(*transient - other) < 0.02; }))
            continue;
        used.push_back(*transient);
        sound.time = std::max(0.0, sound.time + (*transient - source));
    }
    return snapped;
}

std::vector<ScheduledSound> snapClicks(const std::vector<ScheduledSound>& sounds, const QString& packageURL,
    const QList<TimelineClip>& screenClips, const InteractionSoundTimeMapping& mapping)
{
    if (packageURL.isEmpty())
        return sounds;
    const bool anyClick
        = std::any_of(sounds.begin(), sounds.end(), [](const ScheduledSound& s) { return s.mix != MixKind::typing; });
    // Without clicks nothing would move, so the recording is not read.
    if (!anyClick)
        return sounds;
    return snapClicks(sounds, systemAudioEnvelope(packageURL), screenClips, mapping);
}

std::optional<AudioEnergyEnvelope> systemAudioEnvelope(const QString& packageURL)
{
    for (const char* candidate : { "Audio/system.m4a", "Media/screen.mov", "screen.mov" }) {
        // A fixed name is outside input too: a link out of the package counts as missing.
        const std::optional<QString> path = resolvePackagePath(packageURL, QString::fromLatin1(candidate));
        if (!path || !QFileInfo(*path).isFile())
            continue;
        try {
            AudioEnergyEnvelope envelope = AudioEnergyEnvelope::load(*path, 0.01, openAudioSampleSource);
            if (!envelope.energies.empty())
                return envelope;
        } catch (const VelotrineError&) {
            // An unreadable candidate only moves on to the next one.
        }
    }
    return std::nullopt;
}

void removeLegacyTaggedClickFiles(const QString& packageURL, const QList<MediaReference>& media)
{
    const QDir dir(QDir(packageURL).filePath(QStringLiteral("Audio")));
    if (!dir.exists())
        return;
    QSet<QString> named;
    for (const MediaReference& entry : media)
        named.insert(QDir::cleanPath(entry.relativePath));
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (!name.startsWith(QLatin1String("clicks-")) || !name.endsWith(QLatin1String(".caf")))
            continue;
        // QFile::remove takes a link away as a link.
        if (!named.contains(QStringLiteral("Audio/") + name))
            QFile::remove(entry.filePath());
    }
}

void mixChunks(const std::vector<ScheduledSound>& sounds, const std::optional<InteractionSoundBank::Buffer>& click,
    const std::vector<InteractionSoundBank::Buffer>& slices, qint64 frameCount, qint64 chunkFrames,
    const std::function<void(const float* interleaved, qint64 frames)>& sink)
{
    // Items stay in schedule order: every frame receives its additions in that order, and
    // clamping after each addition makes the order matter, so chunking cannot change a value.
    std::vector<MixItem> items;
    items.reserve(sounds.size());
    std::size_t rotation = 0;
    for (const ScheduledSound& sound : sounds) {
        const auto first = qint64(sound.time * kSampleRate);
        if (first >= frameCount || first < 0)
            continue;
        MixItem item;
        item.first = first;
        if (sound.mix == MixKind::typing) {
            if (slices.empty())
                continue;
            item.sample = &slices[rotation % slices.size()];
            ++rotation;
            item.gain = 1.0f;
            item.spread = 0.04f;
        } else {
            if (!click)
                continue;
            item.sample = &*click;
            item.gain = sound.mix == MixKind::doubleClick ? 1.12f : 1.0f;
            item.spread = 0.08f;
        }
        item.end = std::min(frameCount, first + qint64(item.sample->size()));
        items.push_back(item);
    }
    std::vector<std::size_t> byStart(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        byStart[i] = i;
    std::stable_sort(
        byStart.begin(), byStart.end(), [&](std::size_t a, std::size_t b) { return items[a].first < items[b].first; });

    chunkFrames = std::max<qint64>(1, chunkFrames);
    std::vector<float> buffer(std::size_t(std::min(chunkFrames, frameCount) * 2));
    std::vector<std::size_t> active; // item indices, ascending = schedule order
    std::size_t nextStart = 0;
    for (qint64 chunkStart = 0; chunkStart < frameCount; chunkStart += chunkFrames) {
        const qint64 chunkEnd = std::min(frameCount, chunkStart + chunkFrames);
        std::erase_if(active, [&](std::size_t i) { return items[i].end <= chunkStart; });
        while (nextStart < byStart.size() && items[byStart[nextStart]].first < chunkEnd) {
            const std::size_t index = byStart[nextStart++];
            active.insert(std::upper_bound(active.begin(), active.end(), index), index);
        }
        const qint64 frames = chunkEnd - chunkStart;
        std::fill(buffer.begin(), buffer.begin() + frames * 2, 0.0f);
        for (const std::size_t index : active) {
            const MixItem& item = items[index];
            const qint64 from = std::max(item.first, chunkStart);
            const qint64 to = std::min(item.end, chunkEnd);
            const float leftGain = 1.0f - item.spread;
            const float rightGain = 1.0f + item.spread;
            const float* sample = item.sample->data() + (from - item.first);
            float* out = buffer.data() + (from - chunkStart) * 2;
            for (qint64 f = from; f < to; ++f, ++sample, out += 2) {
                const float v = item.gain * *sample;
                out[0] = std::clamp(out[0] + leftGain * v, -1.0f, 1.0f);
                out[1] = std::clamp(out[1] + rightGain * v, -1.0f, 1.0f);
            }
        }
        sink(buffer.data(), frames);
    }
}

bool writeSoundtrack(const QString& path, double durationSeconds, const InteractionTrack& track,
    const InteractionSoundSettings& settings, const QList<TimelineClip>& screenClips, const QString& packageURL,
    const InteractionSoundTimeMapping& mapping, InteractionSoundBank& bank)
{
    const std::vector<ScheduledSound> sounds
        = snapClicks(schedule(track, settings, screenClips, mapping), packageURL, screenClips, mapping);
    if (sounds.empty() || !(durationSeconds > 0.05) || !std::isfinite(durationSeconds))
        return false;

    std::optional<InteractionSoundBank::Buffer> click;
    if (const auto asset = clickAsset(effectiveClickStyle(settings)))
        click = bank.oneShot(*asset, kSampleRate);
    std::vector<InteractionSoundBank::Buffer> slices;
    if (const auto asset = typingAsset(effectiveTypingStyle(settings)))
        slices = bank.keySlices(*asset, kSampleRate);
    const bool clickSounds = click
        && std::any_of(sounds.begin(), sounds.end(), [](const ScheduledSound& s) { return s.mix != MixKind::typing; });
    const bool typingSounds = !slices.empty()
        && std::any_of(sounds.begin(), sounds.end(), [](const ScheduledSound& s) { return s.mix == MixKind::typing; });
    if (!clickSounds && !typingSounds)
        return false;

    const double frames = std::max(1.0, std::trunc((durationSeconds + kTailSeconds) * kSampleRate));
    if (frames > double(std::numeric_limits<std::uint32_t>::max()))
        failFile(QStringLiteral("The timeline is too long for its click soundtrack"));

    CafAudioWriter writer(path);
    mixChunks(sounds, click, slices, qint64(frames), kChunkFrames,
        [&](const float* interleaved, qint64 count) { writer.write(interleaved, count); });
    writer.finish();
    return true;
}

std::optional<QString> ensureClickFile(const QString& packageURL, double durationSeconds, const InteractionTrack& track,
    const InteractionSoundSettings& settings, const QList<TimelineClip>& screenClips,
    const QList<MediaReference>& media, const InteractionSoundTimeMapping& mapping, InteractionSoundBank& bank)
{
    const std::shared_ptr<std::mutex> lock = packageLock(packageURL);
    const std::lock_guard held(*lock);

    const QString audioFolder = QDir(packageURL).filePath(QStringLiteral("Audio"));
    if (!QDir().mkpath(audioFolder))
        failFile(QStringLiteral("Cannot create the folder ") + audioFolder);
    // An Audio folder that leads out of the package gets no soundtrack written into it.
    if (!resolvePackagePath(packageURL, u"Audio"))
        return std::nullopt;
    removeLegacyTaggedClickFiles(packageURL, media);

    const QString text = fingerprint(durationSeconds, track, settings, screenClips, mapping);
    const QString soundtrackPath = QDir(audioFolder).filePath(QStringLiteral("clicks.caf"));
    const QString fingerprintPath = QDir(audioFolder).filePath(QStringLiteral("clicks.fingerprint"));
    // Links out of the package are never read: the soundtrack is made again, and its rename
    // replaces the link itself.
    const bool storedInside = resolvePackagePath(packageURL, u"Audio/clicks.caf").has_value()
        && resolvePackagePath(packageURL, u"Audio/clicks.fingerprint").has_value();
    if (storedInside && QFileInfo(soundtrackPath).isFile()) {
        QFile stored(fingerprintPath);
        if (stored.open(QIODevice::ReadOnly) && QString::fromUtf8(stored.readAll()) == text)
            return soundtrackPath;
    }

    // The fingerprint goes first, so a failure below never leaves it vouching for a file
    // it does not describe.
    if (QFileInfo::exists(fingerprintPath) && !QFile::remove(fingerprintPath))
        failFile(QStringLiteral("Cannot remove ") + fingerprintPath);
    if (!writeSoundtrack(soundtrackPath, durationSeconds, track, settings, screenClips, packageURL, mapping, bank))
        return std::nullopt;

    const QByteArray bytes = text.toUtf8();
    if (const std::error_code error
        = writeFileAtomicallyReportingError(fingerprintPath, bytes.constData(), bytes.size())) {
        if (isDiskFullError(error))
            throw VelotrineError::diskFull();
        failFile(fileWriteFailureText(fingerprintPath, error));
    }
    return soundtrackPath;
}

} // namespace velotrine::InteractionSoundRenderer
