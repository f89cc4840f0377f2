#include "tools/FramingGalleryCommand.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Editor/Framing/CropEditorSheet.h"
#include "Features/Editor/Framing/CropStage.h"
#include "Features/Editor/Framing/LayerCropEditorSheet.h"
#include "Features/Editor/Sidebar/ProjectCoverEditor.h"
#include "Platform/Media/TestPatternWriter.h"
#include "tools/WidgetPng.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace velotrine::tool {

namespace {

// Waits (with a ceiling) for the sheet's still, so each picture shows the real frame.
bool waitForFramingStill(const CropStage& stage)
{
    QElapsedTimer waited;
    waited.start();
    while (!stage.hasStill() && waited.elapsed() < 20000)
        settleEvents(20);
    return stage.hasStill();
}

void sendFramingMouse(QWidget* target, QEvent::Type type, QPointF position, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, position, target->mapToGlobal(position), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Presses the crop's bottom-right corner and drags it up and left, leaving the drag open.
void holdCornerResize(CropStage& stage)
{
    const QRectF picture = stage.pictureRect();
    const QRectF crop = stage.interaction().cropRect();
    const QPointF corner(
        picture.left() + crop.right() * picture.width(), picture.top() + crop.bottom() * picture.height());
    sendFramingMouse(&stage, QEvent::MouseButtonPress, corner, Qt::LeftButton);
    sendFramingMouse(
        &stage, QEvent::MouseMove, corner - QPointF(picture.width() * 0.12, picture.height() * 0.1), Qt::LeftButton);
    stage.finishAnimations();
}

// The sidebar's ground under the cover editor.
class FramingGallerySidebarPage final : public QWidget {
public:
    explicit FramingGallerySidebarPage(QWidget* content)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 8, 12, 8);
        column->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), VelotrineChromeContext::palette().surface);
    }
};

bool writeFramingPackage(const QString& package, QTextStream& err)
{
    QDir(package).mkpath(QStringLiteral("Media"));
    QDir(package).mkpath(QStringLiteral("Thumbnails"));
    try {
        TestPatternOptions movie;
        movie.durationSeconds = 3;
        movie.size = QSize(1280, 720);
        writeTestPattern(QDir(package).filePath(QStringLiteral("Media/screen.mov")), movie);
    } catch (const std::exception& error) {
        err << "cannot write the gallery's movie: " << error.what() << "\n";
        return false;
    }
    const QImage frame = testPatternFrame(QSize(900, 900), 42);
    if (!frame.save(QDir(package).filePath(QStringLiteral("Media/logo.png")))
        || !testPatternFrame(QSize(640, 360), 7).save(QDir(package).filePath(QStringLiteral("Thumbnails/cover.jpg")))) {
        err << "cannot write the gallery's images\n";
        return false;
    }
    return true;
}

VelotrineProject framingGalleryProject()
{
    VelotrineProject project;
    project.metadata.captureWidth = 1280;
    project.metadata.captureHeight = 720;
    MediaReference screen;
    screen.id = QUuid::createUuid();
    screen.relativePath = QStringLiteral("Media/screen.mov");
    screen.width = 1280;
    screen.height = 720;
    project.media = { screen };
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = TrackKind::screen;
    clip.kind = ClipKind::screenVideo;
    clip.duration = MediaTime(3);
    clip.mediaID = screen.id;
    project.timeline.clips = { clip };
    return project;
}

bool saveFramingSheet(QWidget& sheet, QSize size, const QString& path, QTextStream& out, QTextStream& err)
{
    sheet.resize(size);
    sheet.show();
    settleEvents(30);
    return saveWidgetPng(sheet, path, out, err, 30);
}

} // namespace

int runFramingGallery(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 1) {
        err << "usage: velotrine-tool framing-gallery OUT_DIR\n";
        return 2;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        err << "framing-gallery needs a widget application\n";
        return 1;
    }
    const QDir dir(arguments.first());
    QTemporaryDir scratch;
    if (!QDir().mkpath(dir.path()) || !scratch.isValid()) {
        err << "cannot make " << dir.path() << "\n";
        return 1;
    }
    const QString package = scratch.filePath(QStringLiteral("Gallery.zephyrcut"));
    if (!writeFramingPackage(package, err))
        return 1;
    const VelotrineProject project = framingGalleryProject();

    for (const auto& [size, name] :
        { std::pair { QSize(720, 520), "720x520" }, std::pair { QSize(1200, 800), "1200x800" } })
        for (const char* lock : { "free", "widescreen" }) {
            CropEditorSheet sheet(
                package, project, 1.5, [](const QRectF&, double) {}, [] {});
            sheet.resize(size);
            sheet.show();
            if (!waitForFramingStill(*sheet.stage()))
                err << "the recording's still did not come; the picture shows without it\n";
            sheet.chooseAspectLock(QString::fromLatin1(lock));
            holdCornerResize(*sheet.stage());
            const QString file = QStringLiteral("recording-%1-%2.png").arg(QLatin1String(name), QLatin1String(lock));
            if (!saveWidgetPng(sheet, dir.filePath(file), out, err, 30))
                return 1;
        }

    MediaReference image;
    image.id = QUuid::createUuid();
    image.relativePath = QStringLiteral("Media/logo.png");
    image.width = 900;
    image.height = 900;
    TimelineClip imageClip;
    imageClip.id = QUuid::createUuid();
    imageClip.track = TrackKind::images;
    imageClip.kind = ClipKind::image;
    imageClip.duration = MediaTime(3);
    imageClip.mediaID = image.id;
    {
        LayerCropEditorSheet sheet(
            package, image, imageClip, 1, 16.0 / 9.0, [](const TimelineClip&) {}, [] {});
        sheet.show();
        waitForFramingStill(*sheet.stage());
        if (!saveFramingSheet(sheet, QSize(900, 640), dir.filePath(QStringLiteral("layer-image.png")), out, err))
            return 1;
    }
    TimelineClip movieClip = project.timeline.clips.first();
    movieClip.label = QStringLiteral("Product walkthrough");
    {
        LayerCropEditorSheet sheet(
            package, project.media.first(), movieClip, 2, 16.0 / 9.0, [](const TimelineClip&) {}, [] {});
        sheet.show();
        waitForFramingStill(*sheet.stage());
        sheet.chooseAspectLock(QStringLiteral("square"));
        if (!saveFramingSheet(sheet, QSize(900, 640), dir.filePath(QStringLiteral("layer-movie.png")), out, err))
            return 1;
    }

    const struct {
        const char* name;
        ProjectCover::Source source;
    } covers[] = { { "automatic", ProjectCover::Source::automatic }, { "frame", ProjectCover::Source::frame },
        { "custom", ProjectCover::Source::custom } };
    for (const auto& entry : covers) {
        ProjectCover cover;
        cover.source = entry.source;
        cover.frameTime = 12.04;
        auto* editor = new ProjectCoverEditor({});
        editor->setInputs(package, cover, 1);
        FramingGallerySidebarPage page(editor);
        page.setFixedWidth(240);
        page.adjustSize();
        page.show();
        settleEvents(30);
        const QString file = QStringLiteral("cover-%1.png").arg(QLatin1String(entry.name));
        if (!saveWidgetPng(page, dir.filePath(file), out, err, 30))
            return 1;
    }
    return 0;
}

} // namespace velotrine::tool
