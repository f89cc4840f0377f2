#include "Features/Timeline/WaveformCache.h"

#include "Core/Utilities/ConcurrentRun.h"
#include "Features/Timeline/TimelineLogging.h"
#include "Platform/Media/AudioFileSampleSource.h"
#include "Platform/Media/BackgroundDecodePriority.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velotrine {

namespace {

constexpr double kMinimumWaveformDuration = 0.001;

double atLeastMinimum(double duration)
{
    return std::isnan(duration) ? kMinimumWaveformDuration : std::max(duration, kMinimumWaveformDuration);
}

} // namespace

WaveformCache::WaveformCache(QObject* parent)
    : WaveformCache(&openAudioSampleSource, parent)
{
}

WaveformCache::WaveformCache(AudioSampleSourceOpener open, QObject* parent)
    : WaveformCache(Services {}, parent)
{
    m_generator = std::make_unique<WaveformGenerator>(std::move(open), &lowerBackgroundDecodePriority);
    m_services.loadFromDisk = &ProjectTimelineCacheStore::loadWaveform;
    m_services.saveToDisk = &ProjectTimelineCacheStore::saveWaveform;
    m_services.generate
        = [generator = m_generator.get()](const QString& path, int bins) { return generator->generate(path, bins); };
}

WaveformCache::WaveformCache(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    m_workers.setMaxThreadCount(2);
    m_workers.setObjectName(QStringLiteral("waveforms"));
}

WaveformCache::~WaveformCache() { m_workers.waitForDone(); }

void WaveformCache::ensureMediaWaveform(const QString& key, const QString& mediaPath, const QString& package, int bins)
{
    if (m_waveforms.contains(key) || m_inflight.contains(key))
        return;
    m_inflight.insert(key);
    m_pending.push_back({ key, mediaPath, package, bins, m_loadEpoch });
    pumpQueue();
}

void WaveformCache::removeAll()
{
    m_waveforms.clear();
    m_inflight.clear();
    m_pending.clear();
    ++m_loadEpoch;
    ++m_generation;
    emit changed();
}

void WaveformCache::storeOwnWaveform(const QString& key, CachedWaveform waveform)
{
    m_waveforms.insert(key, std::move(waveform));
}

const WaveformCache::CachedWaveform* WaveformCache::waveform(const QString& key) const
{
    const auto found = m_waveforms.constFind(key);
    return found == m_waveforms.constEnd() ? nullptr : &found.value();
}

void WaveformCache::pumpQueue()
{
    while (m_activeLoads < kMaxConcurrentLoads && !m_pending.empty()) {
        Request request = std::move(m_pending.front());
        m_pending.pop_front();
        ++m_activeLoads;
        load(request);
    }
}

void WaveformCache::load(const Request& request)
{
    if (request.epoch != m_loadEpoch || request.package.isEmpty() || !m_services.loadFromDisk) {
        // Queued requests of an old epoch were dropped by removeAll(); this only guards.
        if (request.epoch != m_loadEpoch)
            return finish(request);
        return generate(request);
    }
    QtConcurrent::run(&m_workers,
        atBackgroundPriority([load = m_services.loadFromDisk, package = request.package, key = request.key] {
            return load(package, key);
        }))
        .then(this, [this, request](QFuture<std::optional<ProjectTimelineCacheStore::WaveformArtifact>> read) {
            std::optional<ProjectTimelineCacheStore::WaveformArtifact> artifact;
            try {
                read.waitForFinished();
                if (read.resultCount() > 0)
                    artifact = read.result();
            } catch (...) {
                // An unreadable entry is a miss.
            }
            if (!artifact)
                return generate(request);
            store(request, { std::move(artifact->samples), atLeastMinimum(artifact->duration) });
            finish(request);
        });
}

void WaveformCache::generate(const Request& request)
{
    if (request.epoch != m_loadEpoch)
        return finish(request);
    m_services.generate(request.mediaPath, request.bins)
        .then(this, [this, request](QFuture<WaveformGenerator::Waveform> result) {
            CachedWaveform waveform;
            bool computed = false;
            try {
                result.waitForFinished();
                if (result.resultCount() == 0)
                    throw std::runtime_error("no waveform");
                WaveformGenerator::Waveform levels = result.result();
                waveform = { displayNormalize(levels.samples), atLeastMinimum(levels.duration) };
                computed = true;
            } catch (...) {
                // A file that cannot be analysed shows no waveform.
            }
            if (computed && request.epoch == m_loadEpoch && !request.package.isEmpty() && m_services.saveToDisk) {
                runKeepingErrors(&m_workers,
                    atBackgroundPriority(
                        [save = m_services.saveToDisk,
                            artifact
                            = ProjectTimelineCacheStore::WaveformArtifact { waveform.samples, waveform.duration },
                            package = request.package, key = request.key] { save(artifact, package, key); }))
                    .then([key = request.key](QFuture<void> saved) {
                        try {
                            saved.waitForFinished();
                        } catch (const std::exception& error) {
                            // The waveform stays in memory; the disk cache misses it next time.
                            qCWarning(lcTimeline).noquote() << "Waveform" << key << "not cached:" << error.what();
                        }
                    });
            }
            store(request, std::move(waveform));
            finish(request);
        });
}

void WaveformCache::store(const Request& request, CachedWaveform waveform)
{
    if (request.epoch != m_loadEpoch)
        return;
    m_waveforms.insert(request.key, std::move(waveform));
    ++m_generation;
    emit changed();
}

void WaveformCache::finish(const Request& request)
{
    // A stale load leaves the key alone: it may have been asked for again since.
    if (request.epoch == m_loadEpoch)
        m_inflight.remove(request.key);
    --m_activeLoads;
    pumpQueue();
}

std::vector<float> WaveformCache::displayNormalize(const std::vector<float>& levels)
{
    if (levels.empty())
        return levels;
    const float peak = *std::max_element(levels.begin(), levels.end());
    if (!(peak > 0.0001f))
        return {};
    std::vector<float> result;
    result.reserve(levels.size());
    for (float level : levels)
        result.push_back(float(std::pow(double(std::min(level / peak, 1.0f)), 0.85)));
    return result;
}

std::vector<float> WaveformCache::slice(const CachedWaveform& waveform, double sourceIn, double sourceDuration)
{
    const auto& levels = waveform.samples;
    const qsizetype n = qsizetype(levels.size());
    if (n == 0)
        return {};
    const double duration = std::max(waveform.duration, kMinimumWaveformDuration);
    double start = sourceIn / duration;
    start = std::isnan(start) ? 0.0 : std::clamp(start, 0.0, 1.0);
    double length = sourceDuration / duration;
    length = std::isnan(length) ? 0.0001 : std::max(length, 0.0001);
    length = std::min(length, 1.0 - start);
    const qsizetype first = qsizetype(std::floor(double(n - 1) * start));
    qsizetype end = qsizetype(std::ceil(double(n) * (start + length)));
    end = std::min(std::max(end, first + 1), n);
    if (end - first == n)
        return levels;
    return std::vector<float>(levels.begin() + first, levels.begin() + end);
}

} // namespace velotrine

#include "moc_WaveformCache.cpp"
