// The canvas inspector through the effect test host: which rows show for each kind and
// project, what each control reports, the drags on the live road, and the menus over the
// drop-in Backgrounds folder and the project's media.

#include "Features/Editor/Inspector/ProjectEffects/CanvasInspector.h"

#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorSettingGroup.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/EnumNames.h"
#include "Features/Editor/Inspector/ProjectEffects/EffectInspectorTestHost.h"
#include "Features/Editor/Style/CanvasGradientEditor.h"
#include "Features/Editor/Style/GradientPresetGrid.h"
#include "Features/Editor/Style/InAppColorSelector.h"
#include "Services/FakeDesktopActions.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velotrine {
namespace {

namespace CanvasEdits = CanvasInspectorEdits;
using CanvasKind = CanvasSettings::BackgroundKind;
using CanvasHost = test::EffectInspectorTestHost<CanvasInspectorInputs, CanvasSettings>;

MediaReference canvasTestMedia(const QString& relativePath)
{
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = relativePath;
    return media;
}

// A project with a screen recording on the main track, a background movie, a still and a
// sound.
struct CanvasTestProject {
    MediaReference screen = canvasTestMedia(QStringLiteral("Recording/capture.mov"));
    MediaReference movie = canvasTestMedia(QStringLiteral("Media/Imported/bg.mov"));
    MediaReference still = canvasTestMedia(QStringLiteral("Media/Imported/R&D <b>.png"));
    MediaReference sound = canvasTestMedia(QStringLiteral("Audio/Imported/music.m4a"));

    VelotrineProject make(bool withScreen) const
    {
        VelotrineProject project = VelotrineProject::newUntitled(1920, 1080);
        project.media = { movie, still, sound };
        if (withScreen) {
            project.media.prepend(screen);
            TimelineClip clip;
            clip.id = QUuid::createUuid();
            clip.track = TrackKind::screen;
            clip.kind = ClipKind::screenVideo;
            clip.mediaID = screen.id;
            clip.duration = MediaTime(10);
            project.timeline.clips = { clip };
        }
        return project;
    }
};

// The inspector on a host that records the file requests as text, in order.
class CanvasRig {
public:
    CanvasRig(const CanvasSettings& canvas, std::optional<VelotrineProject> project, bool withCallbacks = true)
        : m_project(std::move(project))
        , host(canvas, [this, withCallbacks](const CanvasSettings& value, CanvasHost& host) {
            CanvasInspectorInputs in;
            in.canvas = value;
            in.project = m_project ? &*m_project : nullptr;
            in.onChange = host.onChange();
            in.live = host.live();
            if (withCallbacks) {
                in.onPickBackgroundMedia = [this](CanvasKind kind) { requests.append("pick " + enumName(kind)); };
                in.onUseCurrentWallpaper = [this] { requests.append(QStringLiteral("wallpaper")); };
                in.onPickLibraryBackground
                    = [this](const DropAssetLibrary::Item& item) { requests.append("library " + item.path); };
                in.onRevealBackgroundLibrary = [this] { requests.append(QStringLiteral("reveal")); };
            }
            return in;
        })
    {
        inspector = std::make_unique<CanvasInspector>(host.inputs());
        host.attach(inspector.get());
        inspector->resize(360, 1400);
    }

    bool shows(const QWidget* widget) const { return widget && widget->isVisibleTo(inspector.get()); }
    void setProject(std::optional<VelotrineProject> project)
    {
        m_project = std::move(project);
        host.setValue(host.value());
    }

    QStringList requests;

private:
    std::optional<VelotrineProject> m_project;

public:
    CanvasHost host;
    std::unique_ptr<CanvasInspector> inspector;
};

QStringList canvasMenuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts.append(action->text());
    return texts;
}

QAction* canvasMenuEntry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    ADD_FAILURE() << "no entry " << text.toStdString();
    return nullptr;
}

void openCanvasMenu(QMenu* menu) { emit menu->aboutToShow(); }

