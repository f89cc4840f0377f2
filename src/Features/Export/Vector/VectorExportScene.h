#pragma once

#include "Core/Models/TimelineClip.h"
#include "Render/Frame/ExportRenderSnapshot.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace velotrine {

struct VelotrineProject;

// What a vector export reports while it runs and how it is stopped; every member may be left
// empty. Called on the export's thread.
struct VectorExportControl {
    std::function<void(double)> progress; // 0...1, by clips written
    std::function<void(const QString&)> warning; // something left out of the file, once per thing
    std::stop_token stop; // checked between clips and between raster frames
};

// One vector export's fixed values, shared by the writers of its clips: the canvas W x H (each
// at least 2), the range's start S and the animation's duration D (seconds), loop, the kept
// clips in layer order and the frozen render state the text and 3-D frames are drawn from.
struct VectorExportScene {
    const VelotrineProject& project;
    QString packageURL;
    int canvasW = 2;
    int canvasH = 2;
    double start = 0;
    double duration = 0.25;
    bool loop = true;
    QList<TimelineClip> kept;
    ExportRenderSnapshot snapshot;
    const VectorExportControl& control;
    QSet<QString> warned; // the warnings already given

    void warn(const QString& message)
    {
        if (control.warning && !warned.contains(message)) {
            warned.insert(message);
            control.warning(message);
        }
    }
    void throwIfStopped() const;
    // The clip's media file inside the package, or nothing (no media entry, or a path the
    // package resolver refuses: missing media).
    std::optional<QString> mediaPath(const TimelineClip& clip) const;
    // The picture of a file, read within the export's bounds and turned upright; nothing, and
    // the warning the video export gives, when it does not decode.
    std::optional<QImage> readPicture(const QString& path);
    // "The image “name” could not be decoded and was left out."
    void warnUndecodable(const QString& path);
};

// The largest picture file a vector export reads.
inline constexpr qint64 kVectorExportPictureBytes = 256 * 1024 * 1024;

} // namespace velotrine
