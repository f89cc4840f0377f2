#pragma once

#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QDir>
#include <QString>

namespace velotrine::test {

// A package for playback tests: a 3 s, 640x360 recording of coded frames (Media/screen.mov)
// with its system audio beside it (Audio/system.m4a, a 440 Hz tone), one screen clip over it,
// click and typing sounds off. Writes project.json too; returns the project.
inline VelotrineProject writePlaybackFixturePackage(const QString& package)
{
    for (const QString& folder : ProjectPackageStore::packageFolders())
        QDir(package).mkpath(folder);
    TestPatternOptions video;
    video.durationSeconds = 3;
    video.size = QSize(640, 360);
    writeTestPattern(QDir(package).filePath(QStringLiteral("Media/screen.mov")), video);
    TestPatternOptions sound;
    sound.durationSeconds = 3;
    sound.hasVideo = false;
    sound.audio = TestPatternAudio::aac;
    writeTestPattern(QDir(package).filePath(QStringLiteral("Audio/system.m4a")), sound);

    VelotrineProject project;
    project.id = QUuid::createUuid();
    MediaReference screen;
    screen.id = QUuid::createUuid();
    screen.relativePath = QStringLiteral("Media/screen.mov");
    screen.width = 640;
    screen.height = 360;
    project.media = { screen };
    project.canvas = CanvasSettings::rawDefault();
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = TrackKind::screen;
    clip.kind = ClipKind::screenVideo;
    clip.duration = MediaTime(3);
    clip.mediaID = screen.id;
    project.timeline.clips = { clip };
    project.interactionSounds.clicksEnabled = false;
    project.interactionSounds.typingEnabled = false;
    ProjectPackageStore::writeProjectAtomically(project, QDir(package).filePath(QStringLiteral("project.json")));
    return project;
}

} // namespace velotrine::test