TEST(CanvasInspector, rowsFollowTheBackgroundKind)
{
    struct Case {
        CanvasKind kind;
        const char* style;
        bool color, gradient, blur, media, chooseImage, wallpaper, chooseVideo, loop;
    };
    const Case cases[] = {
        { CanvasKind::solid, "Solid", true, false, false, false, false, false, false, false },
        { CanvasKind::gradient, "Gradient", false, true, false, false, false, false, false, false },
        { CanvasKind::image, "Image", false, false, false, true, true, true, false, false },
        { CanvasKind::video, "Video", false, false, true, true, false, false, true, true },
        { CanvasKind::wallpaper, "Wallpaper", false, false, false, true, false, false, true, false },
        { CanvasKind::transparent, "Transparent", false, false, false, false, false, false, false, false },
        { CanvasKind::blur, "Blur", false, false, false, false, false, false, false, false },
    };
    const CanvasTestProject media;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        CanvasSettings canvas;
        canvas.backgroundKind = c.kind;
        CanvasRig rig(canvas, media.make(true));
        CanvasInspector& inspector = *rig.inspector;
        EXPECT_EQ(inspector.styleField()->value(), QString::fromLatin1(c.style));
        EXPECT_EQ(rig.shows(inspector.colorSelector()), c.color);
        EXPECT_EQ(rig.shows(inspector.gradientEditor()), c.gradient);
        EXPECT_TRUE(rig.shows(inspector.slider(CanvasEdits::Slider::backgroundCornerRadius)));
        EXPECT_EQ(rig.shows(inspector.slider(CanvasEdits::Slider::backgroundBlur)), c.blur);
        EXPECT_EQ(rig.shows(inspector.mediaGroup()), c.media);
        EXPECT_EQ(rig.shows(inspector.chooseImageButton()), c.chooseImage);
        EXPECT_EQ(rig.shows(inspector.wallpaperButton()), c.wallpaper);
        EXPECT_EQ(rig.shows(inspector.chooseVideoButton()), c.chooseVideo);
        EXPECT_EQ(rig.shows(inspector.toggle(CanvasEdits::Toggle::videoLoop)), c.loop);
        if (c.media) {
            EXPECT_TRUE(rig.shows(inspector.libraryButton()));
            EXPECT_TRUE(rig.shows(inspector.mediaHint())) << "no media chosen";
            EXPECT_FALSE(rig.shows(inspector.fileRow()));
            EXPECT_EQ(inspector.mediaHint()->text(),
                c.kind == CanvasKind::video ? QStringLiteral("No video selected.")
                                            : QStringLiteral("No image selected."));
        }
        EXPECT_EQ(canvasMenuTexts(inspector.styleMenu()),
            (QStringList { "Solid", "Gradient", "Image", "Video", "Transparent" }));
        EXPECT_EQ(inspector.exportSizeText(), QStringLiteral("1920\u00D71080"));
    }
}

TEST(CanvasInspector, thePolishedFrameNeedsAScreenRecording)
{
    const CanvasTestProject media;
    struct Case {
        bool project, screen, polished;
        bool toggle, group;
    };
    const Case cases[] = {
        { true, true, true, true, true },
        { true, true, false, true, false },
        { true, false, true, false, false },
        { false, false, true, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.project << c.screen << c.polished);
        CanvasSettings canvas;
        canvas.isPolished = c.polished;
        CanvasRig rig(canvas, c.project ? std::optional(media.make(c.screen)) : std::nullopt);
        EXPECT_EQ(rig.shows(rig.inspector->toggle(CanvasEdits::Toggle::polished)), c.toggle);
        EXPECT_EQ(rig.shows(rig.inspector->polishedGroup()), c.group);
    }
    // The group follows the toggle without a rebuild.
    CanvasSettings canvas;
    canvas.isPolished = false;
    CanvasRig rig(canvas, media.make(true));
    InspectorSettingGroup* group = rig.inspector->polishedGroup();
    QTest::mouseClick(rig.inspector->toggle(CanvasEdits::Toggle::polished)->toggle(), Qt::LeftButton);
    ASSERT_EQ(rig.host.calls.size(), 1);
    EXPECT_TRUE(rig.host.value().isPolished);
    EXPECT_EQ(rig.inspector->polishedGroup(), group);
    EXPECT_TRUE(rig.shows(group));
}

