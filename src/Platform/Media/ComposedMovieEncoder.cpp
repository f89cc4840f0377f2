#include "Platform/Media/ComposedMovieEncoder.h"

#include "Core/Export/ExportPixelSize.h"
#include "Platform/Media/CompositionAudioReader.h"
#include "Platform/Media/CompositionVideoReader.h"
#include "Platform/Media/ExportVideoSettings.h"
#include "Platform/Media/MediaFailure.h"
#include "Platform/Media/MovieWriter.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace velotrine::ComposedMovieEncoder {

namespace {

using Clock = std::chrono::steady_clock;

struct RenderResult {
    QImage image;
    std::exception_ptr error;
    double seconds = 0;
};

struct InFlight {
    std::int64_t index = 0;
    double outputSeconds = 0;
    QFuture<RenderResult> result;
};

// Reports the encode's fraction as the export shows it: a change of 0.005 or more, every
// 0.05 s, and the last steps.
class ProgressThrottle {
public:
    explicit ProgressThrottle(const std::function<void(double)>& sink)
        : m_sink(sink)
    {
    }

    void report(double fraction)
    {
        if (!m_sink)
            return;
        fraction = std::clamp(fraction, 0.0, 1.0);
        const auto now = Clock::now();
        if (fraction >= 0.999 || fraction - m_last >= 0.005 || now - m_lastTime >= std::chrono::milliseconds(50)) {
            m_last = fraction;
            m_lastTime = now;
            m_sink(fraction);
        }
    }

    void force(double fraction)
    {
        if (m_sink)
            m_sink(fraction);
        m_last = fraction;
        m_lastTime = Clock::now();
    }

private:
    const std::function<void(double)>& m_sink;
    double m_last = -1;
    Clock::time_point m_lastTime = Clock::now();
};

QString codecName(ExportSettings::Codec codec) { return enumName(codec); }

bool isEncoderFailure(const VelotrineError& error)
{
    return error.payload().contains(QStringLiteral("encoder"), Qt::CaseInsensitive);
}

MovieWriterSettings writerSettings(const ComposedMovieJob& job, const ExportSettings& settings, bool withAudio)
{
    MovieWriterSettings writer
        = ExportEncoder::movieWriterSettings(settings, job.size.width(), job.size.height(), withAudio);
    if (job.bitRate > 0)
        writer.video->bitRate = job.bitRate;
    writer.fastStart = writer.fastStart || job.fastStart;
    return writer;
}

// Opens the writer with the settings, else with the H.264 web fallback.
std::unique_ptr<MovieWriter> openWriter(const ComposedMovieJob& job, bool withAudio)
{
    try {
        return std::make_unique<MovieWriter>(job.destination, writerSettings(job, job.settings, withAudio));
    } catch (const VelotrineError& error) {
        if (!isEncoderFailure(error))
            throw;
    }
    try {
        return std::make_unique<MovieWriter>(
            job.destination, writerSettings(job, ExportEncoder::fallbackSettings(job.settings), withAudio));
    } catch (const VelotrineError& error) {
        if (!isEncoderFailure(error))
            throw;
    }
    throw VelotrineError::exportFailed(QStringLiteral("This computer cannot encode ") + codecName(job.settings.codec)
        + QStringLiteral(" at ") + QString::number(job.size.width()) + QChar(0x00D7)
        + QString::number(job.size.height()));
}

// Decodes the source pictures of the output frames in order on a thread of its own, a few
// frames ahead of the loop, so decoding overlaps drawing and encoding. The reader is made,
// used and destroyed on that one thread: a decoder must never be used from two threads at
// once (a future's result() may run a queued task on the waiting thread, so a pool is no
// guarantee of that).
class SourceReadAhead {
public:
    SourceReadAhead(const ComposedMovieJob& job, double offsetSeconds, int rate, std::int64_t frames, QSize size)
    {
        m_thread = std::jthread([this, &job, offsetSeconds, rate, frames, size](std::stop_token stop) {
            CompositionVideoReader reader(job.composition, job.sourceMaximumSize);
            for (std::int64_t index = 0; index < frames && !stop.stop_requested(); ++index) {
                Item item;
                try {
                    item.request.frameIndex = index;
                    item.request.compositionSeconds = offsetSeconds + double(index) / rate;
                    item.request.renderSize = size;
                    item.request.sourceFrames = reader.framesAt(item.request.compositionSeconds);
                    // A source that fails part-way would silently lose its pictures from there.
                    reader.throwIfFailed();
                } catch (...) {
                    item.error = std::current_exception();
                }
                std::unique_lock lock(m_mutex);
                m_space.wait(lock, stop, [this] { return m_items.size() < kAhead; });
                if (stop.stop_requested())
                    break;
                m_items.push_back(std::move(item));
                m_ready.notify_one();
                if (m_items.back().error)
                    break;
            }
            std::lock_guard lock(m_mutex);
            m_seeks = reader.seekCount();
        });
    }

    // The next frame's request, in order; rethrows the reader's error.
    CompositionFrameRequest next()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_items.empty(); });
        Item item = std::move(m_items.front());
        m_items.pop_front();
        m_space.notify_one();
        if (item.error)
            std::rethrow_exception(item.error);
        return std::move(item.request);
    }

    // Ends the thread (at once when frames are still to come) and gives the reader's seeks.
    int finish()
    {
        m_thread.request_stop();
        if (m_thread.joinable())
            m_thread.join();
        return m_seeks;
    }

    ~SourceReadAhead() { finish(); }

private:
    static constexpr std::size_t kAhead = 4;
    struct Item {
        CompositionFrameRequest request;
        std::exception_ptr error;
    };
    std::mutex m_mutex;
    std::condition_variable_any m_ready;
    std::condition_variable_any m_space;
    std::deque<Item> m_items; // guarded by m_mutex
    int m_seeks = 0; // guarded by m_mutex
    std::jthread m_thread;
};

