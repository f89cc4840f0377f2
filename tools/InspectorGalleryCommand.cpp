#include "tools/InspectorGalleryCommand.h"

#include "App/DesignSystem/ThinScrollbars.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Editor/Inspector/BatchClipInspector.h"
#include "Features/Editor/Inspector/ClipInspector.h"
#include "Features/Editor/Inspector/GroupClipInspector.h"
#include "Features/Editor/Inspector/Overlay/OverlayClipInspector.h"
#include "Features/Editor/Inspector/Shape/ShapeClipInspector.h"
#include "Features/Editor/Inspector/TimelineTransitionInspector.h"
#include "tools/InspectorGalleryFixture.h"
#include "tools/ProjectEffectInspectorGallery.h"
#include "tools/ProjectSettingsInspectorGallery.h"
#include "tools/TextInspectorGallery.h"
#include "tools/WidgetPng.h"
#include "tools/ZoomInspectorGallery.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace velotrine::tool {

namespace {

// The inspector column's background under a fixture.
class InspectorGalleryPage final : public QWidget {
public:
    explicit InspectorGalleryPage(QWidget* inspector)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 8, 0, 8);
        column->setSpacing(0);
        column->addWidget(inspector);
        column->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        QPainter painter(this);
        painter.fillRect(rect(), palette.surface);
        painter.fillRect(rect(), withOpacity(palette.elevated, 0.5 * palette.elevated.alphaF()));
    }
};

TimelineClip galleryClip(TrackKind track, ClipKind kind)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = track;
    clip.kind = kind;
    clip.duration = MediaTime(4);
    return clip;
}

ClipInspectorInputs galleryClipInputs(const TimelineClip& clip)
{
    ClipInspectorInputs inputs;
    inputs.clip = clip;
    inputs.speedPresets = inspectorSpeedPresets();
    inputs.onReverse = [] {};
    inputs.onFreeze = [] {};
    return inputs;
}

ShapeInspectorInputs galleryShapeInputs(TimelineClip clip, ShapeClipStyle style)
{
    clip.shapeStyle = style;
    clip.label = ShapeClipStyle::kindDisplayName(style.kind);
    clip.transform.width = 0.3;
    clip.transform.height = 0.3;
    ShapeInspectorInputs inputs;
    inputs.common.clip = clip;
    inputs.common.playheadSeconds = 1;
    return inputs;
}

LayerKeyframe galleryKeyframe(double time, double x)
{
    LayerKeyframe key;
    key.id = QUuid::createUuid();
    key.time = time;
    key.transform.x = x;
    key.transform.width = 0.3;
    key.transform.height = 0.3;
    return key;
}

OverlayInspectorInputs galleryOverlayInputs(const TimelineClip& clip, bool mainForm)
{
    OverlayInspectorInputs inputs;
    inputs.common.clip = clip;
    inputs.common.playheadSeconds = 1;
    inputs.mainForm = mainForm;
    inputs.onCrop = [] {};
    inputs.showPlayback = mainForm;
    if (mainForm) {
        inputs.onSpeed = [](double) {};
        inputs.onChangesPitch = [](bool) {};
        inputs.onReverse = [] {};
        inputs.onFreeze = [] {};
    }
    inputs.speedPresets = inspectorSpeedPresets();
    inputs.framePresets = inspectorFramePresets();
    return inputs;
}

