#pragma once

// Projects made the same way on every run (fixed ids, dates and numbers), for the tests that
// compare written project.json text byte for byte and for the fuzzers' seed corpus.
#include "Core/Models/VelotrineProject.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <utility>

namespace velotrine::test {

// The n-th id of a fixture: the same on every run.
inline QUuid fixtureId(std::uint32_t n)
{
    return QUuid(0x5e1d0000u + n, 0x1234, 0x4abc, 0x8f, 0x01, 0x02, 0x03, std::uint8_t(n >> 16), std::uint8_t(n >> 8),
        std::uint8_t(n), 0x42);
}

// The default canvas gradient's stops and points get new ids each time: fixed ones here.
inline void fixGradientIds(VelotrineProject& project)
{
    std::uint32_t next = 50;
    for (CanvasGradientStop& stop : project.canvas.gradientSpec.stops)
        stop.id = fixtureId(next++);
    for (CanvasMeshPoint& point : project.canvas.gradientSpec.meshPoints)
        point.id = fixtureId(next++);
}

inline VelotrineProject fixtureBase(const QString& title, std::int64_t width, std::int64_t height)
{
    VelotrineProject project = VelotrineProject::newUntitled(width, height);
    fixGradientIds(project);
    project.id = fixtureId(1);
    project.metadata.title = title;
    project.metadata.createdAt = QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26), Qt::UTC);
    project.metadata.modifiedAt = QDateTime(QDate(2026, 3, 15), QTime(8, 0, 0), Qt::UTC);
    return project;
}

// A small pointer image stored as PNG bytes (not encoded at run time, so no library
// version changes the bytes).
inline QByteArray fixturePng(int n)
{
    QByteArray bytes = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000020000000208060000007247");
    bytes.append(char(n));
    return bytes;
}

// Every record kind with its optional parts present, awkward strings and numbers included.
inline VelotrineProject fullFixtureProject()
{
    VelotrineProject project = fixtureBase(QStringLiteral("Tour \"one\" \\ tab\t nl\n ctl\x01 é ⌘ 😀"), 2560, 1440);
    std::uint32_t next = 100;
    MediaReference screen;
    screen.id = fixtureId(next++);
    screen.relativePath = QStringLiteral("Media/screen.mov");
    screen.duration = MediaTime(62.25);
    screen.width = 2560;
    screen.height = 1440;
    MediaReference external;
    external.id = fixtureId(next++);
    external.relativePath = QStringLiteral("/home/u/Vidéos/clip 1.mp4");
    external.isExternal = true;
    external.bookmarkData = QByteArray("\x00\x01\xfe\xff bookmark", 14);
    project.media = { screen, external };

    TimelineClip video;
    video.id = fixtureId(next++);
    video.mediaID = screen.id;
    video.duration = MediaTime(62.25);
    video.sourceOut = MediaTime(62.25);
    video.speed = 1.5;
    video.volume = 0.1 + 0.2;
    video.label = QStringLiteral("Main take");
    video.transform.x = 1e-7;
    video.transform.y = -0.0;
    video.linkGroupID = fixtureId(next++);
    LayerKeyframe key;
    key.id = fixtureId(next++);
    key.time = 1.0 / 3.0;
    key.transform.x = 123456789.125;
    key.easing = ZoomEasing::bezier;
    key.bezier = { 0.1, 0.7, 0.3, 1 };
    video.keyframes = { key };

    TimelineClip title;
    title.id = fixtureId(next++);
    title.kind = ClipKind::title;
    title.track = TrackKind::overlays;
    title.start = MediaTime(2);
    title.duration = MediaTime(4);
    title.textStyle = TextClipStyle::subtitleDefault(QStringLiteral("Hello, “world” — 1/2 ½"));
    title.textStyle->wordTimings = { CaptionWordTiming { 0, 0.5 }, CaptionWordTiming { 0.5, 1.25 } };
    title.textStyle->backgroundHex = QStringLiteral("#112233");
    title.textStyle->pathClipID = fixtureId(next++);
    LayerKeyframe textKey;
    textKey.id = fixtureId(next++);
    textKey.time = 2;
    textKey.textStyle = title.textStyle;
    title.keyframes = { textKey };

    TimelineClip shape;
    shape.id = fixtureId(next++);
    shape.kind = ClipKind::shape;
    shape.track = TrackKind::overlays;
    shape.layerIndex = 3;
    shape.start = MediaTime(1e21);
    shape.duration = MediaTime(5e-324);
    ShapeClipStyle style;
    style.kind = ShapeClipStyle::Kind::path;
    style.cornerRadiusTL = 0.25;
    style.cornerRadiusBR = 1e300;
    style.pathPoints = { PathPoint { 0, 0, PathTangent { 0.1, -0.1 }, std::nullopt },
        PathPoint { 1, 0.5, std::nullopt, PathTangent { -2.5e-5, 3 } } };
    shape.shapeStyle = style;
    shape.parentID = fixtureId(next++);
    project.timeline.clips = { video, title, shape };

    ZoomBlock zoom;
    zoom.id = fixtureId(next++);
    zoom.range = MediaRange { MediaTime(3), MediaTime(6.5) };
    zoom.strength = 0.52;
    zoom.scale = 2.25;
    zoom.anchorX = 0.125;
    project.timeline.zooms = { zoom };
    TransitionRef transition;
    transition.id = fixtureId(next++);
    transition.betweenClipA = video.id;
    transition.betweenClipB = title.id;
    transition.duration = MediaTime(0.5);
    project.timeline.transitions = { transition };
    TimelineMarker marker;
    marker.id = fixtureId(next++);
    marker.time = MediaTime(10);
    marker.endTime = MediaTime(12);
    marker.notes = QStringLiteral("line one\nline two");
    marker.kind = TimelineMarker::Kind::todo;
    project.timeline.markers = { marker };
    project.timeline.hiddenTracks = { TrackKind::captions };
    project.timeline.hiddenLanes = { QStringLiteral("overlays#2") };
    project.timeline.lockedLanes = { QStringLiteral("text#0"), QStringLiteral("screen#0") };
    project.timeline.visualStackOrder = { TrackKind::overlays, TrackKind::screen };
    project.timeline.minimumDuration = MediaTime(30);

    CanvasGuide guide;
    guide.id = fixtureId(next++);
    guide.orientation = CanvasGuide::Orientation::horizontal;
    guide.position = 0.5;
    project.canvas.guides = { guide };

    for (int i = 0; i < 3; ++i) {
        CapturedCursor sprite;
        sprite.id = QStringLiteral("sprite-%1").arg(i);
        sprite.png = fixturePng(i);
        sprite.hotSpotX = i / 7.0;
        sprite.hotSpotY = 0.04;
        project.interactions.cursorSprites.append(sprite);
    }
    project.interactions.captureWidth = 2560;
    project.interactions.captureHeight = 1440;
    const InteractionEventKind kinds[] = { InteractionEventKind::move, InteractionEventKind::click,
        InteractionEventKind::keyActivity, InteractionEventKind::scroll };
    for (int i = 0; i < 8; ++i) {
        InteractionEvent event;
        event.id = fixtureId(next++);
        event.time = MediaTime(i * 0.1);
        event.kind = kinds[i % 4];
        event.x = i / 9.0;
        event.y = 1 - i / 11.0;
        event.deltaX = event.kind == InteractionEventKind::scroll ? -12.5 : 0;
        if (event.kind == InteractionEventKind::keyActivity)
            event.keyLabel = i % 8 == 2 ? QStringLiteral("⌘⇧S") : QStringLiteral("\"/\\");
        event.cursorSpriteID = QStringLiteral("sprite-%1").arg(i % 3);
        project.interactions.events.append(event);
    }
    project.exportSettings.applyQualityProfile(ExportSettings::QualityProfile::high);
    project.exportSettings.exportRange = MediaRange { MediaTime(0.5), MediaTime(2) };
    project.cover = ProjectCover { ProjectCover::Source::frame, 1.5, std::nullopt };
    project.webcam.corner = WebcamLayout::Corner::topLeft;
    project.transcriptRelativePath = QStringLiteral("Transcript/transcript.json");
    project.captionsRelativePath = QStringLiteral("Transcript/captions.vtt");
    return project;
}

