#include "Features/Editor/Style/CanvasGradientEditor.h"

#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "Features/Editor/Style/GradientPresetGrid.h"
#include "Features/Editor/Style/GradientStopBar.h"
#include "Features/Editor/Style/GradientStopPanel.h"
#include "Features/Editor/Style/InAppColorSelector.h"
#include "Features/Editor/Style/MeshBlobMap.h"
#include "Features/Editor/Style/MeshBlobPanel.h"
#include "Features/Editor/Style/SpectrumHueSlider.h"
#include "Features/Editor/Style/StyleEditorTestSupport.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QLayout>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

CanvasGradientSpec linearOf(QList<std::pair<const char*, double>> stops)
{
    CanvasGradientSpec spec;
    spec.kind = CanvasGradientSpec::Kind::linear;
    spec.angle = 40;
    for (const auto& [color, location] : stops)
        spec.stops.append(CanvasGradientStop(QString::fromLatin1(color), location));
    return spec;
}

QPointF stopHandlePoint(const CanvasGradientSpec& spec, const QUuid& id)
{
    for (const CanvasGradientStop& stop : spec.stops) {
        if (stop.id == id)
            return CanvasGradientEditorModel::stopHandleCentre(stop.location, 300);
    }
    return {};
}

// An editor 300 px wide whose host echoes each edit back from inside the signal.
struct EchoEditor {
    explicit EchoEditor(const CanvasGradientSpec& spec)
        : spec(spec)
    {
        editor.setSpec(spec);
        QObject::connect(&editor, &CanvasGradientEditor::specEdited, [this](const CanvasGradientSpec& edited) {
            log << QStringLiteral("edit");
            edits << edited;
            this->spec = edited;
            editor.setSpec(edited);
        });
        QObject::connect(&editor, &CanvasGradientEditor::dragStarted, [this] { log << QStringLiteral("start"); });
        QObject::connect(&editor, &CanvasGradientEditor::dragFinished, [this] { log << QStringLiteral("finish"); });
        editor.resize(300, 700);
        editor.show();
        editor.layout()->activate();
    }

    void pickKind(CanvasGradientSpec::Kind kind)
    {
        InspectorSegmentTrack* track = editor.typePicker()->track();
        QTest::mouseClick(track, Qt::LeftButton, {}, track->segmentRect(int(kind)).center().toPoint());
    }

    CanvasGradientEditor editor;
    CanvasGradientSpec spec;
    QList<CanvasGradientSpec> edits;
    QStringList log;
};

// Counts children made or removed anywhere under the watched widgets.
class ChildCounter : public QObject {
public:
    explicit ChildCounter(QWidget* root)
    {
        root->installEventFilter(this);
        for (QObject* child : root->findChildren<QObject*>())
            child->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)
            ++changes;
        return QObject::eventFilter(watched, event);
    }
    int changes = 0;
};

TEST(CanvasGradientEditor, stopDrag_isOnePairAroundAnEditPerChange_andKeepsItsStopAndChildren)
{
    EchoEditor host(linearOf({ { "#000000", 0 }, { "#808080", 0.5 }, { "#FFFFFF", 1 } }));
    GradientStopBar* bar = host.editor.stopBar();
    ASSERT_EQ(bar->width(), 300);
    const QUuid first = host.spec.stops.front().id;
    const qsizetype childrenBefore = host.editor.findChildren<QObject*>().size();
    ChildCounter counter(&host.editor);

    styleMouse(bar, QEvent::MouseButtonPress, QPointF(8, 18));
    for (int step = 1; step <= 10; ++step)
        styleMouse(bar, QEvent::MouseMove, QPointF(8 + step * 25, 18)); // crosses the other handles
    EXPECT_EQ(bar->draggingStopID(), first);
    styleMouse(bar, QEvent::MouseButtonRelease, QPointF(258, 18));

    QStringList expected { QStringLiteral("start") };
    for (int i = 0; i < 11; ++i)
        expected << QStringLiteral("edit");
    expected << QStringLiteral("finish");
    EXPECT_EQ(host.log, expected);
    EXPECT_DOUBLE_EQ(host.edits.front().stops.front().location, 8.0 / 300);
    // Dragged past its neighbours: the same stop, re-sorted, still selected.
    const auto moved = std::find_if(host.spec.stops.begin(), host.spec.stops.end(),
        [&](const CanvasGradientStop& stop) { return stop.id == first; });
    ASSERT_NE(moved, host.spec.stops.end());
    EXPECT_DOUBLE_EQ(moved->location, 258.0 / 300);
    EXPECT_EQ(host.editor.selection().stopID, first);
    EXPECT_EQ(bar->draggingStopID(), std::nullopt);

    // 120 steps: no child made or destroyed; hiding mid-drag finishes once.
    host.log.clear();
    styleMouse(bar, QEvent::MouseButtonPress, stopHandlePoint(host.spec, first));
    for (int step = 0; step < 120; ++step)
        styleMouse(bar, QEvent::MouseMove, QPointF(step * 2.5, 18));
    host.editor.hide();
    styleMouse(bar, QEvent::MouseButtonRelease, QPointF(0, 18));
    EXPECT_EQ(host.log.count(QStringLiteral("finish")), 1);
    EXPECT_EQ(host.log.count(QStringLiteral("start")), 1);
    EXPECT_EQ(counter.changes, 0);
    EXPECT_EQ(host.editor.findChildren<QObject*>().size(), childrenBefore);
}

