#pragma once

// The frames the renderer benchmarks draw: the standard 1080p frame (gradient background,
// polished rounded plate with drop shadow, zoom 2x with motion blur) and the layered frame
// (five image overlays, two texts, a webcam bubble and key chips on it, or the same layers on
// a plain plate the fast path draws).
#include "BenchOptions.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Render/Frame/ExportRenderSnapshot.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

namespace velotrine::bench {

inline constexpr QSize kLayeredSize(1920, 1080);
inline constexpr int kLayeredCameraTrack = 5;

// A screen recording's picture: the test pattern with some window-like blocks on it.
inline QImage screenPicture(QSize size)
{
    QImage image = testPatternFrame(size, 42).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (int i = 0; i < 24; ++i)
        painter.fillRect(QRect(i * size.width() / 24, (i * 53) % size.height(), size.width() / 7, size.height() / 9),
            QColor::fromHsv(i * 15, 120, 235));
    return image;
}

inline ExportRenderSnapshot standardSnapshot(QSize size)
{
    VelotrineProject project;
    MediaReference screen;
    screen.id = QUuid::createUuid();
    screen.relativePath = "Media/screen.mov";
    screen.width = size.width();
    screen.height = size.height();
    project.media = { screen };
    project.canvas = CanvasSettings::polishedDefault();
    project.canvas.width = size.width();
    project.canvas.height = size.height();
    project.canvas.backgroundKind = CanvasSettings::BackgroundKind::gradient;
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = ClipKind::screenVideo;
    clip.track = TrackKind::screen;
    clip.mediaID = screen.id;
    clip.duration = MediaTime { 60 };
    project.timeline.clips = { clip };
    ZoomBlock zoom;
    zoom.range = MediaRange { MediaTime { 0 }, MediaTime { 60 } };
    zoom.strength = 0.75;
    project.timeline.zooms = { zoom };
    return ExportRenderSnapshot::make(project, "/tmp/bench.zephyrcut", QSizeF(size), 1,
        VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30);
}

inline ZoomLayout::Frame standardCamera()
{
    ZoomLayout::Frame zoom;
    zoom.scale = 2;
    zoom.windowMinX = 0.3;
    zoom.windowMinY = 0.2;
    zoom.anchorX = 0.55;
    zoom.anchorY = 0.45;
    zoom.motionBlur = 3;
    return zoom;
}

inline TimelineClip clipOf(ClipKind kind, TrackKind track, std::optional<QUuid> media = {})
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = kind;
    clip.track = track;
    clip.mediaID = media;
    clip.duration = MediaTime { 60 };
    return clip;
}

inline MediaReference mediaOf(const QString& path, QSize size)
{
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = path;
    media.width = size.width();
    media.height = size.height();
    return media;
}

// What the layered frame holds.
struct LayeredFrame {
    bool polished = true; // a polished canvas; else raw, with a rectangle plate
    bool zoomed = true; // a 2x zoom over the whole minute
    bool webcam = true;
    bool keys = true; // key presses for the chips
    int images = 5; // in a row of five, the pictures again from the sixth on
};