// A long recording's project: `clips` clips and `events` pointer events.
inline VelotrineProject largeFixtureProject(int clips, int events)
{
    VelotrineProject project = fixtureBase(QStringLiteral("Large"), 2560, 1440);
    std::uint32_t next = 1000;
    for (int i = 0; i < 20; ++i) {
        MediaReference media;
        media.id = fixtureId(next++);
        media.relativePath = QStringLiteral("Media/import-%1.mov").arg(i);
        media.duration = MediaTime(60);
        media.width = 1920;
        media.height = 1080;
        project.media.append(media);
    }
    for (int i = 0; i < clips; ++i) {
        TimelineClip clip;
        clip.id = fixtureId(next++);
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
            key.id = fixtureId(next++);
            key.time = k;
            key.transform.x = 0.1 * k;
            clip.keyframes.append(key);
        }
        project.timeline.clips.append(clip);
    }
    for (int i = 0; i < 50; ++i) {
        CapturedCursor sprite;
        sprite.id = QStringLiteral("sprite-%1").arg(i);
        sprite.png = fixturePng(i).repeated(8);
        sprite.hotSpotX = (i % 16) / 32.0;
        sprite.hotSpotY = 3 / 32.0;
        project.interactions.cursorSprites.append(sprite);
    }
    project.interactions.captureWidth = 2560;
    project.interactions.captureHeight = 1440;
    project.interactions.events.reserve(events);
    for (int i = 0; i < events; ++i) {
        InteractionEvent event;
        event.id = fixtureId(next++);
        event.time = MediaTime(i / 60.0);
        event.kind = i % 50 == 0 ? InteractionEventKind::click
            : i % 37 == 0        ? InteractionEventKind::keyActivity
                                 : InteractionEventKind::move;
        event.x = (i % 1000) / 1000.0;
        event.y = (i % 777) / 777.0;
        if (event.kind == InteractionEventKind::keyActivity)
            event.keyLabel = QStringLiteral("⌘S");
        event.cursorSpriteID = project.interactions.cursorSprites[i % 50].id;
        project.interactions.events.append(event);
    }
    return project;
}

// The named fixtures the byte-identity table and the seed corpus share.
inline QList<std::pair<QString, VelotrineProject>> documentFixtures()
{
    VelotrineProject blank = VelotrineProject::newBlank(QStringLiteral("Blank"), 1280, 720, 10);
    blank.id = fixtureId(2);
    fixGradientIds(blank);
    blank.metadata.createdAt = QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59), Qt::UTC);
    blank.metadata.modifiedAt = blank.metadata.createdAt;
    return {
        { QStringLiteral("blank"), blank },
        { QStringLiteral("full"), fullFixtureProject() },
        { QStringLiteral("large"), largeFixtureProject(2000, 100000) },
    };
}

} // namespace velotrine::test
