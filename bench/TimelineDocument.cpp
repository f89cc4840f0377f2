// A large timeline: length and hidden tests over 2,000 clips nested 5 deep, and the
// encode and decode the autosave runs after every edit.
#include "Core/Models/TimelineDocument.h"
#include "BenchOptions.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"

#include <QJsonDocument>

#include <chrono>
#include <cstdio>

using namespace velotrine;

namespace {

constexpr int kClips = 2000;

TimelineDocument largeTimeline()
{
    TimelineDocument document;
    QList<QUuid> groups; // group ids of the current nesting chain
    for (int i = 0; i < kClips; ++i) {
        TimelineClip clip;
        clip.id = makeUuid();
        const int depth = i % 6; // chains of five groups and a leaf
        if (depth < 5) {
            clip.kind = ClipKind::group;
            clip.track = TrackKind::overlays;
        } else {
            clip.kind = (i % 12 == 5) ? ClipKind::caption : ClipKind::overlay;
            clip.track = (i % 12 == 5) ? TrackKind::captions : TrackKind::overlays;
        }
        if (depth == 0)
            groups.clear();
        else
            clip.parentID = groups.last();
        groups.append(clip.id);
        clip.layerIndex = i % 4;
        clip.start = MediaTime(i * 0.5);
        clip.duration = MediaTime(3);
        if (clip.kind == ClipKind::caption)
            clip.textStyle = TextClipStyle::subtitleDefault(QStringLiteral("Caption number %1").arg(i));
        for (int k = 0; k < 3; ++k) {
            LayerKeyframe key;
            key.id = makeUuid();
            key.time = k;
            key.transform.x = 0.1 * k;
            clip.keyframes.append(key);
        }
        document.clips.append(clip);
    }
    document.hiddenLanes = { QStringLiteral("overlays#3"), QStringLiteral("captions#1") };
    return document;
}

template <typename Body> double milliseconds(int repeats, Body&& body)
{
    repeats = bench::fullOrSmoke(repeats, 1);
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i)
        body();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - begin).count() / repeats;
}

void print(const char* label, double value, const char* unit)
{
    std::printf("%s: %s %s\n", label, fixedText(value, 3).c_str(), unit);
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    const TimelineDocument document = largeTimeline();
    double sink = 0;
    print("duration, 2000 clips", milliseconds(200, [&] { sink += document.duration().seconds; }), "ms");
    print("isClipHidden of every clip (one index)",
        milliseconds(200,
            [&] {
                const auto index = document.clipIndex();
                for (const TimelineClip& clip : document.clips)
                    sink += document.isClipHidden(clip, index) ? 1 : 0;
            }),
        "ms");
    print("isClipHidden of every clip (single calls)",
        milliseconds(20,
            [&] {
                for (const TimelineClip& clip : document.clips)
                    sink += document.isClipHidden(clip) ? 1 : 0;
            }),
        "ms");

    QJsonObject object;
    print("toJson only", milliseconds(20, [&] { object = document.toJson(); }), "ms");
    QByteArray text;
    print(
        "JSON text only", milliseconds(20, [&] { text = QJsonDocument(object).toJson(QJsonDocument::Compact); }), "ms");
    QJsonObject parsed;
    print("parse only", milliseconds(20, [&] { parsed = QJsonDocument::fromJson(text).object(); }), "ms");
    print("fromJson only",
        milliseconds(20, [&] { sink += TimelineDocument::fromJson(JsonReader(parsed)).clips.size(); }), "ms");
    QByteArray encoded;
    print("encode 2000 clips",
        milliseconds(20, [&] { encoded = QJsonDocument(document.toJson()).toJson(QJsonDocument::Compact); }), "ms");
    TimelineDocument decoded;
    print("decode 2000 clips",
        milliseconds(
            20, [&] { decoded = TimelineDocument::fromJson(JsonReader(QJsonDocument::fromJson(encoded).object())); }),
        "ms");
    print("encoded size", double(encoded.size()) / 1024.0, "KiB");
    std::fprintf(stderr, "checksum %s %d\n", fixedText(sink, 1).c_str(), decoded == document ? 1 : 0);
    return 0;
}
