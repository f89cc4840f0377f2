#pragma once

#include "Features/MediaPreviews/MediaBinPreviewCache.h"

#include <QFuture>
#include <QPromise>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace velotrine::test {

// A media item of a new id at a package-relative path.
inline MediaReference mediaItem(const QString& relativePath, std::optional<double> duration = std::nullopt)
{
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = relativePath;
    if (duration)
        media.duration = MediaTime { *duration };
    return media;
}

// One service of the media-bin cache: records every call and answers it at once, or holds it
// until the test releases it.
template <typename T> struct FakeStep {
    struct Call {
        QString path;
        double seconds = 0;
        double maxPixel = 0;
        std::shared_ptr<QPromise<T>> promise;
        bool done = false;
    };
    bool hold = false;
    std::function<T(const Call&)> answer = [](const Call&) { return T(); };
    std::vector<Call> calls;

    QFuture<T> call(const QString& path, double seconds = 0, double maxPixel = 0)
    {
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        QFuture<T> future = promise->future();
        calls.push_back({ path, seconds, maxPixel, promise });
        if (!hold)
            release(calls.size() - 1);
        return future;
    }
    // Answers call `index` (the answer function decides what).
    void release(std::size_t index)
    {
        Call& c = calls.at(index);
        if (c.done)
            return;
        c.done = true;
        c.promise->addResult(answer(c));
        c.promise->finish();
    }
    void releaseAll()
    {
        for (std::size_t i = 0; i < calls.size(); ++i)
            release(i);
    }
    int pending() const
    {
        int count = 0;
        for (const Call& c : calls)
            count += c.done ? 0 : 1;
        return count;
    }
};

// Every service faked; `opened` lists each path any of them was handed.
struct FakeMediaBinServices {
    FakeStep<int> tracks;
    FakeStep<std::optional<WaveformGenerator::Waveform>> waveform;
    FakeStep<QImage> generator;
    FakeStep<QImage> reader;
    FakeStep<QImage> scrubGenerator;
    FakeStep<QImage> scrubReader;
    FakeStep<QImage> image;
    std::vector<std::pair<QString, QString>> proxies; // (root, relativePath)
    QStringList opened;

    FakeMediaBinServices()
    {
        const auto picture = [](int w, int h) {
            return [w, h](const auto&) {
                QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::darkCyan);
                return image;
            };
        };
        generator.answer = picture(96, 54);
        reader.answer = picture(96, 54);
        scrubGenerator.answer = picture(160, 90);
        scrubReader.answer = picture(160, 90);
        image.answer = picture(96, 64);
        tracks.answer = [](const auto&) { return 1; };
        waveform.answer = [](const auto&) {
            return std::optional(WaveformGenerator::Waveform { std::vector<float>(256, 0.5f), 4.0 });
        };
    }

    MediaBinPreviewCache::Services services()
    {
        MediaBinPreviewCache::Services s;
        s.audioTrackCount = [this](const QString& path) {
            opened << path;
            return tracks.call(path);
        };
        s.waveform = [this](const QString& path, int bins) {
            opened << path;
            return waveform.call(path, 0, bins);
        };
        const auto grab = [this](FakeStep<QImage>& step) {
            return [this, &step](const QString& path, double seconds, double maxPixel) {
                opened << path;
                return step.call(path, seconds, maxPixel);
            };
        };
        s.grabWithGenerator = grab(generator);
        s.grabWithReader = grab(reader);
        s.scrubWithGenerator = grab(scrubGenerator);
        s.scrubWithReader = grab(scrubReader);
        s.decodeImage = [this](const QString& path, double maxPixel) {
            opened << path;
            return image.call(path, 0, maxPixel);
        };
        s.ensureProxy = [this](const QString& root, const QString& relativePath, int) {
            proxies.emplace_back(root, relativePath);
            QPromise<void> promise;
            promise.start();
            promise.finish();
            return promise.future();
        };
        return s;
    }
};

} // namespace velotrine::test
