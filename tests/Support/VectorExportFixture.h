#pragma once

// The project the vector export tests write: 1920 x 1080 and 3 s over a left-to-right linear
// gradient, with an orange rounded rectangle moving from x 0.3 to 0.7 over its first second, a
// title fading in at 1 s and a 400 x 300 PNG picture. Made at test time.
#include "Core/Models/VelotrineProject.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QUuid>

namespace velotrine::test {

inline QUuid vectorFixtureId(int n)
{
    return QUuid(QStringLiteral("3F2A9C%1-0000-4000-8000-000000000000").arg(n, 2, 10, QLatin1Char('0')));
}

inline constexpr char kVectorFixtureOrange[] = "#FF8000";

inline LayerTransform vectorFixtureBox(double x, double y, double width, double height)
{
    LayerTransform t = LayerTransform::identity;
    t.x = x;
    t.y = y;
    t.width = width;
    t.height = height;
    return t;
}

inline TimelineClip vectorFixtureClip(int n, ClipKind kind, TrackKind track, double start, double duration, int layer)
{
    TimelineClip clip;
    clip.id = vectorFixtureId(n);
    clip.kind = kind;
    clip.track = track;
    clip.layerIndex = layer;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    return clip;
}

// A 640 x 360 project over a solid #102030, without clips.
inline VelotrineProject vectorFixtureEmptyProject(std::int64_t w = 640, std::int64_t h = 360)
{
    VelotrineProject project = VelotrineProject::newUntitled(w, h);
    project.canvas.width = w;
    project.canvas.height = h;
    project.canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
    project.canvas.backgroundColorHex = QStringLiteral("#102030");
    project.timeline.clips.clear();
    return project;
}

// A still rectangle in the middle fifth of the canvas.
inline TimelineClip vectorFixtureShape(int n, double start, double duration, int layer)
{
    TimelineClip clip = vectorFixtureClip(n, ClipKind::shape, TrackKind::overlays, start, duration, layer);
    clip.transform = vectorFixtureBox(0.5, 0.5, 0.2, 0.2);
    clip.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    return clip;
}

// The rounded rectangle, keyframed from x 0.3 at 0 s to 0.7 at 1 s, linear.
inline TimelineClip vectorFixtureRectangle()
{
    TimelineClip clip = vectorFixtureClip(1, ClipKind::shape, TrackKind::overlays, 0, 3, 2);
    clip.transform = vectorFixtureBox(0.3, 0.5, 0.1, 0.15);
    ShapeClipStyle style = ShapeClipStyle::solid(ShapeClipStyle::Kind::roundedRectangle);
    style.fillHex = QString::fromLatin1(kVectorFixtureOrange);
    style.fillOpacity = 1;
    style.strokeWidth = 0;
    style.cornerRadius = 0.25;
    clip.shapeStyle = style;
    LayerKeyframe from;
    from.id = vectorFixtureId(11);
    from.time = 0;
    from.transform = clip.transform;
    from.easing = ZoomEasing::linear;
    LayerKeyframe to = from;
    to.id = vectorFixtureId(12);
    to.time = 1;
    to.transform.x = 0.7;
    clip.keyframes = { from, to };
    return clip;
}

inline VelotrineProject vectorFixtureProject()
{
    VelotrineProject project = VelotrineProject::newUntitled(1920, 1080);
    project.id = vectorFixtureId(90);
    project.metadata.title = QStringLiteral("Vector fixture");
    project.canvas.width = 1920;
    project.canvas.height = 1080;
    project.canvas.backgroundKind = CanvasSettings::BackgroundKind::gradient;
    project.canvas.gradientSpec.kind = CanvasGradientSpec::Kind::linear;
    project.canvas.gradientSpec.angle = 0;
    project.canvas.gradientSpec.stops = { CanvasGradientStop(QStringLiteral("#1030A0"), 0, vectorFixtureId(81)),
        CanvasGradientStop(QStringLiteral("#20C040"), 1, vectorFixtureId(82)) };
    project.canvas.syncGradientLegacyHex();

    MediaReference picture;
    picture.id = vectorFixtureId(70);
    picture.relativePath = QStringLiteral("Media/picture.png");
    picture.width = 400;
    picture.height = 300;
    project.media = { picture };

    TimelineClip image = vectorFixtureClip(3, ClipKind::image, TrackKind::images, 0, 3, 1);
    image.mediaID = picture.id;
    image.transform = vectorFixtureBox(0.8, 0.8, 400.0 / 1920, 300.0 / 1080);

    TimelineClip title = vectorFixtureClip(2, ClipKind::title, TrackKind::overlays, 1, 2, 3);
    title.textStyle = TextClipStyle::titleDefault(QStringLiteral("Hello"));
    title.textStyle->entrance = TextClipStyle::Motion::fade;
    title.textStyle->exit = TextClipStyle::Motion::none;
    title.transform = vectorFixtureBox(0.5, 0.2, 0.4, 0.2);

    project.timeline.clips = { vectorFixtureRectangle(), title, image };
    return project;
}

// The picture: magenta over its left half, cyan over its right.
inline QImage vectorFixturePicture()
{
    QImage picture(400, 300, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 255));
    for (int y = 0; y < 300; ++y)
        for (int x = 200; x < 400; ++x)
            picture.setPixel(x, y, qRgb(0, 255, 255));
    return picture;
}

// Writes the package (project.json and its picture) into `folder`.
inline bool writeVectorFixturePackage(const QString& folder, const VelotrineProject& project)
{
    QDir(folder).mkpath(QStringLiteral("Media"));
    if (!vectorFixturePicture().save(folder + QStringLiteral("/Media/picture.png")))
        return false;
    QFile file(folder + QStringLiteral("/project.json"));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(project.toDocumentData()) > 0;
}

} // namespace velotrine::test