// The layered frame's project: the screen plate, the image overlays, two texts, the pointer
// moving for a minute and what `frame` adds.
inline VelotrineProject layeredProject(const LayeredFrame& frame)
{
    VelotrineProject project;
    const MediaReference screen = mediaOf("Media/screen.mov", kLayeredSize);
    project.media = { screen };
    project.canvas = frame.polished ? CanvasSettings::polishedDefault() : CanvasSettings::rawDefault();
    project.canvas.width = kLayeredSize.width();
    project.canvas.height = kLayeredSize.height();
    project.canvas.backgroundKind = CanvasSettings::BackgroundKind::gradient;
    TimelineClip plate = clipOf(ClipKind::screenVideo, TrackKind::screen, screen.id);
    if (!frame.polished)
        plate.transform.maskShape = LayerTransform::MaskShape::rectangle;
    project.timeline.clips = { plate };
    for (int i = 0; i < frame.images; ++i) {
        const MediaReference picture = mediaOf(QStringLiteral("Media/overlay%1.png").arg(i % 5), QSize(800, 600));
        project.media.append(picture);
        TimelineClip overlay = clipOf(ClipKind::image, TrackKind::images, picture.id);
        overlay.layerIndex = i;
        overlay.transform.x = 0.15 + 0.17 * (i % 5);
        overlay.transform.y = 0.25;
        overlay.transform.width = 0.14;
        overlay.transform.height = 0.18;
        overlay.transform.cornerRadius = 0.1;
        project.timeline.clips.append(overlay);
    }
    for (int i = 0; i < 2; ++i) {
        TimelineClip text
            = clipOf(i == 0 ? ClipKind::title : ClipKind::caption, i == 0 ? TrackKind::overlays : TrackKind::captions);
        text.textStyle = i == 0 ? TextClipStyle::titleDefault(QStringLiteral("Export layers benchmark"))
                                : TextClipStyle::subtitleDefault(QStringLiteral("Five pictures, two texts and chips"));
        text.transform.y = i == 0 ? 0.12 : 0.78;
        project.timeline.clips.append(text);
    }
    if (frame.webcam) {
        const MediaReference camera = mediaOf("Media/camera.mov", QSize(1280, 720));
        project.media.append(camera);
        TimelineClip webcam = clipOf(ClipKind::cameraVideo, TrackKind::camera, camera.id);
        webcam.transform = project.webcam.transform(16.0 / 9);
        project.timeline.clips.append(webcam);
    }
    if (frame.zoomed) {
        ZoomBlock zoom;
        zoom.range = MediaRange { MediaTime { 0 }, MediaTime { 60 } };
        zoom.strength = 0.75;
        project.timeline.zooms = { zoom };
    }
    for (double t = 0; t < 60; t += 0.05) {
        InteractionEvent move;
        move.id = QUuid::createUuid();
        move.time = MediaTime { t };
        move.x = 0.5 + 0.1 * std::sin(t);
        move.y = 0.5;
        project.interactions.events.append(move);
        if (frame.keys && std::fmod(t, 0.4) < 0.05) {
            InteractionEvent key = move;
            key.id = QUuid::createUuid();
            key.kind = InteractionEventKind::keyActivity;
            key.keyLabel = QStringLiteral("⌘⇧K");
            project.interactions.events.append(key);
        }
    }
    project.interactions.captureWidth = kLayeredSize.width();
    project.interactions.captureHeight = kLayeredSize.height();
    project.cursor.hideWhenInactive = false;
    return project;
}

// `standard`: the polished, zoomed frame with the webcam; otherwise a plain plate the fast
// path draws, with the same overlays, texts and chips.
inline VelotrineProject layeredProject(bool standard)
{
    return layeredProject({ standard, standard, standard, true, 5 });
}

// The layered project's export snapshot.
inline ExportRenderSnapshot layeredSnapshot(const QString& package, bool standard)
{
    const VelotrineProject project = layeredProject(standard);
    QHash<QUuid, int> tracks;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (clip.kind == ClipKind::cameraVideo)
            tracks.insert(clip.id, kLayeredCameraTrack);
    }
    return ExportRenderSnapshot::make(project, package, QSizeF(kLayeredSize), 1,
        VideoFrameOrientation::Affine::identity(), tracks, {}, ExportSettings::QualityProfile::balanced, 30);
}

// The pictures of the layered frame's image overlays, into the package's Media folder.
inline void writeLayeredPictures(const QString& package)
{
    QDir(package).mkpath("Media");
    for (int i = 0; i < 5; ++i)
        testPatternFrame(QSize(800, 600), i * 7)
            .save(QDir(package).filePath(QStringLiteral("Media/overlay%1.png").arg(i)));
}

// The best of 5 rounds of 10 frames (at 1 s plus a frame each) after 3 warm-up frames,
// milliseconds per frame (one frame in a smoke run).
inline double bestMs(const std::function<void(double)>& frame)
{
    for (int i = 0, warmUps = fullOrSmoke(3, 0); i < warmUps; ++i)
        frame(1.0);
    double best = 1e300;
    const int frames = fullOrSmoke(10, 1);
    for (int round = 0, rounds = fullOrSmoke(5, 1); round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i)
            frame(1.0 + i / 30.0);
        best = std::min(
            best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames);
    }
    return best;
}

} // namespace velotrine::bench