TEST(CanvasGradientEditor, barClickAddsAndSelects_andRemoveStopNeedsThree)
{
    EchoEditor host(linearOf({ { "#000000", 0 }, { "#FFFFFF", 1 } }));
    GradientStopPanel* panel = host.editor.stopPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->removeButton()->isEnabled());
    styleClick(host.editor.stopBar(), QPointF(150, 4));
    ASSERT_EQ(host.edits.size(), 1);
    ASSERT_EQ(host.spec.stops.size(), 3);
    EXPECT_EQ(host.spec.stops[1].colorHex, QStringLiteral("#808080"));
    EXPECT_EQ(host.editor.selection().stopID, host.spec.stops[1].id);
    EXPECT_EQ(panel->colorSelector()->hex(), QStringLiteral("#808080"));
    EXPECT_TRUE(panel->removeButton()->isEnabled());
    panel->removeButton()->click();
    ASSERT_EQ(host.spec.stops.size(), 2);
    EXPECT_EQ(host.editor.selection().stopID, host.spec.stops[0].id);

    // An outside spec without the selected stop hides the panel and shows the hint.
    host.editor.setSpec(linearOf({ { "#FF0000", 0 }, { "#00FF00", 1 } }));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(host.editor.stopHint()->isVisible());
    panel->colorSelector()->hexField()->setText(QStringLiteral("0000FF"));
    QTest::keyClick(panel->colorSelector()->hexField(), Qt::Key_Return);
    EXPECT_EQ(host.edits.size(), 2);
}

TEST(CanvasGradientEditor, kindAndPresets_showTheirRows_andAnyLaterEditClearsTheMark)
{
    EchoEditor host(linearOf({ { "#000000", 0 }, { "#FFFFFF", 1 } }));
    EXPECT_TRUE(host.editor.angleSlider()->isVisible());
    host.pickKind(CanvasGradientSpec::Kind::radial);
    EXPECT_FALSE(host.editor.angleSlider()->isVisible());
    host.pickKind(CanvasGradientSpec::Kind::linear);
    EXPECT_TRUE(host.editor.angleSlider()->isVisible());
    EXPECT_EQ(host.spec.angle, 40);
    EXPECT_EQ(host.edits.size(), 2);

    // The current kind again writes too.
    host.pickKind(CanvasGradientSpec::Kind::linear);
    EXPECT_EQ(host.edits.size(), 3);

    GradientPresetGrid* grid = host.editor.presetGrid();
    ASSERT_EQ(grid->chips().size(), 16);
    EXPECT_EQ(grid->chips()[0]->focusPolicy(), Qt::ClickFocus);
    grid->chips()[5]->click();
    EXPECT_EQ(host.spec.presetID, CanvasGradientPresets::linear()[5].id);
    EXPECT_EQ(grid->selectedIndex(), 5);
    host.editor.angleSlider()->track()->setFocus();
    QTest::keyClick(host.editor.angleSlider()->track(), Qt::Key_Right);
    EXPECT_EQ(host.spec.presetID, std::nullopt);
    EXPECT_EQ(grid->selectedIndex(), std::nullopt);

    // A mesh preset switches the whole spec, kind included.
    host.pickKind(CanvasGradientSpec::Kind::mesh);
    grid->chips()[2]->click();
    EXPECT_EQ(host.spec.kind, CanvasGradientSpec::Kind::mesh);
    EXPECT_EQ(grid->selectedIndex(), 2);
    EXPECT_TRUE(host.editor.blobMap()->isVisible());
    EXPECT_FALSE(host.editor.stopBar()->isVisible());
    styleClick(host.editor.blobPanel()->colorSelector()->hueSlider(), QPointF(40, 9));
    EXPECT_EQ(host.spec.presetID, std::nullopt);
}

