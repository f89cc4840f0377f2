// An editor switched between Light and Dark while it is open looks as one built in the
// appearance it was switched to.

#include "Core/EditorSettingsStore.h"
#include "Features/Editor/Inspector/EditorInspectorColumn.h"
#include "Features/Editor/Shell/EditorPreviewColumn.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/Editor/Shell/EditorSidebarWiring.h"
#include "Features/EditorSession/EditorSession.h"
#include "Services/AssetLibraryStore.h"
#include "Support/AppearanceSwitch.h"
#include "Support/FakeMediaProbe.h"
#include "Support/FakePreviewMediaPlayer.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// The editor as the program builds it (sidebar, preview column, inspector, timeline) over
// one project, with the preview's media faked.
struct AppearanceEditor {
    AppearanceEditor(const VelotrineProject& project, const std::function<void(EditorState&)>& look)
    {
        harness.openWith(QStringLiteral("Tour.zephyrcut"), project);
        EditorView::Options options;
        options.controller.defaults = &defaults;
        options.controller.ensureMicrophone = [] { return false; };
        options.left = [this](EditorController& controller, QWidget* parent) {
            return makeEditorLeftSidebar(controller, parent, &store);
        };
        options.center = [](EditorController& controller, QWidget* parent) -> QWidget* {
            PreviewLoader::Environment environment { [] { return std::make_unique<FakePreviewMediaPlayer>(); },
                std::make_shared<FakeMediaProbe>(), [](std::function<std::function<void()>()>) {} };
            return new EditorPreviewColumn(controller, std::move(environment), parent);
        };
        options.right = [](EditorController& controller, QWidget* parent) -> QWidget* {
            return new EditorInspectorColumn(controller, InspectorFactory::standard(), parent);
        };
        view = std::make_unique<EditorView>(*harness.state, std::move(options));
        view->resize(1480, 920);
        view->show();
        QApplication::processEvents();
        // Opening a project with video hides the animation panel; it is shown here too.
        view->controller().session().settings().setShowTimelineAnimationPanel(true);
        view->controller().mutate(look);
        settle();
    }

    void settle()
    {
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
    }
    QImage shot() { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    AppStateHarness harness;
    QTemporaryDir scratch;
    UserDefaults defaults { scratch.filePath(QStringLiteral("editor-defaults.json")) };
    AssetLibraryStore store { scratch.filePath(QStringLiteral("Library")), AssetLibraryStore::Probe {} };
    std::unique_ptr<EditorView> view;
};

TEST(EditorAppearanceSwitch, anEditorSwitchedLiveDrawsAsOneBuiltInTheNewAppearance)
{
    struct Look {
        const char* name;
        std::function<void(EditorState&)> apply;
    };
    const EditorProjectIDs ids;
    // The overlay carries two keys, so that the animation panel lists them.
    VelotrineProject project = editorProject(ids);
    for (TimelineClip& clip : project.timeline.clips)
        if (clip.id == ids.overlay)
            for (const double time : { 0.0, 1.5 }) {
                LayerKeyframe key;
                key.id = QUuid::createUuid();
                key.time = time;
                clip.keyframes.append(key);
            }
    const auto with = [](EditorLeftPanel panel, std::optional<QUuid> clip) {
        return [panel, clip](EditorState& s) {
            s.expandedPanel = panel;
            if (clip)
                s.selection.focusClip(*clip);
        };
    };
    const Look looks[] = {
        { "canvas-project", with(EditorLeftPanel::project, std::nullopt) },
        { "clip-media", with(EditorLeftPanel::media, ids.screen) },
        { "keys-effects", with(EditorLeftPanel::effects, ids.overlay) },
        { "title-captions", with(EditorLeftPanel::captions, ids.child) },
    };
    struct Direction {
        const char* name;
        ColorScheme built;
        ColorScheme switched;
    };
    for (const Direction& direction : { Direction { "dark-to-light", ColorScheme::dark, ColorScheme::light },
             Direction { "light-to-dark", ColorScheme::light, ColorScheme::dark } }) {
        for (const Look& look : looks) {
            const QString name = QStringLiteral("%1-%2").arg(QLatin1String(direction.name), QLatin1String(look.name));
            SCOPED_TRACE(name.toStdString());
            useAppearance(direction.switched);
            QImage expected;
            {
                AppearanceEditor built(project, look.apply);
                expected = built.shot();
            }
            useAppearance(direction.built);
            AppearanceEditor live(project, look.apply);
            useAppearance(direction.switched);
            live.settle();
            EXPECT_EQ(pixelsDifferingAfterSwitch(expected, live.shot(), name), 0);
        }
    }
    useAppearance(ColorScheme::dark);
}

} // namespace
} // namespace velotrine::test