TEST(CanvasInspector, choosingAKindReportsTheWholeCopy)
{
    const CanvasTestProject media;
    CanvasSettings canvas;
    canvas.backgroundKind = CanvasKind::video;
    canvas.backgroundMediaID = media.movie.id;
    canvas.padding = 31;
    CanvasRig rig(canvas, media.make(true));
    EXPECT_TRUE(rig.shows(rig.inspector->fileRow()));
    EXPECT_EQ(rig.inspector->fileName(), QStringLiteral("bg.mov"));
    EXPECT_FALSE(rig.shows(rig.inspector->mediaHint()));

    canvasMenuEntry(rig.inspector->styleMenu(), QStringLiteral("Video"))->trigger();
    ASSERT_EQ(rig.host.calls.size(), 1);
    EXPECT_EQ(rig.host.calls.last().value, canvas) << "the kind already set reports an equal copy";

    canvasMenuEntry(rig.inspector->styleMenu(), QStringLiteral("Image"))->trigger();
    ASSERT_EQ(rig.host.calls.size(), 2);
    CanvasSettings expected = canvas;
    expected.backgroundKind = CanvasKind::image;
    expected.backgroundMediaID.reset();
    EXPECT_EQ(rig.host.value(), expected);
    EXPECT_EQ(rig.inspector->styleField()->value(), QStringLiteral("Image"));
    EXPECT_TRUE(rig.shows(rig.inspector->mediaHint()));
    EXPECT_TRUE(rig.shows(rig.inspector->chooseImageButton()));
}

TEST(CanvasInspector, anUnknownMediaShowsTheHintAndStays)
{
    const CanvasTestProject media;
    CanvasSettings canvas;
    canvas.backgroundKind = CanvasKind::image;
    canvas.backgroundMediaID = QUuid::createUuid();
    CanvasRig rig(canvas, media.make(true));
    EXPECT_TRUE(rig.shows(rig.inspector->mediaHint()));
    EXPECT_EQ(rig.inspector->mediaHint()->text(), QStringLiteral("No image selected."));
    canvasMenuEntry(rig.inspector->styleMenu(), QStringLiteral("Video"))->trigger();
    EXPECT_EQ(rig.host.value().backgroundMediaID, canvas.backgroundMediaID);
}

TEST(CanvasInspector, aSliderDragIsLiveStepsAndOneCommitFromTheValueBefore)
{
    const CanvasTestProject media;
    CanvasSettings canvas;
    canvas.padding = 48;
    CanvasRig rig(canvas, media.make(true));
    InspectorSlider* padding = rig.inspector->slider(CanvasEdits::Slider::padding);
    ASSERT_TRUE(padding);
    test::dragEffectSliderKnob(padding->track(), 6, 5);
    EXPECT_GE(rig.host.count(CanvasHost::Kind::live), 2);
    EXPECT_EQ(rig.host.count(CanvasHost::Kind::change), 0);
    ASSERT_EQ(rig.host.count(CanvasHost::Kind::commit), 1);
    const auto commit = rig.host.last(CanvasHost::Kind::commit);
    EXPECT_EQ(commit->before->padding, 48);
    EXPECT_GT(commit->value.padding, 48);
    CanvasSettings onlyPadding = commit->value;
    onlyPadding.padding = 48;
    EXPECT_EQ(onlyPadding, canvas) << "the drag changed only the padding";
    EXPECT_EQ(rig.inspector->slider(CanvasEdits::Slider::padding), padding) << "no rebuild on refresh";

    // Without a live road every step is a whole change and no commit follows.
    rig.host.calls.clear();
    CanvasHost plain(canvas, [&](const CanvasSettings& value, CanvasHost& host) {
        CanvasInspectorInputs in;
        in.canvas = value;
        in.onChange = host.onChange();
        in.live = host.live(false);
        return in;
    });
    CanvasInspector inspector(plain.inputs());
    plain.attach(&inspector);
    inspector.resize(360, 1400);
    test::dragEffectSliderKnob(inspector.slider(CanvasEdits::Slider::snapThreshold)->track(), 4, 5);
    EXPECT_GE(plain.count(CanvasHost::Kind::change), 2);
    EXPECT_EQ(plain.count(CanvasHost::Kind::commit), 0);
    EXPECT_GT(plain.value().snapThreshold, canvas.snapThreshold);
}