TEST(CanvasGradientEditor, blobMap_dragsItsBlobToTheEdge_andShowsGrainOnlyAbove2Percent)
{
    CanvasGradientSpec mesh;
    mesh.kind = CanvasGradientSpec::Kind::mesh;
    mesh.grain = 0;
    mesh.meshPoints = { CanvasMeshPoint(QStringLiteral("#FF0000"), 0.3, 0.5, 0.6, 0.9),
        CanvasMeshPoint(QStringLiteral("#0000FF"), 0.7, 0.5, 0.6, 0.9) };
    EchoEditor host(mesh);
    MeshBlobMap* map = host.editor.blobMap();
    ASSERT_EQ(map->height(), 120);
    const QUuid first = mesh.meshPoints[0].id;
    styleMouse(map, QEvent::MouseButtonPress, QPointF(0.3 * 300 + 3, 60));
    styleMouse(map, QEvent::MouseMove, QPointF(0.7 * 300, 60)); // over the other blob
    styleMouse(map, QEvent::MouseMove, QPointF(-50, 400));
    styleMouse(map, QEvent::MouseButtonRelease, QPointF(-50, 400));
    ASSERT_EQ(host.edits.size(), 3);
    EXPECT_DOUBLE_EQ(host.edits[0].meshPoints[0].x, 93.0 / 300);
    EXPECT_EQ(host.spec.meshPoints[0].id, first);
    EXPECT_DOUBLE_EQ(host.spec.meshPoints[0].x, 0);
    EXPECT_DOUBLE_EQ(host.spec.meshPoints[0].y, 1);
    EXPECT_EQ(host.spec.meshPoints[1], mesh.meshPoints[1]);
    EXPECT_EQ(host.editor.selection().meshID, first);
    EXPECT_EQ(host.log.first(), QStringLiteral("start"));
    EXPECT_EQ(host.log.last(), QStringLiteral("finish"));

    // A click in a corner adds nothing; one inside adds a blob in the last blob's colour.
    styleClick(map, QPointF(1, 1));
    EXPECT_EQ(host.edits.size(), 3);
    styleClick(map, QPointF(150, 20));
    ASSERT_EQ(host.spec.meshPoints.size(), 3);
    EXPECT_EQ(host.spec.meshPoints.back().colorHex, QStringLiteral("#0000FF"));
    EXPECT_EQ(host.editor.selection().meshID, host.spec.meshPoints.back().id);

    auto picture = [&](double grain) {
        CanvasGradientSpec spec = host.spec;
        spec.grain = grain;
        spec.meshPoints = {};
        map->setSpec(spec);
        return map->grab().toImage();
    };
    const QImage none = picture(0);
    EXPECT_EQ(picture(0.02), none);
    EXPECT_NE(picture(0.03), none);
}

TEST(CanvasGradientEditor, everyInnerSliderForwardsItsDrag)
{
    CanvasGradientSpec mesh = CanvasGradientPresets::mesh().front().spec;
    EchoEditor host(mesh);
    QList<InspectorSlider*> sliders { host.editor.grainSlider() };
    for (auto field : { MeshBlobPanel::Field::x, MeshBlobPanel::Field::y, MeshBlobPanel::Field::radius,
             MeshBlobPanel::Field::intensity })
        sliders << host.editor.blobPanel()->slider(field);
    for (InspectorSlider* slider : sliders) {
        host.log.clear();
        InspectorSliderTrack* track = slider->track();
        ASSERT_TRUE(track->isVisible());
        styleMouse(track, QEvent::MouseButtonPress, QPointF(track->width() / 3.0, track->height() / 2.0));
        styleMouse(track, QEvent::MouseButtonRelease, QPointF(track->width() / 3.0, track->height() / 2.0));
        ASSERT_GE(host.log.size(), 2);
        EXPECT_EQ(host.log.first(), QStringLiteral("start"));
        EXPECT_EQ(host.log.last(), QStringLiteral("finish"));
        EXPECT_EQ(host.log.count(QStringLiteral("finish")), 1);
    }
    host.pickKind(CanvasGradientSpec::Kind::linear);
    for (InspectorSlider* slider : { host.editor.angleSlider(), host.editor.stopPanel()->positionSlider() }) {
        host.log.clear();
        InspectorSliderTrack* track = slider->track();
        ASSERT_TRUE(track->isVisible());
        styleMouse(track, QEvent::MouseButtonPress, QPointF(track->width() / 3.0, track->height() / 2.0));
        styleMouse(track, QEvent::MouseButtonRelease, QPointF(track->width() / 3.0, track->height() / 2.0));
        EXPECT_EQ(host.log.first(), QStringLiteral("start"));
        EXPECT_EQ(host.log.last(), QStringLiteral("finish"));
    }
}

} // namespace
} // namespace velotrine::test