void addLayerInspectorFixtures(QList<InspectorGalleryFixture>& fixtures)
{
    using Kind = ShapeClipStyle::Kind;
    fixtures.append({ QStringLiteral("shape-rectangle-keyed"), [] {
                         TimelineClip clip = galleryClip(TrackKind::overlays, ClipKind::shape);
                         clip.keyframes = { galleryKeyframe(0, 0.3), galleryKeyframe(2, 0.7) };
                         ShapeInspectorInputs inputs = galleryShapeInputs(clip, ShapeClipStyle::solid(Kind::rectangle));
                         inputs.common.selectedKeyframeIDs = { clip.keyframes[1].id };
                         return new ShapeClipInspector(inputs);
                     } });
    fixtures.append({ QStringLiteral("shape-line"), [] {
                         return new ShapeClipInspector(galleryShapeInputs(
                             galleryClip(TrackKind::overlays, ClipKind::shape), ShapeClipStyle::solid(Kind::line)));
                     } });
    fixtures.append({ QStringLiteral("shape-star"), [] {
                         return new ShapeClipInspector(galleryShapeInputs(
                             galleryClip(TrackKind::overlays, ClipKind::shape), ShapeClipStyle::solid(Kind::star)));
                     } });
    fixtures.append(
        { QStringLiteral("shape-pen-closed"), [] {
             ShapeClipStyle pen = ShapeClipStyle::solid(Kind::path);
             pen.pathPoints
                 = { { 0, 0, {}, {} }, { 1, 0, {}, {} }, { 1, 1, {}, {} }, { 0, 1, {}, {} }, { 0, 0, {}, {} } };
             ShapeInspectorInputs inputs = galleryShapeInputs(galleryClip(TrackKind::overlays, ClipKind::path), pen);
             inputs.selectedPathPointIndex = 1;
             return new ShapeClipInspector(inputs);
         } });
    fixtures.append({ QStringLiteral("shape-privacy-blur"), [] {
                         ShapeClipStyle blur = ShapeClipStyle::solid(Kind::rectangle);
                         blur.blurRadius = 18;
                         return new ShapeClipInspector(
                             galleryShapeInputs(galleryClip(TrackKind::overlays, ClipKind::shape), blur));
                     } });
    fixtures.append({ QStringLiteral("shape-auto-animate"), [] {
                         TimelineClip clip = galleryClip(TrackKind::overlays, ClipKind::shape);
                         clip.keyframes = { galleryKeyframe(0, 0.3), galleryKeyframe(4, 0.7) };
                         clip.autoAnimate = true;
                         return new ShapeClipInspector(galleryShapeInputs(clip, ShapeClipStyle::solid(Kind::ellipse)));
                     } });
    fixtures.append({ QStringLiteral("layer-main-picture"), [] {
                         TimelineClip clip = galleryClip(TrackKind::screen, ClipKind::screenVideo);
                         clip.look.vignette = 0.3;
                         return new OverlayClipInspector(galleryOverlayInputs(clip, true));
                     } });
    fixtures.append({ QStringLiteral("layer-broll-silent"), [] {
                         TimelineClip clip = galleryClip(TrackKind::broll, ClipKind::broll);
                         clip.transform.width = 0.45;
                         clip.transform.height = 0.45;
                         OverlayInspectorInputs inputs = galleryOverlayInputs(clip, false);
                         inputs.mediaHasAudio = false;
                         return new OverlayClipInspector(inputs);
                     } });
    fixtures.append({ QStringLiteral("layer-image"), [] {
                         TimelineClip clip = galleryClip(TrackKind::images, ClipKind::image);
                         clip.transform.width = 0.3;
                         clip.transform.height = 0.5;
                         return new OverlayClipInspector(galleryOverlayInputs(clip, false));
                     } });
    fixtures.append({ QStringLiteral("layer-path-mask-inverted"), [] {
                         TimelineClip clip = galleryClip(TrackKind::overlays, ClipKind::overlay);
                         clip.transform.maskShape = LayerTransform::MaskShape::path;
                         clip.transform.invertMask = true;
                         clip.transform.frameFillHex = QStringLiteral("#1E1E24");
                         clip.transform.cropLeft = 0.1;
                         return new OverlayClipInspector(galleryOverlayInputs(clip, false));
                     } });
}