TEST(CanvasInspector, theColourAndTheGradientWriteTheirFields)
{
    CanvasSettings canvas;
    canvas.backgroundKind = CanvasKind::solid;
    CanvasRig rig(canvas, std::nullopt);
    QLineEdit* field = rig.inspector->colorSelector()->hexField();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("#12ab34"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(rig.host.count(CanvasHost::Kind::change), 1);
    // Leaving the field for the "Style" menu commits nothing more, and the menu opens.
    rig.inspector->show();
    field->setFocus();
    QTest::mouseClick(rig.inspector->styleField()->face(), Qt::LeftButton);
    EXPECT_EQ(rig.host.count(CanvasHost::Kind::change), 1) << "no second step for the same colour";
    EXPECT_TRUE(rig.inspector->styleMenu()->isVisible());
    rig.inspector->styleMenu()->hide();
    CanvasSettings expected = canvas;
    expected.backgroundColorHex = rig.host.value().backgroundColorHex;
    EXPECT_EQ(expected.backgroundColorHex.toUpper(), QStringLiteral("#12AB34"));
    EXPECT_EQ(rig.host.value(), expected) << "only the colour changed";

    rig.host.calls.clear();
    canvasMenuEntry(rig.inspector->styleMenu(), QStringLiteral("Gradient"))->trigger();
    EXPECT_TRUE(rig.shows(rig.inspector->gradientEditor()));
    const QList<QAbstractButton*> presets = rig.inspector->gradientEditor()->presetGrid()->chips();
    ASSERT_GE(presets.size(), 2);
    QTest::mouseClick(presets[1], Qt::LeftButton);
    ASSERT_EQ(rig.host.count(CanvasHost::Kind::change), 2);
    const CanvasSettings picked = rig.host.value();
    ASSERT_FALSE(picked.gradientSpec.stops.isEmpty());
    EXPECT_NE(picked.gradientSpec, canvas.gradientSpec);
    CanvasSettings synced = picked;
    synced.syncGradientLegacyHex();
    EXPECT_EQ(picked.backgroundColorHex, synced.backgroundColorHex) << "the older colours mirror the stops";
    EXPECT_EQ(picked.gradientEndHex, synced.gradientEndHex);
    EXPECT_EQ(rig.inspector->gradientEditor()->gradient(), picked.gradientSpec)
        << "the editor shows the stored gradient";
}

TEST(CanvasInspector, theGuidePresetsAndTogglesReportOnceEach)
{
    CanvasSettings canvas;
    canvas.showGuides = false;
    canvas.snapToGuides = false;
    CanvasRig rig(canvas, std::nullopt);
    QAbstractButton* center = rig.inspector->presetButton(QStringLiteral("Center"));
    ASSERT_TRUE(center);
    QTest::mouseClick(center, Qt::LeftButton);
    const QList<CanvasGuide> first = rig.host.value().guides;
    QTest::mouseClick(center, Qt::LeftButton);
    ASSERT_EQ(rig.host.calls.size(), 2);
    const CanvasSettings twice = rig.host.value();
    ASSERT_EQ(twice.guides.size(), 2);
    EXPECT_NE(twice.guides[0].id, first[0].id);
    EXPECT_TRUE(twice.showGuides && twice.snapToGuides);
    EXPECT_TRUE(rig.inspector->toggle(CanvasEdits::Toggle::guides)->isOn());

    QTest::mouseClick(rig.inspector->presetButton(QStringLiteral("Thirds")), Qt::LeftButton);
    EXPECT_EQ(rig.host.value().guides.size(), 6);
    QTest::mouseClick(rig.inspector->toggle(CanvasEdits::Toggle::snap)->toggle(), Qt::LeftButton);
    EXPECT_FALSE(rig.host.value().snapToGuides);
    QTest::mouseClick(rig.inspector->presetButton(QStringLiteral("Clear")), Qt::LeftButton);
    EXPECT_TRUE(rig.host.value().guides.isEmpty());
    EXPECT_TRUE(rig.host.value().showGuides);
    EXPECT_FALSE(rig.host.value().snapToGuides);
    EXPECT_EQ(rig.host.calls.size(), 5);
}

TEST(CanvasInspector, theMediaButtonsAskTheHostAndDoNothingWithoutIt)
{
    const CanvasTestProject media;
    CanvasSettings canvas;
    canvas.backgroundKind = CanvasKind::image;
    CanvasRig rig(canvas, media.make(true));
    QTest::mouseClick(rig.inspector->chooseImageButton(), Qt::LeftButton);
    QTest::mouseClick(rig.inspector->wallpaperButton(), Qt::LeftButton);
    canvas.backgroundKind = CanvasKind::wallpaper;
    rig.host.setValue(canvas);
    QTest::mouseClick(rig.inspector->chooseVideoButton(), Qt::LeftButton);
    EXPECT_EQ(rig.requests, (QStringList { "pick image", "wallpaper", "pick video" }));
    EXPECT_TRUE(rig.host.calls.isEmpty());

    CanvasRig bare(canvas, media.make(true), false);
    QTest::mouseClick(bare.inspector->chooseVideoButton(), Qt::LeftButton);
    EXPECT_TRUE(bare.host.calls.isEmpty());
}

TEST(CanvasInspector, projectMediaListsTheCandidatesOfTheKind)
{
    const CanvasTestProject media;
    CanvasSettings canvas;
    canvas.backgroundKind = CanvasKind::image;
    CanvasRig rig(canvas, media.make(true));
    ASSERT_TRUE(rig.shows(rig.inspector->projectMediaButton()));
    openCanvasMenu(rig.inspector->projectMediaMenu());
    EXPECT_EQ(canvasMenuTexts(rig.inspector->projectMediaMenu()), QStringList { "R&&D <b>.png" });
    EXPECT_EQ(rig.inspector->projectMediaMenu()->actions().first()->iconText(), QStringLiteral("R&D <b>.png"));
    rig.inspector->projectMediaMenu()->actions().first()->trigger();
    EXPECT_EQ(rig.host.value().backgroundMediaID, media.still.id);
    EXPECT_EQ(rig.host.value().backgroundKind, CanvasKind::image);
    EXPECT_EQ(rig.inspector->fileName(), QStringLiteral("R&D <b>.png")) << "plain text";

    // Video: the two movies (the recording too), in the project's order.
    canvas.backgroundKind = CanvasKind::video;
    rig.host.setValue(canvas);
    openCanvasMenu(rig.inspector->projectMediaMenu());
    EXPECT_EQ(canvasMenuTexts(rig.inspector->projectMediaMenu()), (QStringList { "capture.mov", "bg.mov" }));

    VelotrineProject sounds = VelotrineProject::newUntitled(1920, 1080);
    sounds.media = { media.sound, canvasTestMedia(QStringLiteral("Audio/b.wav")) };
    rig.setProject(sounds);
    EXPECT_FALSE(rig.shows(rig.inspector->projectMediaButton()));
    rig.setProject(std::nullopt);
    EXPECT_FALSE(rig.shows(rig.inspector->projectMediaButton()));
}

// The drop-in folders live under a private home in the test mode of QStandardPaths.
class CanvasLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        m_desktop = &test::FakeDesktopActions::install();
        folder = DropAssetLibrary::shared().directory(DropAssetLibrary::Kind::backgrounds);
        ASSERT_TRUE(folder.startsWith(m_home.path()));
    }
    void TearDown() override
    {
        DesktopActions::install(nullptr);
        QStandardPaths::setTestModeEnabled(false);
        qputenv("HOME", m_oldHome);
    }
    void touch(const QString& name)
    {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_home;
    QByteArray m_oldHome;
    test::FakeDesktopActions::State* m_desktop = nullptr;
    QString folder;
};

