#include "tools/InspectorGalleryCommand.h"

#include "App/DesignSystem/ThinScrollbars.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Editor/Inspector/BatchClipInspector.h"
#include "Features/Editor/Inspector/ClipInspector.h"
#include "Features/Editor/Inspector/GroupClipInspector.h"
#include "Features/Editor/Inspector/TimelineTransitionInspector.h"
#include "tools/InspectorGalleryFixture.h"
#include "tools/TextInspectorGallery.h"
#include "tools/WidgetPng.h"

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
    fixtures.append(textInspectorGalleryFixtures());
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
    page.layout()->activate();
    page.resize(width, std::max(200, page.layout()->totalHeightForWidth(width)));
    if (QWidget* focused = page.focusWidget())
        focused->clearFocus();
    return saveWidgetPng(page, path, out, err, 50);
}

} // namespace

int runInspectorGallery(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 1) {
        err << "usage: velotrine-tool inspector-gallery OUT_DIR\n";
        return 2;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        err << "inspector-gallery needs a widget application\n";
        return 1;
    }
    const QDir dir(arguments.first());
    if (!QDir().mkpath(dir.path())) {
        err << "cannot make " << dir.path() << "\n";
        return 1;
    }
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
