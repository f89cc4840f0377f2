#pragma once

#include <QString>

#include <memory>

namespace velotrine {

// Writes a Core Audio Format file of 48 kHz stereo 32-bit float PCM (libavformat's caf
// muxer), a chunk at a time. The frames go to a hidden temporary file beside the target;
// finish() renames it into place, so a reader sees the old file or the whole new one. A
// writer destroyed without finish() removes its temporary file. One thread at a time.
class CafAudioWriter {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannelCount = 2;

    // Throws VelotrineError (exportFailed) when the temporary file cannot be created.
    explicit CafAudioWriter(const QString& path);
    ~CafAudioWriter();
    CafAudioWriter(const CafAudioWriter&) = delete;
    CafAudioWriter& operator=(const CafAudioWriter&) = delete;

    // Appends `frames` interleaved frames (left, right). Throws VelotrineError (exportFailed).
    void write(const float* interleaved, qsizetype frames);
    // Ends the file and moves it to the target path. Throws VelotrineError (exportFailed).
    void finish();

    qint64 framesWritten() const { return m_framesWritten; }

private:
    [[noreturn]] void fail(const QString& message, int code = 0);

    QString m_path;
    QString m_temporaryPath;
    struct Codec; // the muxer and its packet
    std::unique_ptr<Codec> m_codec;
    qint64 m_framesWritten = 0;
    bool m_finished = false;
};

} // namespace velotrine
