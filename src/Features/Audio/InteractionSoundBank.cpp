#include "Features/Audio/InteractionSoundBank.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/AudioFileReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr int kReaderRate = AudioFileReader::kSampleRate;

float peakOf(const InteractionSoundBank::Buffer& buffer)
{
    float peak = 0;
    for (const float value : buffer)
        peak = std::max(peak, std::abs(value));
    return peak;
}

qsizetype framesOf(double seconds, int sampleRate) { return qsizetype(seconds * sampleRate); }

QString cacheKey(InteractionSoundAsset asset, int sampleRate, const char* tail)
{
    return interactionSoundResourceName(asset) + u'@' + QString::number(sampleRate) + QLatin1String(tail);
}

} // namespace

InteractionSoundBank::InteractionSoundBank(QString soundsFolder)
    : m_soundsFolder(std::move(soundsFolder))
{
}

InteractionSoundBank& InteractionSoundBank::shared()
{
    static InteractionSoundBank bank(defaultSoundsFolder());
    return bank;
}

QString InteractionSoundBank::defaultSoundsFolder()
{
    const QString installed
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/velotrine/Sounds"));
    if (QFileInfo::exists(QDir(installed).filePath(QStringLiteral("cursor_click.wav"))))
        return QDir::cleanPath(installed);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Velotrine/Sounds"));
}

std::optional<InteractionSoundBank::Buffer> InteractionSoundBank::oneShot(InteractionSoundAsset asset, int sampleRate)
{
    const QString key = cacheKey(asset, sampleRate, "-oneshot-v3");
    {
        const std::lock_guard lock(m_lock);
        if (const auto found = m_oneShotCache.constFind(key); found != m_oneShotCache.cend())
            return *found;
    }
    const std::optional<Buffer> decoded = loadMono(asset, sampleRate);
    if (!decoded)
        return std::nullopt;
    const std::optional<Buffer> trimmed = trimToTransient(*decoded, sampleRate, 0.001, 0.28, 0.45);
    std::optional<Buffer> aligned = peakAlign(trimmed, sampleRate, 0.001);
    if (!aligned)
        aligned = trimmed;
    const std::lock_guard lock(m_lock);
    if (aligned)
        m_oneShotCache.insert(key, *aligned);
    else
        m_oneShotCache.remove(key);
    return aligned;
}

std::vector<InteractionSoundBank::Buffer> InteractionSoundBank::keySlices(InteractionSoundAsset asset, int sampleRate)
{
    const QString key = cacheKey(asset, sampleRate, "-keys");
    {
        const std::lock_guard lock(m_lock);
        if (const auto found = m_sliceCache.constFind(key); found != m_sliceCache.cend() && !found->empty())
            return *found;
    }
    const std::optional<Buffer> decoded = loadMono(asset, sampleRate);
    if (!decoded)
        return {};
    std::vector<Buffer> slices = extractKeySlices(*decoded, sampleRate);
    if (slices.empty()) {
        if (auto whole = trimToTransient(*decoded, sampleRate, 0.004, 0.09, 0.12))
            slices.push_back(std::move(*whole));
    }
    const std::lock_guard lock(m_lock);
    m_sliceCache.insert(key, slices);
    return slices;
}

std::optional<InteractionSoundBank::Buffer> InteractionSoundBank::loadMono(InteractionSoundAsset asset, int sampleRate)
{
    const QString path = QDir(m_soundsFolder).filePath(interactionSoundResourceName(asset) + QStringLiteral(".wav"));
    if (!QFileInfo::exists(path)) {
        if (!QDir().mkpath(m_soundsFolder)
            || !writeMonoWav(path, synthesiseInteractionSound(asset, kReaderRate), kReaderRate))
            return std::nullopt;
    }
    return readMonoPCM(path, sampleRate);
}