void throwIfStopped(const std::stop_token& stop)
{
    if (stop.stop_requested())
        throw VelotrineError::cancelled();
}

} // namespace

std::int64_t frameCount(double spanSeconds, int frameRate)
{
    const double product = spanSeconds * double(std::max(frameRate, 1));
    const double nearest = std::round(product);
    const double count = std::abs(product - nearest) < 1e-6 ? nearest : std::ceil(product);
    return std::max<std::int64_t>(1, std::int64_t(count));
}

ComposedMovieStatistics write(const ComposedMovieJob& job)
{
    if (job.composition.tracks(CompositionMediaType::video).empty())
        throw VelotrineError::exportFailed(QStringLiteral("No video track to encode"));
    if (!job.renderer)
        throw VelotrineError::exportFailed(QStringLiteral("Could not attach the export compositor"));
    throwIfStopped(job.stop);

    const CompositionTimeRange span = job.timeRange
        ? *job.timeRange
        : CompositionTimeRange { 0, std::max<CompositionTicks>(compositionTicks(job.durationSeconds), 1) };
    const double offsetSeconds = compositionSeconds(span.start);
    const double spanSeconds = std::max(compositionSeconds(span.duration), 0.001);
    const int rate = ExportEncoder::compositionFrameRate(job.settings.frameRate);
    const std::int64_t frames = frameCount(spanSeconds, rate);
    const QSize renderSize = evenEncodedSize(job.size.width(), job.size.height());

    // Unreadable audio gives a movie without sound, never a failed export.
    std::unique_ptr<CompositionAudioReader> audio;
    try {
        audio = std::make_unique<CompositionAudioReader>(job.composition, job.audioMix.value_or(AudioMix {}), span);
        if (!audio->hasAudio())
            audio.reset();
    } catch (const VelotrineError&) {
        audio.reset();
    }

    ComposedMovieJob sized = job;
    sized.size = renderSize;
    std::unique_ptr<MovieWriter> writer = openWriter(sized, audio != nullptr);

    SourceReadAhead reader(job, offsetSeconds, rate, frames, renderSize);
    ProgressThrottle progress(job.progress);
    progress.force(0.01);

    QThreadPool pool;
    const int workers = std::max(2, QThread::idealThreadCount() - 1);
    pool.setMaxThreadCount(workers);
    const std::size_t inFlightLimit = std::size_t(job.framesInFlight > 0 ? job.framesInFlight : workers * 2);
    std::deque<InFlight> inFlight;
    ComposedMovieStatistics statistics;
    statistics.hasAudio = audio != nullptr;
    std::vector<float> audioChunk(4096 * CompositionAudioReader::kChannels);
    double lastOutputSeconds = -1;

    auto writeAudioUntil = [&](std::int64_t untilFrame) {
        if (!audio)
            return;
        while (audio->framesRead() < untilFrame) {
            const qsizetype want = qsizetype(std::min<std::int64_t>(4096, untilFrame - audio->framesRead()));
            const qsizetype got = audio->read(audioChunk.data(), want);
            if (got <= 0)
                return;
            writer->writeAudio(audioChunk.data(), got);
            statistics.audioFramesWritten += got;
        }
    };

    // Encodes the oldest frame in flight once it is drawn: frames leave in their order.
    auto encodeOldest = [&] {
        InFlight next = std::move(inFlight.front());
        inFlight.pop_front();
        RenderResult result = next.result.result();
        if (result.error)
            std::rethrow_exception(result.error);
        statistics.renderSeconds += result.seconds;
        if (!(next.outputSeconds > lastOutputSeconds) || next.outputSeconds < 0)
            throw VelotrineError::exportFailed(QStringLiteral("A frame of the export range cannot be retimed"));
        lastOutputSeconds = next.outputSeconds;
        writer->writeVideo(result.image, next.outputSeconds);
        ++statistics.framesWritten;
        writeAudioUntil(std::llround((next.outputSeconds + 1.0 / rate) * CompositionAudioReader::kSampleRate));
        progress.report(double(next.index + 1) / double(frames));
    };

    try {
        for (std::int64_t index = 0; index < frames; ++index) {
            throwIfStopped(job.stop);
            CompositionFrameRequest request = reader.next();
            const double compositionTime = request.compositionSeconds;
            CompositionFrameRenderer* renderer = job.renderer;
            InFlight entry;
            entry.index = index;
            // The file's time of the frame: its composition time less the span's start.
            entry.outputSeconds = compositionTime - offsetSeconds;
            entry.result = QtConcurrent::run(&pool, [renderer, request = std::move(request)]() {
                RenderResult result;
                const auto started = Clock::now();
                try {
                    result.image = renderer->render(request);
                } catch (...) {
                    result.error = std::current_exception();
                }
                result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
                return result;
            });
            inFlight.push_back(std::move(entry));
            while (inFlight.size() >= inFlightLimit || (!inFlight.empty() && inFlight.front().result.isFinished()))
                encodeOldest();
        }
        while (!inFlight.empty()) {
            throwIfStopped(job.stop);
            encodeOldest();
        }
        writeAudioUntil(audio ? audio->totalFrames() : 0);
        throwIfStopped(job.stop);
        writer->finish();
    } catch (...) {
        for (InFlight& entry : inFlight)
            entry.result.waitForFinished();
        writer->cancel();
        throw;
    }
    statistics.sourceSeeks = reader.finish();
    statistics.encodeSeconds = double(writer->convertNanoseconds() + writer->encodeNanoseconds()) / 1e9;
    progress.force(1.0);
    return statistics;
}

} // namespace velotrine::ComposedMovieEncoder
