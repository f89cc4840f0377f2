#include "Platform/Media/AudioFileSampleSource.h"

#include "Platform/Media/AudioFileReader.h"
#include "Platform/Media/MediaInput.h"

namespace velotrine {

namespace {

class AudioFileSampleSource final : public AudioSampleSource {
public:
    AudioFileSampleSource(const QString& path, AudioSampleChannels channels)
        : m_reader(
            path, channels == AudioSampleChannels::mono ? AudioReaderChannels::mono : AudioReaderChannels::stereo)
    {
    }

    int sampleRate() const override { return AudioFileReader::kSampleRate; }
    int channelCount() const override { return m_reader.channelCount(); }
    double durationSeconds() const override { return m_reader.durationSeconds(); }
    qsizetype read(float* destination, qsizetype maxFrames) override { return m_reader.read(destination, maxFrames); }

private:
    AudioFileReader m_reader;
};

} // namespace

std::unique_ptr<AudioSampleSource> openAudioSampleSource(const QString& path, AudioSampleChannels channels)
{
    {
        // Opening fails loudly; a file that opens but carries no sound is simply silent.
        const ffmpeg::InputContext input = ffmpeg::openMediaInput(path);
        if (av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) < 0)
            return nullptr;
    }
    return std::make_unique<AudioFileSampleSource>(path, channels);
}

} // namespace velotrine