TEST_F(CanvasLibraryTest, theMenuListsTheFilesOfTheKindWhenItOpens)
{
    CanvasSettings canvas;
    canvas.backgroundKind = CanvasKind::image;
    CanvasRig rig(canvas, std::nullopt);
    QMenu* menu = rig.inspector->libraryMenu();
    touch(QStringLiteral("b.mov"));
    touch(QStringLiteral("c.MP4"));
    openCanvasMenu(menu);
    EXPECT_EQ(canvasMenuTexts(menu), QStringList { QStringLiteral("Library is empty \u2014 Open folder\u2026") });

    touch(QStringLiteral("A.PNG"));
    touch(QStringLiteral("R&D.png"));
    touch(QStringLiteral("z.svg"));
    openCanvasMenu(menu);
    EXPECT_EQ(canvasMenuTexts(menu),
        (QStringList { "A.PNG", "R&&D.png", "z.svg", QStringLiteral("Open Backgrounds folder\u2026") }));
    EXPECT_EQ(menu->actions()[1]->iconText(), QStringLiteral("R&D.png"));
    menu->actions()[1]->trigger();
    EXPECT_EQ(rig.requests, QStringList { "library " + QDir(folder).filePath(QStringLiteral("R&D.png")) });

    canvas.backgroundKind = CanvasKind::video;
    rig.host.setValue(canvas);
    openCanvasMenu(menu);
    EXPECT_EQ(
        canvasMenuTexts(menu), (QStringList { "b.mov", "c.MP4", QStringLiteral("Open Backgrounds folder\u2026") }));
    EXPECT_TRUE(rig.host.calls.isEmpty()) << "a library pick is the host's file work";
}

