#include "App/AppStateTestHarness.h"
#include "Core/Commands/CommandTestSupport.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Timeline/TimelineTestClips.h"
#include "Features/Editor/Style/InAppColorSelector.h"
#include "Features/Editor/Style/SpectrumHueSlider.h"
#include "Features/Editor/Style/StyleEditorTestSupport.h"

#include <QAbstractButton>
#include <QLayout>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

constexpr int kFillClip = 2;

// A shape clip's fill bound to a selector as a shape inspector binds it: edits inside a drag
// are live steps, the drag's end records them, an edit outside a drag is one command.
class ShapeFillHost : public QObject {
public:
    ShapeFillHost(AppState& state, InAppColorSelector& selector)
        : m_state(state)
        , m_selector(selector)
    {
        connect(&selector, &InAppColorSelector::dragStarted, this, [this] {
            m_dragging = true;
            m_state.beginLiveEdit(LiveEditKey::clip(clipId(kFillClip)));
        });
        connect(&selector, &InAppColorSelector::dragFinished, this, [this] {
            m_dragging = false;
            m_state.finishLiveEdit();
            show();
        });
        connect(&selector, &InAppColorSelector::colorEdited, this, [this](const ColorEdit& edit) {
            TimelineClip clip = this->clip();
            clip.shapeStyle->fillHex = edit.hex;
            if (edit.opacity)
                clip.shapeStyle->fillOpacity = *edit.opacity;
            ++performs;
            if (m_dragging)
                m_state.replaceClipLive(clip);
            else
                m_state.perform(std::make_shared<ModifyClipCommand>(clip));
            show();
        });
        show();
    }

    TimelineClip clip() const
    {
        for (const TimelineClip& clip : m_state.currentProject()->timeline.clips) {
            if (clip.id == clipId(kFillClip))
                return clip;
        }
        ADD_FAILURE() << "no shape clip";
        return {};
    }

    void show()
    {
        const TimelineClip shown = clip();
        m_selector.setHex(shown.shapeStyle->fillHex);
        m_selector.setOpacity(shown.shapeStyle->fillOpacity);
    }

    int performs = 0;

private:
    AppState& m_state;
    InAppColorSelector& m_selector;
    bool m_dragging = false;
};

VelotrineProject shapeFillProject()
{
    TimelineClip shape = timelineClip(kFillClip, TrackKind::overlays, 1, 3, 0, ClipKind::shape);
    shape.shapeStyle = ShapeClipStyle {};
    shape.shapeStyle->fillHex = QStringLiteral("#3366CC");
    shape.shapeStyle->fillOpacity = 0.6;
    VelotrineProject project = projectWith({ timelineClip(1, TrackKind::screen, 0, 5), shape });
    project.id = QUuid::createUuid();
    return project;
}

QStringList undoStackNames(AppState& state)
{
    QStringList names;
    for (const auto& command : state.commandStack().undoStack())
        names << command->name();
    return names;
}

TEST(ColorSelectorLiveRoad, aHueDragIsOneUndoStep_andTransparentIsOneCommandOfColourAndOpacity)
{
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Fill.zephyrcut"), shapeFillProject());
    InAppColorSelector::Options options;
    options.bindsOpacity = true;
    InAppColorSelector selector(options);
    selector.resize(360, 60);
    selector.show();
    selector.layout()->activate();
    ShapeFillHost host(state, selector);
    const TimelineClip before = host.clip();
    const qsizetype entries = state.commandStack().undoStack().size();

    SpectrumHueSlider* strip = selector.hueSlider();
    styleMouse(strip, QEvent::MouseButtonPress, QPointF(20, 9));
    for (int step = 1; step <= 20; ++step)
        styleMouse(strip, QEvent::MouseMove, QPointF(20 + step * 12, 9));
    EXPECT_EQ(state.commandStack().undoStack().size(), entries);
    styleMouse(strip, QEvent::MouseButtonRelease, QPointF(260, 9));
    EXPECT_EQ(host.performs, 21);
    ASSERT_EQ(state.commandStack().undoStack().size(), entries + 1);
    EXPECT_EQ(undoStackNames(state).last(), QStringLiteral("ModifyClip"));
    EXPECT_NE(host.clip().shapeStyle->fillHex, before.shapeStyle->fillHex);
    state.undo();
    EXPECT_EQ(host.clip().shapeStyle, before.shapeStyle);

    selector.quickSwatches().front()->click(); // "Transparent"
    ASSERT_EQ(state.commandStack().undoStack().size(), entries + 1);
    EXPECT_EQ(host.clip().shapeStyle->fillHex, QStringLiteral("#00000000"));
    EXPECT_EQ(host.clip().shapeStyle->fillOpacity, 0);
    state.undo();
    EXPECT_EQ(host.clip().shapeStyle, before.shapeStyle);
}

} // namespace
} // namespace velotrine::test