QList<InspectorGalleryFixture> inspectorGalleryFixtures()
{
    QList<InspectorGalleryFixture> fixtures;
    fixtures.append({ QStringLiteral("clip-music"), [] {
                         TimelineClip music = galleryClip(TrackKind::music, ClipKind::music);
                         music.speed = 1.5;
                         music.volume = 0.8;
                         return new ClipInspector(galleryClipInputs(music));
                     } });
    fixtures.append({ QStringLiteral("clip-clicks"), [] {
                         TimelineClip clicks = galleryClip(TrackKind::interactionSounds, ClipKind::interactionSound);
                         clicks.changesPitch = false;
                         return new ClipInspector(galleryClipInputs(clicks));
                     } });
    fixtures.append({ QStringLiteral("clip-freeze"),
        [] { return new ClipInspector(galleryClipInputs(galleryClip(TrackKind::screen, ClipKind::freezeFrame))); } });
    fixtures.append({ QStringLiteral("compound-mask"), [] {
                         GroupInspectorInputs inputs;
                         inputs.clip = galleryClip(TrackKind::overlays, ClipKind::group);
                         inputs.clip.label = QStringLiteral("Intro card");
                         inputs.clip.isMaskGroup = true;
                         TimelineClip title = galleryClip(TrackKind::overlays, ClipKind::title);
                         title.layerIndex = 3;
                         title.textStyle = TextClipStyle::titleDefault(QStringLiteral("Ship faster with Zephyrcut"));
                         TimelineClip caption = galleryClip(TrackKind::overlays, ClipKind::caption);
                         caption.layerIndex = 1;
                         caption.label = QStringLiteral("Subtitle");
                         caption.textStyle = TextClipStyle::subtitleDefault(
                             QStringLiteral("Record, trim and share a polished demo in minutes, with captions that "
                                            "follow every word."));
                         inputs.children = { caption, title };
                         return new GroupClipInspector(inputs);
                     } });
    fixtures.append({ QStringLiteral("batch-mixed"), [] {
                         BatchInspectorInputs inputs;
                         TimelineClip screen = galleryClip(TrackKind::screen, ClipKind::screenVideo);
                         TimelineClip music = galleryClip(TrackKind::music, ClipKind::music);
                         music.speed = 2.0;
                         music.volume = 0.4;
                         music.changesPitch = false;
                         TimelineClip shape = galleryClip(TrackKind::overlays, ClipKind::shape);
                         inputs.clips = { screen, music, shape };
                         inputs.zoomCount = 2;
                         inputs.canGroup = true;
                         inputs.canBoolean = true;
                         inputs.canUseAsMask = true;
                         return new BatchClipInspector(inputs);
                     } });
    fixtures.append({ QStringLiteral("transition-none"), [] {
                         TransitionInspectorInputs inputs;
                         inputs.transition.id = QUuid::createUuid();
                         inputs.transition.style = TransitionRef::Style::none;
                         inputs.transition.duration = MediaTime(0.5);
                         return new TimelineTransitionInspector(inputs);
                     } });
    addLayerInspectorFixtures(fixtures);
    fixtures.append(textInspectorGalleryFixtures());
    fixtures.append(zoomInspectorGalleryFixtures());
    fixtures.append(projectEffectInspectorGalleryFixtures());
    fixtures.append(projectSettingsInspectorGalleryFixtures());
    return fixtures;
}

bool saveInspectorGalleryPage(
    const InspectorGalleryFixture& fixture, int width, const QString& path, QTextStream& out, QTextStream& err)
{
    QWidget* inspector = fixture.make();
    InspectorGalleryPage page(inspector);
    page.setFixedWidth(width);
    page.layout()->activate();
    page.resize(width, std::max(200, page.layout()->totalHeightForWidth(width)));
    page.show();
    QApplication::processEvents();
    if (fixture.afterShow) {
        fixture.afterShow(inspector);
        QApplication::processEvents();
    }
    // Timers and queued layout work can change the height after the first measure; a page
    // resized before they ran is squashed, so measure again until the height holds.
    settleEvents(50);
    for (int attempt = 0; attempt < 8; ++attempt) {
        page.layout()->activate();
        const int height = std::max(200, page.layout()->totalHeightForWidth(width));
        if (height == page.height())
            break;
        page.resize(width, height);
        settleEvents(20);
    }
    if (QWidget* focused = page.focusWidget())
        focused->clearFocus();
    return saveWidgetPng(page, path, out, err);
}

} // namespace

int runInspectorGallery(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const PictureFolder folder = openPictureFolder(arguments, "inspector-gallery", err);
    if (folder.exitCode != 0)
        return folder.exitCode;
    const QDir& dir = folder.dir;
    ThinScrollbars::install();
    for (const auto& [mode, scheme] :
        { std::pair { AppearanceMode::light, "light" }, std::pair { AppearanceMode::dark, "dark" } }) {
        VelotrineAppearance::applyMode(mode);
        for (const InspectorGalleryFixture& fixture : inspectorGalleryFixtures())
            for (int width : { 360, 320 }) {
                const QString file
                    = QStringLiteral("%1-%2-%3.png").arg(fixture.name).arg(width).arg(QLatin1String(scheme));
                if (!saveInspectorGalleryPage(fixture, width, dir.filePath(file), out, err))
                    return 1;
            }
    }
    return 0;
}

} // namespace velotrine::tool
