#include "tools/ProjectEffectInspectorGallery.h"

#include "Core/Utilities/EnumNames.h"
#include "Features/Editor/Inspector/ProjectEffects/CanvasInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/CanvasInspectorEdits.h"
#include "Features/Editor/Inspector/ProjectEffects/CursorInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/ProjectEffectMenus.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace velotrine::tool {

namespace {

using GalleryBackgroundKind = CanvasSettings::BackgroundKind;

MediaReference effectGalleryMedia(const QString& relativePath)
{
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = relativePath;
    return media;
}

// The projects the canvas pages read: kept for the run, since an inspector holds a pointer.
const VelotrineProject& effectGalleryProject(bool withScreen)
{
    static const auto make = [](bool screen) {
        VelotrineProject project = VelotrineProject::newUntitled(1920, 1080);
        project.media = { effectGalleryMedia(QStringLiteral("Media/Imported/ocean loop.mov")),
            effectGalleryMedia(QStringLiteral("Media/Imported/Studio & Desk.png")) };
        if (screen) {
            const MediaReference capture = effectGalleryMedia(QStringLiteral("Recording/screen.mov"));
            project.media.prepend(capture);
            TimelineClip clip;
            clip.id = QUuid::createUuid();
            clip.track = TrackKind::screen;
            clip.kind = ClipKind::screenVideo;
            clip.mediaID = capture.id;
            clip.duration = MediaTime(10);
            project.timeline.clips = { clip };
        }
        return project;
    };
    static const VelotrineProject recorded = make(true);
    static const VelotrineProject plain = make(false);
    return withScreen ? recorded : plain;
}

CanvasInspector* effectGalleryCanvas(GalleryBackgroundKind kind, bool withScreen)
{
    const VelotrineProject& project = effectGalleryProject(withScreen);
    CanvasInspectorInputs inputs;
    inputs.canvas.backgroundKind = kind;
    if (kind == GalleryBackgroundKind::video)
        inputs.canvas.backgroundMediaID = project.media[withScreen ? 1 : 0].id;
    inputs.project = &project;
    inputs.onChange = [](const CanvasSettings&) {};
    return new CanvasInspector(inputs);
}

// A package folder with one custom cursor image, for the run.
QString effectGalleryPackage()
{
    static QTemporaryDir package;
    static const bool written = [] {
        QDir(package.path()).mkpath(QStringLiteral("Media/Cursors"));
        QImage arrow(64, 64, QImage::Format_ARGB32_Premultiplied);
        arrow.fill(Qt::transparent);
        QPainter painter(&arrow);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 4));
        painter.setBrush(QColor(0xFF, 0x45, 0x3A));
        painter.drawPolygon(
            QPolygonF({ { 8, 4 }, { 8, 56 }, { 22, 44 }, { 34, 60 }, { 42, 56 }, { 30, 40 }, { 50, 40 } }));
        painter.end();
        return arrow.save(QDir(package.path()).filePath(QStringLiteral("Media/Cursors/red arrow-1a2b3c4d.png")));
    }();
    return written ? package.path() : QString();
}

CursorInspector* effectGalleryCursor(CursorLook look, std::optional<QString> customPath, bool cursorInPicture = false)
{
    CursorInspectorInputs inputs;
    inputs.cursorInPicture = cursorInPicture;
    inputs.cursor.look = look;
    inputs.cursor.customCursorPath = std::move(customPath);
    inputs.packageURL = effectGalleryPackage();
    inputs.onChange = [](const CursorEnhancement&) {};
    return new CursorInspector(inputs);
}

// A menu, filled as the inspector fills it when it opens, drawn as it shows.
QWidget* effectGalleryMenu(const QStringList& names, const QString& openFolderTitle)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 0, 12, 0);
    QMenu menu;
    QList<DropAssetLibrary::Item> items;
    for (const QString& name : names)
        items.append({ QStringLiteral("/library/") + name });
    ProjectEffectMenus::fillDropLibraryMenu(&menu, items, openFolderTitle, {}, {});
    menu.ensurePolished();
    menu.adjustSize();
    auto* shot = new QLabel;
    shot->setPixmap(menu.grab());
    layout->addWidget(shot, 0, Qt::AlignLeft);
    return page;
}

} // namespace

QList<InspectorGalleryFixture> projectEffectInspectorGalleryFixtures()
{
    QList<InspectorGalleryFixture> fixtures;
    for (const bool screen : { true, false })
        for (const GalleryBackgroundKind kind : { GalleryBackgroundKind::solid, GalleryBackgroundKind::gradient,
                 GalleryBackgroundKind::image, GalleryBackgroundKind::video, GalleryBackgroundKind::wallpaper,
                 GalleryBackgroundKind::transparent, GalleryBackgroundKind::blur })
            fixtures.append({ QStringLiteral("canvas-%1%2")
                                  .arg(enumName(kind), screen ? QString() : QStringLiteral("-no-recording")),
                [kind, screen] { return effectGalleryCanvas(kind, screen); } });
    fixtures.append({ QStringLiteral("cursor-pointer"), [] { return effectGalleryCursor(CursorLook::pointer, {}); } });
    fixtures.append({ QStringLiteral("cursor-system"), [] { return effectGalleryCursor(CursorLook::system, {}); } });
    fixtures.append(
        { QStringLiteral("cursor-in-picture"), [] { return effectGalleryCursor(CursorLook::system, {}, true); } });
    fixtures.append(
        { QStringLiteral("cursor-custom-empty"), [] { return effectGalleryCursor(CursorLook::custom, {}); } });
    fixtures.append({ QStringLiteral("cursor-custom-image"), [] {
                         return effectGalleryCursor(
                             CursorLook::custom, QStringLiteral("Media/Cursors/red arrow-1a2b3c4d.png"));
                     } });
    fixtures.append({ QStringLiteral("menu-backgrounds-library"), [] {
                         return effectGalleryMenu({ QStringLiteral("Aurora.png"), QStringLiteral("Desk & Lamp.jpg"),
                                                      QStringLiteral("gradient.svg") },
                             QStringLiteral("Open Backgrounds folder\u2026"));
                     } });
    fixtures.append({ QStringLiteral("menu-backgrounds-library-empty"),
        [] { return effectGalleryMenu({}, QStringLiteral("Open Backgrounds folder\u2026")); } });
    fixtures.append({ QStringLiteral("menu-cursors-library"), [] {
                         return effectGalleryMenu({ QStringLiteral("big arrow.png"), QStringLiteral("hand.gif") },
                             QStringLiteral("Open Cursors folder\u2026"));
                     } });
    return fixtures;
}

} // namespace velotrine::tool
