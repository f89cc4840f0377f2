#include "Platform/Media/ComposedMovieEncoder.h"

#include "Core/Export/ExportDecoderPace.h"
#include "Core/Export/ExportEncoderThreads.h"
#include "Core/Export/ExportMemoryBudget.h"
#include "Core/Export/ExportPixelSize.h"
#include "Platform/Media/AudioEncoder.h"
#include "Platform/Media/AudioStreamCopy.h"
#include "Platform/Media/CompositionAudioReader.h"
#include "Platform/Media/CompositionVideoReader.h"
#include "Platform/Media/EncoderPicturePool.h"
#include "Platform/Media/ExportHeap.h"
#include "Platform/Media/ExportVideoSettings.h"
#include "Platform/Media/FFmpeg.h"
#include "Platform/Media/MediaFailure.h"
#include "Platform/Media/MovieWriter.h"

#include <QLoggingCategory>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

Q_LOGGING_CATEGORY(lcComposedMovie, "com.quillhaven.Velotrine.Media.ComposedMovie")

namespace velotrine::ComposedMovieEncoder {

namespace {

using Clock = std::chrono::steady_clock;

struct RenderResult {
    ffmpeg::Frame picture; // in the encoder's format
    std::exception_ptr error;
    double seconds = 0;
    double sourceSeconds = 0;
    double convertSeconds = 0;
};

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The processor time of the calling thread. The busy stages count it rather than the time
// between two clock readings, which on a loaded machine also holds the time the thread
// waited for a processor.
double encoderThreadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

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

// Where the sound's packets come from: encoded on a thread of their own, or copied.
struct SoundPacketsFrom {
    const AudioEncoder* encoder = nullptr;
    const AudioStreamCopy* copy = nullptr;
};

MovieWriterSettings writerSettings(
    const ComposedMovieJob& job, const ExportSettings& settings, bool withAudio, SoundPacketsFrom from = {})
{
    MovieWriterSettings writer
        = ExportEncoder::movieWriterSettings(settings, job.size.width(), job.size.height(), withAudio);
    // The sound arrives as packets.
    if (from.encoder || from.copy) {
        writer.audio.reset();
        writer.audioPacketsFrom = from.encoder;
        writer.audioCopiedFrom = from.copy;
    }
    if (job.bitRate > 0)
        writer.video->bitRate = job.bitRate;
    // The encoder's frame threads each hold pictures of their own: the budget bounds them;
    // its look-ahead threads follow the processors.
    if (writer.video->threads <= 0) {
        const ExportEncoderThreads threads = exportEncoderThreads(QThread::idealThreadCount(), writer.video->height);
        writer.video->threads = threads.frames;
        writer.video->lookaheadThreads = threads.lookahead;
    }
    writer.fastStart = writer.fastStart || job.fastStart;
    return writer;
}

// Opens the writer with the settings, else with the H.264 web fallback.
std::unique_ptr<MovieWriter> openWriter(const ComposedMovieJob& job, bool withAudio, SoundPacketsFrom from)
{
    try {
        return std::make_unique<MovieWriter>(job.destination, writerSettings(job, job.settings, withAudio, from));
    } catch (const VelotrineError& error) {
        if (!isEncoderFailure(error))
            throw;
    }
    try {
        return std::make_unique<MovieWriter>(
            job.destination, writerSettings(job, ExportEncoder::fallbackSettings(job.settings), withAudio, from));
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
//
// The decoders start on one thread each: frame threads cost a decoder a third more processor
// time (each copies its context and waits on the others' references), and most screen
// recordings decode well within the pace the drawing and the encoder set. A source whose
// decoding holds the loop back goes on with kDecoderThreads from the frame it reached, in a
// reader opened there.
class SourceReadAhead {
public:
    SourceReadAhead(const ComposedMovieJob& job, double offsetSeconds, int rate, std::int64_t frames, QSize size)
    {
        m_thread = std::jthread([this, &job, offsetSeconds, rate, frames, size](std::stop_token stop) {
            const auto open = [&](int threads) {
                return std::make_unique<CompositionVideoReader>(job.composition, job.sourceMaximumSize,
                    CompositionVideoDecoding { threads, ExportMemoryBudget::sourcePicturesAlive(), true });
            };
            m_threads = job.decoderThreadsFrom == 0 ? ExportMemoryBudget::kDecoderThreads : 1;
            std::unique_ptr<CompositionVideoReader> reader = open(m_threads);
            int seeks = 0; // of the readers before this one
            ExportDecoderPace pace;
            const auto began = Clock::now();
            for (std::int64_t index = 0; index < frames && !stop.stop_requested(); ++index) {
                // Weighed only while one thread each: the loop's waits are read under the lock.
                const bool faster = m_threads == 1
                    && (job.decoderThreadsFrom >= 0
                            ? index >= job.decoderThreadsFrom
                            : pace.wantsMoreThreads(index, waitedSeconds(), secondsSince(began)));
                if (faster) {
                    seeks += reader->seekCount();
                    reader = open(ExportMemoryBudget::kDecoderThreads);
                    m_threads = ExportMemoryBudget::kDecoderThreads;
                    m_threadsFrom = index;
                }
                Item item;
                try {
                    item.request.frameIndex = index;
                    item.request.compositionSeconds = offsetSeconds + double(index) / rate;
                    item.request.renderSize = size;
                    const auto started = Clock::now();
                    item.request.sourceFrames = reader->framesAt(item.request.compositionSeconds);
                    m_readSeconds += secondsSince(started);
                    // A source that fails part-way would silently lose its pictures from there.
                    reader->throwIfFailed();
                } catch (...) {
                    item.error = std::current_exception();
                }
                std::unique_lock lock(m_mutex);
                m_space.wait(lock, stop, [this] { return m_items.size() < m_ahead; });
                if (stop.stop_requested())
                    break;
                m_items.push_back(std::move(item));
                m_ready.notify_one();
                if (m_items.back().error)
                    break;
            }
            // The opened reader's first seek only starts it where the one before stopped.
            const int opening = m_threadsFrom > 0 && reader->seekCount() > 0 ? 1 : 0;
            std::lock_guard lock(m_mutex);
            m_seeks = seeks + reader->seekCount() - opening;
        });
    }

    // Seconds spent decoding so far (read once the thread is finished).
    double readSeconds() const { return m_readSeconds; }
    // Each decoder's threads at the end, and the frame from which they ran (read once the
    // thread is finished).
    int decoderThreads() const { return m_threads; }
    std::int64_t decoderThreadsFrom() const { return m_threadsFrom; }

    // The next frame's request, in order; rethrows the reader's error.
    CompositionFrameRequest next()
    {
        std::unique_lock lock(m_mutex);
        if (m_items.empty()) {
            const auto started = Clock::now();
            m_ready.wait(lock, [this] { return !m_items.empty(); });
            m_waitedSeconds += secondsSince(started);
        }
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
    double waitedSeconds()
    {
        std::lock_guard lock(m_mutex);
        return m_waitedSeconds;
    }
    // Smooths the bursts in which drawn frames come back.
    const std::size_t m_ahead = std::size_t(ExportMemoryBudget::framesReadAhead());
    struct Item {
        CompositionFrameRequest request;
        std::exception_ptr error;
    };
    std::mutex m_mutex;
    std::condition_variable_any m_ready;
    std::condition_variable_any m_space;
    std::deque<Item> m_items; // guarded by m_mutex
    double m_waitedSeconds = 0; // guarded by m_mutex: the loop's waits for a next frame
    int m_seeks = 0; // guarded by m_mutex
    double m_readSeconds = 0; // the thread's own; read after it ends
    int m_threads = 1; // the thread's own; read after it ends
    std::int64_t m_threadsFrom = 0; // likewise
    std::jthread m_thread;
};

// Reads, mixes and encodes the composition's sound on a thread of its own, a bounded number
// of packets ahead, so the encoding thread only writes the packets into the file. The reader
// and the encoder are used there alone once the thread runs.
class AudioReadAhead {
public:
    AudioReadAhead(std::unique_ptr<CompositionAudioReader> reader, std::unique_ptr<AudioEncoder> encoder)
        : m_totalFrames(reader->totalFrames())
        , m_encoder(std::move(encoder))
    {
        m_thread = std::jthread([this, reader = std::move(reader)](std::stop_token stop) {
            constexpr qsizetype kChunkFrames = 4096;
            std::vector<float> chunk(std::size_t(kChunkFrames) * CompositionAudioReader::kChannels);
            double reading = 0;
            double encoding = 0;
            const auto keep = [&](AVPacket& packet) {
                ffmpeg::Packet copy = ffmpeg::makePacket();
                if (!copy || av_packet_ref(copy.get(), &packet) < 0)
                    throw VelotrineError::exportFailed(QStringLiteral("Out of memory"));
                std::unique_lock lock(m_mutex);
                m_space.wait(lock, stop, [this] { return m_packets.size() < kAhead; });
                m_packets.push_back(std::move(copy));
                m_ready.notify_one();
            };
            try {
                while (!stop.stop_requested()) {
                    const double started = encoderThreadCpuSeconds();
                    const qsizetype got = reader->read(chunk.data(), kChunkFrames);
                    const double read = encoderThreadCpuSeconds();
                    reading += read - started;
                    if (got <= 0)
                        break;
                    m_encoder->write(chunk.data(), got, keep);
                    encoding += encoderThreadCpuSeconds() - read;
                }
                if (!stop.stop_requested()) {
                    const double started = encoderThreadCpuSeconds();
                    m_encoder->flush(keep);
                    encoding += encoderThreadCpuSeconds() - started;
                }
            } catch (...) {
                std::lock_guard lock(m_mutex);
                m_error = std::current_exception();
            }
            std::lock_guard lock(m_mutex);
            m_done = true;
            m_readSeconds = reading;
            m_encodeSeconds = encoding;
            m_ready.notify_all();
        });
    }

    std::int64_t totalFrames() const { return m_totalFrames; }
    const AudioEncoder* encoder() const { return m_encoder.get(); }

    // The next packet in order, null at the end; rethrows the thread's error.
    ffmpeg::Packet next()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_packets.empty() || m_done; });
        if (m_packets.empty()) {
            if (m_error)
                std::rethrow_exception(m_error);
            return nullptr;
        }
        ffmpeg::Packet packet = std::move(m_packets.front());
        m_packets.pop_front();
        m_space.notify_one();
        return packet;
    }

    // Ends the thread.
    void finish()
    {
        m_thread.request_stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    // The processor seconds the thread spent reading and mixing, and encoding (once finished).
    double readSeconds() const { return m_readSeconds; }
    double encodeSeconds() const { return m_encodeSeconds; }

    ~AudioReadAhead() { finish(); }

private:
    // About 22 s of sound in 1024-sample packets (half a megabyte): a lead the encoding thread
    // does not wait on when the sound thread gets little of a busy processor for a while.
    static constexpr std::size_t kAhead = 1024;
    std::int64_t m_totalFrames;
    std::unique_ptr<AudioEncoder> m_encoder;
    std::mutex m_mutex;
    std::condition_variable_any m_ready;
    std::condition_variable_any m_space;
    std::deque<ffmpeg::Packet> m_packets; // guarded by m_mutex
    std::exception_ptr m_error; // guarded by m_mutex
    bool m_done = false; // guarded by m_mutex
    double m_readSeconds = 0; // written by the thread as it ends
    double m_encodeSeconds = 0; // written by the thread as it ends
    std::jthread m_thread;
};

// Gives a pool thread's place back for as long as it lives (QThreadPool::releaseThread) and
// takes it again after.
class FrameOffPoolCount {
public:
    explicit FrameOffPoolCount(QThreadPool& pool)
        : m_pool(pool)
    {
        m_pool.releaseThread();
    }
    ~FrameOffPoolCount() { m_pool.reserveThread(); }
    FrameOffPoolCount(const FrameOffPoolCount&) = delete;
    FrameOffPoolCount& operator=(const FrameOffPoolCount&) = delete;

private:
    QThreadPool& m_pool;
};

void throwIfStopped(const std::stop_token& stop)
{
    if (stop.stop_requested())
        throw VelotrineError::cancelled();
}

} // namespace

int framesInFlightFor() { return ExportMemoryBudget::framesInFlight(); }

std::vector<PipelineStage> pipelineStages(const ComposedMovieStatistics& s)
{
    return {
        { "read (decode thread)", s.readSeconds },
        { "read wait (encoding thread)", s.readWaitSeconds },
        { "source convert (all workers)", s.sourceConvertSeconds },
        { "draw (all workers)", s.renderSeconds },
        { "convert (all workers)", s.convertSeconds },
        { "draw wait (encoding thread)", s.drawWaitSeconds },
        { "encode and write (encoding thread)", s.encodeSeconds },
        { "sound write (encoding thread)", std::max(s.audioSeconds - s.audioWaitSeconds - s.audioCopySeconds, 0.0) },
        { "sound wait (encoding thread)", s.audioWaitSeconds },
        { "sound copy (encoding thread)", s.audioCopySeconds },
        { "sound read and mix (its thread)", s.audioReadSeconds },
        { "sound encode (its thread)", s.audioEncodeSeconds },
    };
}

std::int64_t frameCount(double spanSeconds, int frameRate)
{
    const double product = spanSeconds * double(std::max(frameRate, 1));
    const double nearest = std::round(product);
    const double count = std::abs(product - nearest) < 1e-6 ? nearest : std::ceil(product);
    return std::max<std::int64_t>(1, std::int64_t(count));
}

namespace {

// The container's muxer refused the copied sound (its header or a packet): the export starts
// again and encodes the sound, as when the copy is not possible up front.
struct CopiedSoundRefused {
    QString reason;
};

enum class SoundRoad { copyWhereItCan, encode };

ComposedMovieStatistics writeOnce(const ComposedMovieJob& job, SoundRoad road)
{
    throwIfStopped(job.stop);
    ExportHeap::limitCaching();
    ExportHeap::giveBackFreed();
    const ExportHeap::SmallPages smallPages; // outlives the writer and its encoder

    const CompositionTimeRange span = job.timeRange
        ? *job.timeRange
        : CompositionTimeRange { 0, std::max<CompositionTicks>(compositionTicks(job.durationSeconds), 1) };
    const double offsetSeconds = compositionSeconds(span.start);
    const double spanSeconds = std::max(compositionSeconds(span.duration), 0.001);
    const int rate = ExportEncoder::compositionFrameRate(job.settings.frameRate);
    const std::int64_t frames = frameCount(spanSeconds, rate);
    const QSize renderSize = evenEncodedSize(job.size.width(), job.size.height());
    // The sources start decoding while the sound is checked and the encoder opens.
    SourceReadAhead reader(job, offsetSeconds, rate, frames, renderSize);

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
    std::unique_ptr<AudioStreamCopy> audioCopy;
    double copyCheckSeconds = 0; // reading the source once to see whether it can be copied
    std::unique_ptr<AudioEncoder> audioEncoder;
    if (audio) {
        const MovieWriterSettings withSound = writerSettings(sized, job.settings, true);
        // Sound that is one source's stream as the export would write it is copied, not
        // decoded and encoded again: no generation loss, and no encoder's cost.
        if (withSound.audio && road == SoundRoad::copyWhereItCan) {
            const double checking = encoderThreadCpuSeconds();
            if (const auto copySpan = audioStreamCopySpan(job.composition, job.audioMix.value_or(AudioMix {}), span))
                audioCopy = AudioStreamCopy::open(*copySpan, *withSound.audio);
            copyCheckSeconds = encoderThreadCpuSeconds() - checking;
            if (audioCopy)
                audio.reset();
        }
        if (withSound.audio && !audioCopy)
            audioEncoder = std::make_unique<AudioEncoder>(*withSound.audio, VelotrineError::Kind::exportFailed);
    }
    std::unique_ptr<MovieWriter> writer;
    try {
        writer = openWriter(
            sized, audio != nullptr || audioCopy != nullptr, SoundPacketsFrom { audioEncoder.get(), audioCopy.get() });
    } catch (const VelotrineError& error) {
        if (!audioCopy)
            throw;
        throw CopiedSoundRefused { error.payload() };
    }

    ProgressThrottle progress(job.progress);
    progress.force(0.01);

    // The frames are drawn on the threads of Qt's global pool: Qt's raster engine spreads a
    // large fill over that pool unless it is called from one of its threads, and the export
    // already draws several frames at once, so each frame stays on its worker instead of being
    // handed out in bands and waited for (a tenth of the drawing's processor time).
    QThreadPool& pool = *QThreadPool::globalInstance();
    const std::size_t inFlightLimit = std::size_t(job.framesInFlight > 0 ? job.framesInFlight : framesInFlightFor());
    std::deque<InFlight> inFlight;
    ComposedMovieStatistics statistics;
    statistics.hasAudio = audio != nullptr || audioCopy != nullptr;
    statistics.audioCopied = audioCopy != nullptr;
    statistics.audioCopySeconds = copyCheckSeconds;
    std::unique_ptr<AudioReadAhead> audioAhead;
    if (audio && audioEncoder)
        audioAhead = std::make_unique<AudioReadAhead>(std::move(audio), std::move(audioEncoder));
    double lastOutputSeconds = -1;

    const auto started = Clock::now();
    statistics.framesInFlight = int(inFlightLimit);
    if (const auto& video = writer->settings().video) {
        statistics.encoderThreads = video->threads;
        statistics.encoderLookaheadThreads = video->lookaheadThreads;
    }
    EncoderPicturePool* pictures = writer->picturePool();
    ffmpeg::Packet pendingPacket; // the next packet, once taken from the sound thread or the copy
    bool soundEnded = false;
    // Writes the sound's packets that start before the frame (in samples at 48 kHz).
    auto writeAudioUntil = [&](std::int64_t untilFrame) {
        if ((!audioAhead && !audioCopy) || soundEnded)
            return;
        const auto audioStarted = Clock::now();
        struct Account {
            double& seconds;
            Clock::time_point from;
            ~Account() { seconds += secondsSince(from); }
        } account { statistics.audioSeconds, audioStarted };
        const AVRational timeBase = audioCopy ? audioCopy->timeBase() : audioAhead->encoder()->timeBase();
        const AVRational samples { 1, CompositionAudioReader::kSampleRate };
        for (;;) {
            if (!pendingPacket) {
                if (audioCopy) {
                    // Read on this thread: a copied packet costs less than handing it over.
                    const double reading = encoderThreadCpuSeconds();
                    pendingPacket = audioCopy->next();
                    statistics.audioCopySeconds += encoderThreadCpuSeconds() - reading;
                } else {
                    const auto waiting = Clock::now();
                    pendingPacket = audioAhead->next();
                    statistics.audioWaitSeconds += secondsSince(waiting);
                }
                if (!pendingPacket) {
                    soundEnded = true;
                    return;
                }
            }
            if (av_rescale_q(pendingPacket->pts, timeBase, samples) >= untilFrame)
                return;
            statistics.audioFramesWritten += av_rescale_q(pendingPacket->duration, timeBase, samples);
            try {
                writer->writeAudioPacket(*pendingPacket);
            } catch (const VelotrineError& error) {
                // A disk that fails fails the encode road as well.
                if (!audioCopy || writer->fileWriteFailed())
                    throw;
                throw CopiedSoundRefused { error.payload() };
            }
            pendingPacket.reset();
        }
    };

    // Starts drawing the next frame of the export on a worker.
    std::int64_t submitted = 0;
    auto submitNext = [&] {
        const auto waiting = Clock::now();
        CompositionFrameRequest request = reader.next();
        statistics.readWaitSeconds += secondsSince(waiting);
        const double compositionTime = request.compositionSeconds;
        CompositionFrameRenderer* renderer = job.renderer;
        InFlight entry;
        entry.index = submitted++;
        // The file's time of the frame: its composition time less the span's start.
        entry.outputSeconds = compositionTime - offsetSeconds;
        // Drawn and converted to the encoder's format on a worker: the encoding thread
        // only encodes.
        entry.result = QtConcurrent::run(&pool, [&pool, renderer, pictures, request = std::move(request)]() mutable {
            // A drawing frame gives its place in the pool back while it runs: the drawing's own
            // work on that pool (row bands, filters that wait for their bands) always finds a
            // thread, however few the pool has, instead of waiting behind the frames.
            const FrameOffPoolCount offCount(pool);
            RenderResult result;
            const double drawing = encoderThreadCpuSeconds();
            try {
                // The sources' pictures are converted here, beside the other workers.
                convertPendingPictures(request.sourceFrames);
                const double sourcesReady = encoderThreadCpuSeconds();
                result.sourceSeconds = sourcesReady - drawing;
                QImage image = renderer->render(request);
                request.sourceFrames.clear(); // the decoded sources are done with
                const double converting = encoderThreadCpuSeconds();
                result.seconds = converting - sourcesReady;
                // A frame noted with its underlay converts only where it differs from it.
                const std::shared_ptr<UnderlayNote> note = renderer->underlayNote(image);
                result.picture = pictures->convert(image, note.get());
                result.convertSeconds = encoderThreadCpuSeconds() - converting;
            } catch (...) {
                result.error = std::current_exception();
            }
            return result;
        });
        inFlight.push_back(std::move(entry));
    };
    auto topUp = [&] {
        while (submitted < frames && inFlight.size() < inFlightLimit) {
            throwIfStopped(job.stop);
            submitNext();
        }
    };

    // Encodes the oldest frame in flight once it is drawn: frames leave in their order. A
    // drawn frame holds only its encoder picture, so the next frame starts drawing before
    // this one is encoded: the workers go on while the encoder takes its time.
    auto encodeOldest = [&] {
        InFlight next = std::move(inFlight.front());
        inFlight.pop_front();
        const auto waited = Clock::now();
        RenderResult result = next.result.takeResult();
        statistics.drawWaitSeconds += secondsSince(waited);
        if (result.error)
            std::rethrow_exception(result.error);
        topUp();
        statistics.renderSeconds += result.seconds;
        statistics.sourceConvertSeconds += result.sourceSeconds;
        statistics.convertSeconds += result.convertSeconds;
        if (!(next.outputSeconds > lastOutputSeconds) || next.outputSeconds < 0)
            throw VelotrineError::exportFailed(QStringLiteral("A frame of the export range cannot be retimed"));
        lastOutputSeconds = next.outputSeconds;
        const auto encoding = Clock::now();
        writer->writeEncoderPicture(std::move(result.picture), next.outputSeconds);
        statistics.encodeSeconds += secondsSince(encoding);
        ++statistics.framesWritten;
        // Most of what the start leaves free is freed over the first frames.
        const std::int64_t written = statistics.framesWritten;
        if ((written & (written - 1)) == 0)
            ExportHeap::giveBackFreed();
        writeAudioUntil(std::llround((next.outputSeconds + 1.0 / rate) * CompositionAudioReader::kSampleRate));
        progress.report(double(next.index + 1) / double(frames));
    };

    try {
        topUp();
        while (!inFlight.empty()) {
            throwIfStopped(job.stop);
            encodeOldest();
        }
        writeAudioUntil(std::numeric_limits<std::int64_t>::max());
        throwIfStopped(job.stop);
        writer->finish();
    } catch (...) {
        for (InFlight& entry : inFlight)
            entry.result.waitForFinished();
        writer->cancel();
        throw;
    }
    statistics.sourceSeeks = reader.finish();
    statistics.decoderThreads = reader.decoderThreads();
    statistics.decoderThreadsFrom = reader.decoderThreadsFrom();
    statistics.readSeconds = reader.readSeconds();
    if (audioAhead) {
        audioAhead->finish();
        statistics.audioReadSeconds = audioAhead->readSeconds();
        statistics.audioEncodeSeconds = audioAhead->encodeSeconds();
    }
    statistics.wallSeconds = secondsSince(started);
    progress.force(1.0);
    return statistics;
}

} // namespace

ComposedMovieStatistics write(const ComposedMovieJob& job)
{
    if (job.composition.tracks(CompositionMediaType::video).empty())
        throw VelotrineError::exportFailed(QStringLiteral("No video track to encode"));
    if (!job.renderer)
        throw VelotrineError::exportFailed(QStringLiteral("Could not attach the export compositor"));
    try {
        return writeOnce(job, SoundRoad::copyWhereItCan);
    } catch (const CopiedSoundRefused& refused) {
        qCInfo(lcComposedMovie).noquote()
            << "The container refuses the source's sound as it stands, so it is encoded:" << refused.reason;
    }
    return writeOnce(job, SoundRoad::encode);
}

} // namespace velotrine::ComposedMovieEncoder
