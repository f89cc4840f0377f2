#pragma once

#include "Platform/Media/TestPatternWriter.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine::test {

// Points the temporary folder at a private one while it lives, so a test can tell exactly
// which temporary files a transcription left behind.
class PrivateTemporaryFolder {
public:
    PrivateTemporaryFolder()
        : m_previous(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    }
    ~PrivateTemporaryFolder()
    {
        if (m_previous.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_previous);
    }
    QString path() const { return m_dir.path(); }
    // The names in the folder that begin with "velotrine-".
    QStringList leftovers() const
    {
        return QDir(m_dir.path()).entryList({ QStringLiteral("velotrine-*") }, QDir::Files | QDir::Hidden);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

// A tone of `seconds` at 16 kHz mono, with `envelope` as its gain over time (none: steady).
inline void writeTone(const QString& path, double seconds, TestPatternAudio audio = TestPatternAudio::pcm,
    std::function<double(double)> envelope = {}, bool hasVideo = false)
{
    TestPatternOptions options;
    options.hasVideo = hasVideo;
    options.size = QSize(64, 48);
    options.audio = audio;
    options.sampleRate = audio == TestPatternAudio::pcm ? 16000 : 48000;
    options.channelCount = 1;
    options.durationSeconds = seconds;
    options.toneHz = 1000;
    options.toneEnvelope = std::move(envelope);
    writeTestPattern(path, options);
}

} // namespace velotrine::test

namespace velotrine::test {

inline const QString kSpokenSentence = QStringLiteral("open the file menu and choose export");

// flite's rms voice speaking `text` into a 16 kHz mono WAV; false when flite is missing.
inline bool speak(const QString& text, const QString& path)
{
    QProcess flite;
    flite.start(QStringLiteral("flite"),
        { QStringLiteral("-voice"), QStringLiteral("rms"), QStringLiteral("-t"), text, QStringLiteral("-o"), path });
    return flite.waitForFinished(120000) && flite.exitStatus() == QProcess::NormalExit && flite.exitCode() == 0
        && QFileInfo(path).size() > 44;
}

} // namespace velotrine::test
