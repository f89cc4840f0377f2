// A large project: 2,000 clips, 100,000 recorded events and 50 cursor images. Encode and
// decode as the package store runs them on every autosave and open, and the copy and
// comparison every edit makes.
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"

#include <QByteArray>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>

#include <chrono>
#include <cstdio>

using namespace velotrine;

namespace {

constexpr int kClips = 2000;
constexpr int kEvents = 100000;
constexpr int kSprites = 50;

VelotrineProject largeProject()
{
    VelotrineProject project = VelotrineProject::newUntitled(2560, 1440);
    // Whole seconds, as the stored date form keeps them, so the decoded copy compares equal.
    project.metadata.createdAt = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
    project.metadata.modifiedAt = project.metadata.createdAt;
    for (int i = 0; i < 20; ++i) {
        MediaReference media;
        media.id = makeUuid();
        media.relativePath = QStringLiteral("Media/import-%1.mov").arg(i);
        media.duration = MediaTime(60);
        media.width = 1920;
        media.height = 1080;
        project.media.append(media);
    }
    for (int i = 0; i < kClips; ++i) {
        TimelineClip clip;
        clip.id = makeUuid();
        clip.kind = i % 10 == 0 ? ClipKind::caption : ClipKind::overlay;
        clip.track = i % 10 == 0 ? TrackKind::captions : TrackKind::overlays;
        clip.layerIndex = i % 4;
        clip.mediaID = project.media[i % project.media.size()].id;
        clip.start = MediaTime(i * 0.5);
        clip.duration = MediaTime(3);
        clip.transform.x = 0.25 + 0.0001 * i;
        if (clip.kind == ClipKind::caption)
            clip.textStyle = TextClipStyle::subtitleDefault(QStringLiteral("Caption number %1").arg(i));
        for (int k = 0; k < 2; ++k) {
            LayerKeyframe key;
            key.id = makeUuid();
            key.time = k;
            key.transform.x = 0.1 * k;
            clip.keyframes.append(key);
        }
        project.timeline.clips.append(clip);
    }
    for (int i = 0; i < kSprites; ++i) {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.fillRect(2, 2, 4 + i % 20, 20, QColor(i * 5, 0, 0));
        painter.end();
        if (const auto sprite = makeCapturedCursor(image, QPointF(i % 16, 3)))
            project.interactions.cursorSprites.append(*sprite);
    }
    project.interactions.captureWidth = 2560;
    project.interactions.captureHeight = 1440;
    project.interactions.events.reserve(kEvents);
    for (int i = 0; i < kEvents; ++i) {
        InteractionEvent event;
        event.id = makeUuid();
        event.time = MediaTime(i / 60.0);
        event.kind = i % 50 == 0 ? InteractionEventKind::click
            : i % 37 == 0        ? InteractionEventKind::keyActivity
                                 : InteractionEventKind::move;
        event.x = (i % 1000) / 1000.0;
        event.y = (i % 777) / 777.0;
        if (event.kind == InteractionEventKind::keyActivity)
            event.keyLabel = QStringLiteral("⌘S");
        event.cursorSpriteID = project.interactions.cursorSprites[i % kSprites].id;
        project.interactions.events.append(event);
    }
    return project;
}

template <typename Body> double milliseconds(int repeats, Body&& body)
{
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i)
        body();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - begin).count() / repeats;
}

void print(const char* label, double value, const char* unit)
{
    std::printf("%s: %s %s\n", label, fixedText(value, 4).c_str(), unit);
}

} // namespace

int main()
{
    const VelotrineProject project = largeProject();
    QJsonObject tree;
    print("encode: records to JSON tree", milliseconds(5, [&] { tree = project.toJson(); }), "ms");
    QByteArray text;
    print("encode: JSON tree to text",
        milliseconds(5, [&] { text = QJsonDocument(tree).toJson(QJsonDocument::Indented); }), "ms");
    print("decode: text to JSON tree", milliseconds(5, [&] { tree = QJsonDocument::fromJson(text).object(); }), "ms");
    print("decode: JSON tree to records", milliseconds(5, [&] { (void)VelotrineProject::fromJson(JsonReader(tree)); }),
        "ms");
    print("encode to project.json text (2000 clips, 100000 events, 50 sprites)",
        milliseconds(5, [&] { text = project.toDocumentData(); }), "ms");
    std::printf("project.json size: %s MB\n", fixedText(text.size() / 1e6, 2).c_str());

    VelotrineProject decoded;
    print("decode from project.json text", milliseconds(5, [&] { decoded = VelotrineProject::fromDocumentData(text); }),
        "ms");
    if (!(decoded == project)) {
        std::printf("decoded project differs\n");
        return 1;
    }

    bool same = false;
    print("copy the project",
        milliseconds(10000,
            [&] {
                const VelotrineProject copy = project;
                same ^= copy.schemaVersion == 2;
            }),
        "ms");
    print("copy and rename (metadata.title)",
        milliseconds(10000,
            [&] {
                VelotrineProject copy = project;
                copy.metadata.title = QStringLiteral("Renamed");
                same ^= copy.metadata.title.size() == 7;
            }),
        "ms");
    print("copy and change one clip (detaches the clip list only)",
        milliseconds(200,
            [&] {
                VelotrineProject copy = project;
                copy.timeline.clips[1000].volume = 0.5;
                same ^= copy.timeline.clips[1000].volume == 0.5;
            }),
        "ms");
    print("compare a copy with the original (nothing changed)",
        milliseconds(10000,
            [&] {
                const VelotrineProject copy = project;
                same ^= copy == project;
            }),
        "ms");
    VelotrineProject changed = project;
    changed.timeline.clips[1999].volume = 0.25;
    print("compare after changing the last clip (lists compared element by element)",
        milliseconds(50, [&] { same ^= changed == project; }), "ms");
    std::printf("(checksum %d)\n", int(same));
    return 0;
}