std::optional<InteractionSoundBank::Buffer> InteractionSoundBank::readMonoPCM(const QString& path, int sampleRate)
{
    if (sampleRate != kReaderRate)
        return std::nullopt;
    try {
        AudioFileReader reader(path, AudioReaderChannels::mono);
        Buffer samples;
        std::vector<float> chunk(4096);
        while (const qsizetype read = reader.read(chunk.data(), qsizetype(chunk.size())))
            samples.insert(samples.end(), chunk.begin(), chunk.begin() + read);
        if (samples.empty())
            return std::nullopt;
        return samples;
    } catch (const VelotrineError&) {
        return std::nullopt;
    }
}

std::optional<InteractionSoundBank::Buffer> InteractionSoundBank::trimToTransient(
    const Buffer& buffer, int sampleRate, double preRoll, double postRoll, double maxDuration)
{
    const auto count = qsizetype(buffer.size());
    const float peak = peakOf(buffer);
    if (count <= 8 || peak <= 0.001f)
        return buffer;
    qsizetype onset = count;
    for (qsizetype i = 0; i < count; ++i) {
        if (std::abs(buffer[size_t(i)]) >= 0.12f * peak) {
            onset = i;
            break;
        }
    }
    const qsizetype start = std::max<qsizetype>(0, onset - framesOf(preRoll, sampleRate));
    qsizetype end = std::min(count, start + framesOf(postRoll, sampleRate));
    const qsizetype longest = framesOf(maxDuration, sampleRate);
    for (qsizetype i = end; i < count && i - start < longest; ++i) {
        if (std::abs(buffer[size_t(i)]) > 0.04f * peak)
            end = i + 1;
    }
    end = std::min(count, std::max(end, start + framesOf(0.04, sampleRate)));
    return copySlice(buffer, start, end - start);
}

std::optional<InteractionSoundBank::Buffer> InteractionSoundBank::peakAlign(
    const std::optional<Buffer>& buffer, int sampleRate, double preRoll)
{
    if (!buffer)
        return std::nullopt;
    if (buffer->size() <= 8)
        return buffer;
    const auto loudest
        = std::max_element(buffer->begin(), buffer->end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
    if (std::abs(*loudest) <= 0.001f)
        return buffer;
    const qsizetype start = qsizetype(loudest - buffer->begin()) - framesOf(preRoll, sampleRate);
    if (start <= 0)
        return buffer;
    if (auto copied = copySlice(*buffer, start, qsizetype(buffer->size()) - start))
        return copied;
    return buffer;
}

std::vector<InteractionSoundBank::Buffer> InteractionSoundBank::extractKeySlices(const Buffer& buffer, int sampleRate)
{
    const auto count = qsizetype(buffer.size());
    const float peak = peakOf(buffer);
    if (count <= 32 || peak <= 0.001f)
        return {};
    const float threshold = 0.22f * peak;
    const qsizetype spacing = std::max<qsizetype>(1, framesOf(0.07, sampleRate));
    std::vector<qsizetype> onsets;
    for (qsizetype i = 0; i < count;) {
        if (std::abs(buffer[size_t(i)]) >= threshold) {
            onsets.push_back(i);
            i += spacing;
        } else {
            ++i;
        }
    }
    std::vector<Buffer> slices;
    for (const qsizetype onset : onsets) {
        const qsizetype start = std::max<qsizetype>(0, onset - framesOf(0.001, sampleRate));
        const qsizetype length = std::min(count - start, framesOf(0.001 + 0.085, sampleRate));
        if (length <= 0)
            continue;
        if (auto slice = copySlice(buffer, start, length))
            slices.push_back(std::move(*slice));
    }
    return slices;
}

std::optional<InteractionSoundBank::Buffer> InteractionSoundBank::copySlice(
    const Buffer& buffer, qsizetype start, qsizetype count)
{
    if (count <= 0 || start < 0 || start + count > qsizetype(buffer.size()))
        return std::nullopt;
    return Buffer(buffer.begin() + start, buffer.begin() + start + count);
}

} // namespace velotrine
