#include "tools/ZoomInspectorGallery.h"

#include "Core/Models/VelotrineProject.h"
#include "Features/Editor/Framing/ZoomPlacementPreview.h"
#include "Features/Editor/Inspector/ProjectEffects/ZoomInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/ZoomPlacementInspector.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace velotrine::tool {

namespace {

// The recordings every page reads, written once per run: one package per shape.
class ZoomGalleryPackages {
public:
    // The package holding a recording of `size`; empty when it could not be written.
    QString package(QSize size)
    {
        const QString key = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        if (auto found = m_written.find(key); found != m_written.end())
            return found->second;
        const QString package = m_scratch.filePath(key + QStringLiteral(".zephyrcut"));
        QDir(package).mkpath(QStringLiteral("Media"));
        try {
            TestPatternOptions movie;
            movie.durationSeconds = 4;
            movie.size = size;
            writeTestPattern(QDir(package).filePath(QStringLiteral("Media/screen.mov")), movie);
        } catch (const std::exception&) {
            return m_written[key] = QString();
        }
        return m_written[key] = package;
    }

private:
    QTemporaryDir m_scratch;
    std::map<QString, QString> m_written;
};

ZoomGalleryPackages& zoomGalleryPackages()
{
    static ZoomGalleryPackages packages;
    return packages;
}

// A 1920×1080 canvas over a recording of `size` with the pointer drifting right for 4 s.
VelotrineProject zoomGalleryProject(QSize size)
{
    VelotrineProject project = VelotrineProject::newUntitled(1920, 1080);
    project.metadata.captureWidth = size.width();
    project.metadata.captureHeight = size.height();
    MediaReference screen;
    screen.id = QUuid::createUuid();
    screen.relativePath = QStringLiteral("Media/screen.mov");
    screen.width = size.width();
    screen.height = size.height();
    project.media = { screen };
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = TrackKind::screen;
    clip.kind = ClipKind::screenVideo;
    clip.duration = MediaTime(4);
    clip.mediaID = screen.id;
    project.timeline.clips = { clip };
    project.interactions.captureWidth = size.width();
    project.interactions.captureHeight = size.height();
    for (int i = 0; i <= 240; ++i) {
        InteractionEvent move;
        move.time = MediaTime(i / 60.0);
        move.kind = InteractionEventKind::move;
        move.x = 0.2 + 0.6 * i / 240.0;
        move.y = 0.35 + 0.1 * i / 240.0;
        project.interactions.events.append(move);
    }
    return project;
}

ZoomBlock zoomGalleryBlock(bool follow)
{
    ZoomBlock zoom;
    zoom.id = QUuid::createUuid();
    zoom.range = MediaRange { MediaTime(1), MediaTime(3) };
    zoom.strength = 0.7407407;
    zoom.motionStyle = ZoomMotionStyle::smooth;
    zoom.entryDuration = 0.6;
    zoom.exitDuration = 0.6;
    zoom.targetX = 0.62;
    zoom.targetY = 0.4;
    zoom.followCursor = follow;
    return zoom;
}

// Waits (with a ceiling) for the preview's still, so the picture shows the real frame.
void waitForZoomGalleryStill(const ZoomPlacementPreview* preview)
{
    QElapsedTimer waited;
    waited.start();
    while (preview && preview->still().isNull() && waited.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

QWidget* zoomGalleryInspector(bool follow, int selectionCount, bool unlinked)
{
    static VelotrineProject project;
    project = zoomGalleryProject(QSize(1280, 720));
    ZoomBlock zoom = zoomGalleryBlock(follow);
    zoom.easingLinked = !unlinked;
    project.timeline.zooms = { zoom };
    ZoomInspectorInputs inputs;
    inputs.zoom = zoom;
    inputs.project = &project;
    inputs.preview.packageURL = zoomGalleryPackages().package(QSize(1280, 720));
    inputs.preview.useOriginalPreview = true;
    inputs.playhead = 2;
    inputs.selectionCount = selectionCount;
    return new ZoomInspector(inputs);
}

QWidget* zoomGalleryPlacement(QSize recording, bool withStill)
{
    static VelotrineProject project;
    project = zoomGalleryProject(recording);
    ZoomPlacementInspectorInputs inputs;
    inputs.project = &project;
    if (withStill)
        inputs.preview.packageURL = zoomGalleryPackages().package(recording);
    inputs.preview.useOriginalPreview = true;
    inputs.time = 2;
    inputs.strength = project.smartZoom.zoomStrength;
    return new ZoomPlacementInspector(inputs);
}

void waitForZoomInspectorStill(QWidget* inspector)
{
    if (auto* zoom = qobject_cast<ZoomInspector*>(inspector))
        waitForZoomGalleryStill(zoom->preview());
    else if (auto* placement = qobject_cast<ZoomPlacementInspector*>(inspector))
        waitForZoomGalleryStill(placement->preview());
}

// Presses on the box a quarter in from its left and moves a little: the drag in progress.
void pressIntoZoomGalleryBox(QWidget* inspector)
{
    auto* placement = qobject_cast<ZoomPlacementInspector*>(inspector);
    if (!placement)
        return;
    waitForZoomGalleryStill(placement->preview());
    for (QWidget* box : placement->preview()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (box->inherits("QLabel"))
            continue;
        const QPointF at(box->width() * 0.25, box->height() * 0.6);
        QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(box, &press);
        const QPointF moved = at + QPointF(12, -6);
        QMouseEvent move(QEvent::MouseMove, moved, box->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(box, &move);
    }
}

} // namespace

QList<InspectorGalleryFixture> zoomInspectorGalleryFixtures()
{
    QList<InspectorGalleryFixture> fixtures;
    fixtures.append({ QStringLiteral("zoom-placed"), [] { return zoomGalleryInspector(false, 1, false); },
        waitForZoomInspectorStill });
    fixtures.append({ QStringLiteral("zoom-following"), [] { return zoomGalleryInspector(true, 1, false); },
        waitForZoomInspectorStill });
    fixtures.append({ QStringLiteral("zoom-three-selected-unlinked"),
        [] { return zoomGalleryInspector(false, 3, true); }, waitForZoomInspectorStill });
    const struct {
        const char* name;
        QSize recording;
    } shapes[] = { { "16x9", QSize(1280, 720) }, { "4x5", QSize(720, 900) }, { "9x16", QSize(720, 1280) } };
    for (const auto& shape : shapes) {
        const QSize recording = shape.recording;
        fixtures.append({ QStringLiteral("zoom-placement-%1").arg(QLatin1String(shape.name)),
            [recording] { return zoomGalleryPlacement(recording, true); }, waitForZoomInspectorStill });
        fixtures.append({ QStringLiteral("zoom-placement-%1-no-still").arg(QLatin1String(shape.name)),
            [recording] { return zoomGalleryPlacement(recording, false); } });
    }
    fixtures.append({ QStringLiteral("zoom-placement-16x9-dragging"),
        [] { return zoomGalleryPlacement(QSize(1280, 720), true); }, pressIntoZoomGalleryBox });
    return fixtures;
}

} // namespace velotrine::tool
