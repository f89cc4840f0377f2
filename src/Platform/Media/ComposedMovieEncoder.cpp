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
#include <deque>
#include <exception>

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

    CompositionVideoReader reader(job.composition, job.sourceMaximumSize);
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
            const double compositionTime = offsetSeconds + double(index) / rate;
            CompositionFrameRequest request;
            request.frameIndex = index;
            request.compositionSeconds = compositionTime;
            request.renderSize = renderSize;
            request.sourceFrames = reader.framesAt(compositionTime);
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
    statistics.sourceSeeks = reader.seekCount();
    statistics.encodeSeconds = double(writer->convertNanoseconds() + writer->encodeNanoseconds()) / 1e9;
    progress.force(1.0);
    return statistics;
}

} // namespace velotrine::ComposedMovieEncoder
