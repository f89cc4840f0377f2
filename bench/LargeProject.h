#pragma once

// The large project the document and package store benchmarks share: 2,000 clips, 100,000
// recorded events and 50 cursor images.
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/Uuid.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace velotrine::bench {

constexpr int kClips = 2000;
constexpr int kEvents = 100000;
constexpr int kSprites = 50;

// The shared machine's load beside the figures: its wall times are only as good as it is low.
inline void printLoadAverage(const char* label)
{
    double loads[3] = {};
    if (getloadavg(loads, 3) == 3)
        std::printf("%s: %.2f %.2f %.2f (1, 5, 15 min)\n", label, loads[0], loads[1], loads[2]);
}

inline VelotrineProject largeProject()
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

// The large project without its clips that start before `seconds`: the canvas benchmarks' own
// layers at time 0 are then the only ones over the screen.
inline VelotrineProject largeProjectFrom(double seconds)
{
    VelotrineProject project = largeProject();
    project.timeline.clips.erase(std::remove_if(project.timeline.clips.begin(), project.timeline.clips.end(),
                                     [seconds](const TimelineClip& clip) { return clip.start.seconds < seconds; }),
        project.timeline.clips.end());
    return project;
}

} // namespace velotrine::bench
