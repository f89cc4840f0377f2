#pragma once

#include <QFile>
#include <QString>

namespace velotrine {

// Writes a WAV file of 32-bit float PCM at any rate and channel count, a chunk at a time,
// straight to its path (temporary files of a transcription, which no reader watches). A
// writer destroyed without finish() removes what it wrote. One thread at a time.
class WavAudioWriter {
public:
    // Throws VelotrineError (exportFailed) when the file cannot be created.
    WavAudioWriter(const QString& path, int sampleRate, int channelCount);
    ~WavAudioWriter();
    WavAudioWriter(const WavAudioWriter&) = delete;
    WavAudioWriter& operator=(const WavAudioWriter&) = delete;

    // Appends `frames` interleaved frames. Throws VelotrineError (exportFailed).
    void write(const float* interleaved, qsizetype frames);
    // Writes the sizes into the header and closes the file. Throws VelotrineError (exportFailed).
    void finish();

    qint64 framesWritten() const { return m_framesWritten; }

private:
    [[noreturn]] void fail();
    QByteArray header() const;

    QFile m_file;
    int m_sampleRate;
    int m_channelCount;
    qint64 m_framesWritten = 0;
    bool m_finished = false;
};

} // namespace velotrine
