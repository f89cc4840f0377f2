#pragma once

// The project of the export benchmarks: a 1080p recording "Media/screen.mov" on the main
// screen lane over a gradient background, zoom blocks at strength 0.75, and a pointer that
// keeps moving (with a click every `clickEveryTenths` tenths of a second, 0 for none), so the
// cursor is drawn and the camera follows it.
#include "Core/Models/VelotrineProject.h"

#include <QList>

namespace velotrine::bench {

inline VelotrineProject standardExportProject(double seconds, const QList<MediaRange>& zooms, int clickEveryTenths)
{
    VelotrineProject project;
    project.id = QUuid::createUuid();
    MediaReference screen;
    screen.id = QUuid::createUuid();
    screen.relativePath = QStringLiteral("Media/screen.mov");
    screen.width = 1920;
    screen.height = 1080;
    screen.duration = MediaTime { seconds };
    project.media = { screen };
    project.canvas = CanvasSettings::polishedDefault();
    project.canvas.width = 1920;
    project.canvas.height = 1080;
    project.canvas.backgroundKind = CanvasSettings::BackgroundKind::gradient;
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = ClipKind::screenVideo;
    clip.track = TrackKind::screen;
    clip.mediaID = screen.id;
    clip.duration = MediaTime { seconds };
    project.timeline.clips = { clip };
    for (const MediaRange& range : zooms) {
        ZoomBlock zoom;
        zoom.range = range;
        zoom.strength = 0.75;
        project.timeline.zooms.append(zoom);
    }
    for (int i = 0; i <= int(seconds * 10); ++i) {
        InteractionEvent event;
        event.id = QUuid::createUuid();
        event.time = MediaTime { i / 10.0 };
        const bool click = clickEveryTenths > 0 && i % clickEveryTenths == clickEveryTenths / 7;
        event.kind = click ? InteractionEventKind::click : InteractionEventKind::move;
        event.x = 0.25 + 0.5 * ((i % 70) / 70.0);
        event.y = 0.3 + 0.4 * ((i % 45) / 45.0);
        project.interactions.events.append(event);
    }
    return project;
}

} // namespace velotrine::bench