TEST_F(CanvasLibraryTest, theRevealTellsTheHostFirstAndRevealsWithoutIt)
{
    CanvasSettings canvas;
    canvas.backgroundKind = CanvasKind::image;
    QStringList seenAtReveal;
    CanvasHost host(canvas, [&](const CanvasSettings& value, CanvasHost& h) {
        CanvasInspectorInputs in;
        in.canvas = value;
        in.onChange = h.onChange();
        in.onRevealBackgroundLibrary = [&] { seenAtReveal = m_desktop->revealed; };
        return in;
    });
    CanvasInspector told(host.inputs());
    openCanvasMenu(told.libraryMenu());
    ASSERT_EQ(canvasMenuTexts(told.libraryMenu()).size(), 1);
    told.libraryMenu()->actions().first()->trigger();
    EXPECT_TRUE(seenAtReveal.isEmpty()) << "the host is told before the folder opens";
    EXPECT_EQ(m_desktop->revealed, QStringList { folder });

    // Without any callback the entry still reveals, and a file entry does nothing.
    touch(QStringLiteral("a.png"));
    CanvasRig bare(canvas, std::nullopt, false);
    openCanvasMenu(bare.inspector->libraryMenu());
    bare.inspector->libraryMenu()->actions().first()->trigger();
    EXPECT_TRUE(bare.host.calls.isEmpty());
    canvasMenuEntry(bare.inspector->libraryMenu(), QStringLiteral("Open Backgrounds folder\u2026"))->trigger();
    EXPECT_EQ(m_desktop->revealed, (QStringList { folder, folder }));
}

} // namespace
} // namespace velotrine
