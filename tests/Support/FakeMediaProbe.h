#pragma once

#include "Core/Media/MediaProbe.h"
#include "Core/Utilities/VelotrineError.h"

#include <QHash>
#include <QMutex>
#include <QString>

namespace velotrine::test {

// A probe with made-up assets, so code that lays out compositions is tested without media.
// Unknown paths fail as a missing file does. Thread-safe; counts the probes per path.
class FakeMediaProbe final : public MediaProbe {
public:
    // A file with one video stream (index 0) of `seconds`, and an audio stream (index 1) of
    // the same length when `withAudio`.
    void addMovie(const QString& path, double seconds, bool withAudio = true)
    {
        MediaAsset asset;
        asset.path = path;
        asset.durationSeconds = seconds;
        MediaTrack video;
        video.streamIndex = 0;
        video.kind = MediaTrackKind::video;
        video.durationSeconds = seconds;
        video.naturalSize = QSize(1920, 1080);
        video.frameRate = 30;
        asset.tracks.push_back(video);
        if (withAudio)
            asset.tracks.push_back(audioTrack(1, seconds));
        add(asset);
    }

    // A file with one audio stream (index 0) of `seconds`.
    void addSound(const QString& path, double seconds)
    {
        MediaAsset asset;
        asset.path = path;
        asset.durationSeconds = seconds;
        asset.tracks.push_back(audioTrack(0, seconds));
        add(asset);
    }

    void add(const MediaAsset& asset)
    {
        QMutexLocker lock(&m_mutex);
        m_assets.insert(asset.path, asset);
    }

    MediaAsset probe(const QString& path) const override
    {
        QMutexLocker lock(&m_mutex);
        ++m_probes[path];
        const auto found = m_assets.constFind(path);
        if (found == m_assets.cend())
            throw VelotrineError::missingMedia(path);
        return *found;
    }

    // The answer of firstFrameSize for a path (none until set).
    void setFirstFrameSize(const QString& path, QSize size)
    {
        QMutexLocker lock(&m_mutex);
        m_firstFrameSizes.insert(path, size);
    }

    std::optional<QSize> firstFrameSize(const QString& path) const override
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_firstFrameSizes.constFind(path);
        if (found == m_firstFrameSizes.cend())
            return std::nullopt;
        return *found;
    }

    int probeCount(const QString& path) const
    {
        QMutexLocker lock(&m_mutex);
        return m_probes.value(path);
    }

private:
    static MediaTrack audioTrack(int index, double seconds)
    {
        MediaTrack audio;
        audio.streamIndex = index;
        audio.kind = MediaTrackKind::audio;
        audio.durationSeconds = seconds;
        audio.sampleRate = 48000;
        audio.channelCount = 2;
        return audio;
    }

    mutable QMutex m_mutex;
    QHash<QString, MediaAsset> m_assets; // guarded by m_mutex
    mutable QHash<QString, int> m_probes; // guarded by m_mutex
    QHash<QString, QSize> m_firstFrameSizes; // guarded by m_mutex
};

} // namespace velotrine::test
