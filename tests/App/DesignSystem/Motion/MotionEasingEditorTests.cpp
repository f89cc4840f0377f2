#include "App/AppStateTestHarness.h"
#include "App/DesignSystem/Motion/CubicBezierCurveEditor.h"
#include "App/DesignSystem/Motion/CubicBezierHandle.h"
#include "App/DesignSystem/Motion/EasingCurveThumbnail.h"
#include "App/DesignSystem/Motion/EasingPresetThumbnailStack.h"
#include "App/DesignSystem/Motion/MotionEasingEditor.h"
#include "Core/Commands/CommandTestSupport.h"
#include "Core/Timeline/TimelineTestClips.h"
#include "Features/Editor/Style/StyleEditorTestSupport.h"
#include "Support/TestSupport.h"

#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"

#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

using Handle = CubicBezierPlotGeometry::Handle;

MotionEasingEditor::Options easingOptions(bool showPace, const QString& footer = QStringLiteral("Applies to the key."))
{
    MotionEasingEditor::Options options;
    options.showPace = showPace;
    options.footer = footer;
    return options;
}

// An easing editor 320 wide in a host that passes every edit back, logging the signals.
struct EchoEasing {
    explicit EchoEasing(bool showPace = true)
        : editor(easingOptions(showPace))
    {
        QObject::connect(&editor, &MotionEasingEditor::easingChanged, [this](const EasingChange& change) {
            log << QStringLiteral("change");
            changes << change;
            if (change.easing)
                easing = *change.easing;
            if (change.bezier)
                bezier = *change.bezier;
            if (change.pace)
                pace = *change.pace;
            editor.setValues(easing, pace, bezier);
        });
        QObject::connect(&editor, &MotionEasingEditor::dragStarted, [this] { log << QStringLiteral("started"); });
        QObject::connect(&editor, &MotionEasingEditor::dragFinished, [this] { log << QStringLiteral("finished"); });
        editor.setFixedWidth(320);
        editor.show();
        editor.layout()->activate();
        editor.adjustSize();
    }

    void show(ZoomEasing shownEasing, const CubicBezierEasing& shownBezier)
    {
        easing = shownEasing;
        bezier = shownBezier;
        editor.setValues(easing, pace, bezier);
    }

    QStringList marked() const
    {
        QStringList names;
        for (const EasingCurveThumbnail* cell : editor.presets()->cells()) {
            if (cell->isSelected())
                names << cell->title();
        }
        return names;
    }

    EasingCurveThumbnail* cell(const QString& name) const
    {
        for (EasingCurveThumbnail* cell : editor.presets()->cells()) {
            if (cell->title() == name)
                return cell;
        }
        ADD_FAILURE() << "no preset " << name.toStdString();
        return nullptr;
    }

    // A handle's centre in the editor's coordinates.
    QPoint handleCentre(Handle which) const
    {
        const CubicBezierHandle* handle = editor.curveEditor()->handle(which);
        return handle->mapTo(&editor, handle->rect().center());
    }

    MotionEasingEditor editor;
    ZoomEasing easing = ZoomEasing::linear;
    CubicBezierEasing bezier;
    double pace = 1;
    QList<EasingChange> changes;
    QStringList log;
};

// Press on `handle`, moves to each of `plotPoints` (in the plot's coordinates), release.
void dragHandle(CubicBezierCurveEditor& curve, Handle which, const QList<QPointF>& plotPoints, bool release = true)
{
    CubicBezierHandle* handle = curve.handle(which);
    styleMouse(handle, QEvent::MouseButtonPress, QRectF(handle->rect()).center());
    const auto inHandle
        = [&](QPointF plotPoint) { return QPointF(handle->mapFromGlobal(curve.plot()->mapToGlobal(plotPoint))); };
    for (const QPointF& point : plotPoints)
        styleMouse(handle, QEvent::MouseMove, inHandle(point));
    if (release)
        styleMouse(handle, QEvent::MouseButtonRelease, inHandle(plotPoints.isEmpty() ? QPointF() : plotPoints.last()));
}

TEST(MotionEasingEditor, marksThePresetOfTheShownCurve_withinThreeHundredthsBoundIncluded)
{
    struct Case {
        ZoomEasing easing;
        CubicBezierEasing bezier;
        QStringList marked;
        CubicBezierEasing shown;
    };
    const Case cases[] = {
        { ZoomEasing::linear, { 0.9, 0.1, 0.2, 0.8 }, { QStringLiteral("Linear") }, { 0, 0, 1, 1 } },
        { ZoomEasing::bezier, { 0.2, 0.85, 0.25, 1 }, { QStringLiteral("Snappy") }, { 0.2, 0.85, 0.25, 1 } },
        { ZoomEasing::bezier, { 0.225, 0.85, 0.25, 1 }, { QStringLiteral("Snappy") }, { 0.225, 0.85, 0.25, 1 } },
        { ZoomEasing::bezier, { 0.2, 0.88, 0.25, 1 }, { QStringLiteral("Snappy") }, { 0.2, 0.88, 0.25, 1 } },
        { ZoomEasing::bezier, { 0.235, 0.85, 0.25, 1 }, {}, { 0.235, 0.85, 0.25, 1 } },
        { ZoomEasing::easeInOut, { 0.9, 0.1, 0.2, 0.8 }, { QStringLiteral("Smooth") }, { 0.42, 0, 0.58, 1 } },
        { ZoomEasing::bezier, { 0.45, 0, 0.58, 1 }, { QStringLiteral("Smooth") }, { 0.45, 0, 0.58, 1 } },
    };
    EchoEasing host;
    for (const Case& c : cases) {
        host.show(c.easing, c.bezier);
        EXPECT_EQ(host.marked(), c.marked) << host.editor.curveEditor()->label()->text().toStdString();
        EXPECT_EQ(host.editor.curveEditor()->curve(), c.shown);
    }
    EXPECT_EQ(matchingZoomEasing({ 0.45, 0, 0.58, 1 }), ZoomEasing::easeInOut);
    EXPECT_TRUE(host.changes.isEmpty());
}

TEST(MotionEasingEditor, aPresetClickIsOneChangeOfItsMatchingEasingAndCurve_withoutDragSignals)
{
    struct Case {
        QString preset;
        EasingChange expected;
    };
    const Case cases[] = {
        { QStringLiteral("Smooth"), { ZoomEasing::easeInOut, std::nullopt, CubicBezierEasing { 0.42, 0, 0.58, 1 } } },
        { QStringLiteral("Bounce"), { ZoomEasing::bezier, std::nullopt, CubicBezierEasing { 0.34, 1.4, 0.64, 1 } } },
        { QStringLiteral("Linear"), { ZoomEasing::linear, std::nullopt, CubicBezierEasing { 0, 0, 1, 1 } } },
        { QStringLiteral("Ease Out"), { ZoomEasing::easeOut, std::nullopt, CubicBezierEasing { 0, 0, 0.58, 1 } } },
    };
    for (const Case& c : cases) {
        EchoEasing host;
        EasingCurveThumbnail* cell = host.cell(c.preset);
        ASSERT_TRUE(cell);
        styleClick(cell, QRectF(cell->rect()).center());
        ASSERT_EQ(host.changes.size(), 1) << c.preset.toStdString();
        EXPECT_EQ(host.changes.first(), c.expected) << c.preset.toStdString();
        EXPECT_EQ(host.log, QStringList { QStringLiteral("change") });
        EXPECT_EQ(host.marked(), QStringList { c.preset });
    }
}

TEST(MotionEasingEditor, withoutPaceThereIsNoSlider_andAnEmptyFooterKeepsItsLine)
{
    MotionEasingEditor withPace(easingOptions(true, QString()));
    MotionEasingEditor withoutPace(easingOptions(false, QString()));
    EXPECT_TRUE(withPace.paceSlider());
    EXPECT_EQ(withPace.findChildren<InspectorSliderTrack*>().size(), 1);
    EXPECT_FALSE(withoutPace.paceSlider());
    EXPECT_TRUE(withoutPace.findChildren<InspectorSliderTrack*>().isEmpty());
    for (MotionEasingEditor* editor : { &withPace, &withoutPace }) {
        editor->setFixedWidth(320);
        editor->show();
        editor->layout()->activate();
        editor->adjustSize();
        QLabel* footer = editor->footer();
        EXPECT_TRUE(footer->text().isEmpty());
        EXPECT_TRUE(footer->isVisible());
        EXPECT_GE(footer->height(), QFontMetrics(footer->font()).height());
        // The end keeps room for the curve's reach below the plot, one box height and the
        // handle's radius.
        const QWidget* plot = editor->curveEditor()->plot();
        const int plotBottom = plot->mapTo(editor, QPoint(0, plot->height())).y();
        EXPECT_GE(editor->height() - plotBottom, 140 - 32 + 6);
    }
    const QWidget* curve = withoutPace.curveEditor();
    EXPECT_EQ(withoutPace.footer()->geometry().top(), curve->geometry().bottom() + 1 + 10);
}

TEST(MotionEasingEditor, paceLabelsRoundAfterTheBands_inAnyLocale)
{
    struct Case {
        double pace;
        const char* label;
    };
    const Case cases[] = {
        { 0.85, "Speed normal" },
        { 1.2, "Speed normal" },
        { 1.0, "Speed normal" },
        { 0.84, "Speed slow (0.8x)" },
        { 0.35, "Speed slow (0.3x)" },
        { 1.21, "Speed fast (1.2x)" },
        { 3.0, "Speed fast (3.0x)" },
    };
    ScopedLocale german("de_DE.UTF-8");
    for (const Case& c : cases)
        EXPECT_EQ(MotionEasingEditor::paceLabel(c.pace), QString::fromUtf8(c.label)) << c.pace;
    EchoEasing host;
    host.pace = 1.21;
    host.show(ZoomEasing::easeInOut, {});
    EXPECT_EQ(host.editor.paceText()->text(), QStringLiteral("Speed fast (1.2x)"));
    EXPECT_NEAR(host.editor.paceSlider()->realValue(), 1.21, 0.001);
}

TEST(MotionEasingEditor, aCurveDragIsOnePairOfElevenBezierSteps_andAPaceDragOneOfPaceSteps)
{
    EchoEasing host;
    host.show(ZoomEasing::easeInOut, {});
    CubicBezierCurveEditor* curve = host.editor.curveEditor();
    QList<QPointF> steps;
    for (int step = 1; step <= 10; ++step)
        steps << QPointF(40 + step * 10, 40 + step * 3);
    dragHandle(*curve, Handle::p1, steps);
    QStringList expected { QStringLiteral("started") };
    for (int i = 0; i < 11; ++i)
        expected << QStringLiteral("change");
    expected << QStringLiteral("finished");
    EXPECT_EQ(host.log, expected);
    ASSERT_EQ(host.changes.size(), 11);
    for (const EasingChange& change : host.changes) {
        EXPECT_EQ(change.easing, ZoomEasing::bezier);
        EXPECT_FALSE(change.pace);
        EXPECT_TRUE(change.bezier);
    }
    EXPECT_EQ(host.easing, ZoomEasing::bezier);
    EXPECT_EQ(curve->curve(), host.bezier);

    host.log.clear();
    host.changes.clear();
    InspectorSliderTrack* slider = host.editor.paceSlider();
    const int y = slider->height() / 2;
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, y));
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(slider, QPoint(slider->width() / 2 + step * 8, y));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2 + 40, y));
    ASSERT_GE(host.log.size(), 3);
    EXPECT_EQ(host.log.first(), QStringLiteral("started"));
    EXPECT_EQ(host.log.last(), QStringLiteral("finished"));
    EXPECT_EQ(host.log.count(QStringLiteral("started")), 1);
    EXPECT_EQ(host.log.count(QStringLiteral("finished")), 1);
    ASSERT_FALSE(host.changes.isEmpty());
    for (const EasingChange& change : host.changes) {
        EXPECT_FALSE(change.easing);
        EXPECT_FALSE(change.bezier);
        ASSERT_TRUE(change.pace);
    }
    EXPECT_GT(host.pace, 1.2);
    EXPECT_EQ(host.editor.paceText()->text(), MotionEasingEditor::paceLabel(host.pace));
}

// Both handles of curves that reach far out of the plot lie inside the editor, on top of
// whatever is there (a thumbnail above the plot), and take the drag.
TEST(MotionEasingEditor, handlesOutsideThePlotAreShownOnTopAndCanBeDragged)
{
    const CubicBezierEasing curves[] = { { 0.34, 1.4, 0.64, 1 }, { 0.5, 2, 0.5, -1 } };
    bool overAThumbnail = false;
    for (const CubicBezierEasing& shown : curves) {
        for (const Handle which : { Handle::p1, Handle::p2 }) {
            EchoEasing host;
            host.show(ZoomEasing::bezier, shown);
            CubicBezierHandle* handle = host.editor.curveEditor()->handle(which);
            ASSERT_TRUE(handle->isVisible());
            const QPoint centre = host.handleCentre(which);
            EXPECT_TRUE(host.editor.rect().contains(handle->geometry())) << centre.x() << "," << centre.y();
            EXPECT_EQ(host.editor.childAt(centre), handle);

            for (const EasingCurveThumbnail* cell : host.editor.presets()->cells())
                overAThumbnail = overAThumbnail
                    || cell->geometry()
                           .translated(cell->parentWidget()->mapTo(&host.editor, QPoint()))
                           .contains(centre);
            const QRectF box = host.editor.curveEditor()->plotBox();
            dragHandle(*host.editor.curveEditor(), which, { box.center() });
            ASSERT_FALSE(host.changes.isEmpty());
            const CubicBezierEasing edited = *host.changes.last().bezier;
            const QPointF point = which == Handle::p1 ? QPointF(edited.x1, edited.y1) : QPointF(edited.x2, edited.y2);
            EXPECT_NEAR(point.x(), 0.5, 0.02);
            EXPECT_NEAR(point.y(), 0.5, 0.02);
            // The handle follows the host's echo.
            EXPECT_LE((QPointF(host.handleCentre(which))
                          - QPointF(host.editor.curveEditor()->plot()->mapTo(&host.editor, box.center().toPoint())))
                          .manhattanLength(),
                2);
        }
    }
    EXPECT_TRUE(overAThumbnail);
}

TEST(CubicBezierCurveEditor, showsAndLabelsTheClampedCurve)
{
    struct Case {
        CubicBezierEasing curve;
        const char* label;
        CubicBezierEasing shown;
    };
    const Case cases[] = {
        { { 1.3, 2.5, -0.2, -1.5 }, "cubic-bezier(1.00, 2.00, 0.00, -1.00)", { 1, 2, 0, -1 } },
        { { 0.42, 0, 0.58, 1 }, "cubic-bezier(0.42, 0.00, 0.58, 1.00)", { 0.42, 0, 0.58, 1 } },
        { { -0.001, -0.001, 0.5, 1 }, "cubic-bezier(0.00, 0.00, 0.50, 1.00)", { 0, -0.001, 0.5, 1 } },
    };
    CubicBezierCurveEditor editor(140);
    editor.resize(300, editor.sizeHint().height());
    editor.show();
    for (const Case& c : cases) {
        editor.setCurve(c.curve);
        EXPECT_EQ(editor.label()->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(editor.curve(), c.shown);
        const QRectF box = CubicBezierPlotGeometry::box(QRectF(editor.plot()->rect()));
        const QPointF p1 = CubicBezierPlotGeometry::map(box, c.shown.x1, c.shown.y1);
        const QPointF centre = QRectF(editor.handle(Handle::p1)->geometry()).center();
        EXPECT_LE((centre - editor.plot()->mapTo(&editor, p1)).manhattanLength(), 1.0);
    }
    EXPECT_TRUE(editor.label()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
}

TEST(CubicBezierCurveEditor, aDragClampsToTheReach_keepsTheOtherPairAsShown_andAPressReportsItsPoint)
{
    struct Case {
        const char* name;
        QPointF plotPoint; // relative to the box: multiples of its size from its top-left
        double x1;
        double y1;
    };
    const Case cases[] = {
        { "far above", { 0.5, -10 }, 0.5, 2 },
        { "far below", { 0.5, 10 }, 0.5, -1 },
        { "left of the box", { -3, 0.5 }, 0, 0.5 },
        { "right of the box", { 3, 0.5 }, 1, 0.5 },
    };
    CubicBezierCurveEditor editor(140);
    editor.resize(300, editor.sizeHint().height());
    editor.show();
    const QRectF box = editor.plotBox();
    EXPECT_EQ(box.height(), 108);
    for (const Case& c : cases) {
        editor.setCurve({ 0.3, 0.2, 1.4, 1.1 });
        QList<CubicBezierEasing> reported;
        const auto connection = QObject::connect(
            &editor, &CubicBezierCurveEditor::curveChanged, [&](const CubicBezierEasing& curve) { reported << curve; });
        dragHandle(editor, Handle::p1,
            { box.topLeft() + QPointF(c.plotPoint.x() * box.width(), c.plotPoint.y() * box.height()) });
        QObject::disconnect(connection);
        ASSERT_EQ(reported.size(), 2) << c.name;
        EXPECT_NEAR(reported.last().x1, c.x1, 1e-6) << c.name;
        EXPECT_NEAR(reported.last().y1, c.y1, 1e-6) << c.name;
        EXPECT_EQ(reported.last().x2, 1) << c.name;
        EXPECT_EQ(reported.last().y2, 1.1) << c.name;
        // No echo: the handle stays where the host's curve puts it.
        EXPECT_EQ(editor.curve(), (CubicBezierEasing { 0.3, 0.2, 1, 1.1 }));
    }

    editor.setCurve({ 0.25, 0.1, 0.25, 1 });
    QList<CubicBezierEasing> pressed;
    QObject::connect(
        &editor, &CubicBezierCurveEditor::curveChanged, [&](const CubicBezierEasing& curve) { pressed << curve; });
    CubicBezierHandle* p2 = editor.handle(Handle::p2);
    const QPointF at(p2->width() / 2.0 + 3, p2->height() / 2.0 - 2);
    styleMouse(p2, QEvent::MouseButtonPress, at);
    styleMouse(p2, QEvent::MouseButtonRelease, at);
    ASSERT_EQ(pressed.size(), 1);
    const QPointF expected = CubicBezierPlotGeometry::pointAt(
        box, at + QPointF(p2->mapTo(&editor, QPoint(0, 0)) - editor.plot()->mapTo(&editor, QPoint(0, 0))));
    EXPECT_DOUBLE_EQ(pressed.first().x2, expected.x());
    EXPECT_DOUBLE_EQ(pressed.first().y2, expected.y());
    EXPECT_EQ(pressed.first().x1, 0.25);
    EXPECT_EQ(pressed.first().y1, 0.1);
}

TEST(CubicBezierCurveEditor, aPlotSmallerThanItsInsetsDividesByOne)
{
    CubicBezierCurveEditor editor(20);
    editor.resize(20, editor.sizeHint().height());
    editor.show();
    editor.layout()->activate();
    ASSERT_EQ(editor.plot()->size(), QSize(20, 20));
    QList<CubicBezierEasing> reported;
    QObject::connect(
        &editor, &CubicBezierCurveEditor::curveChanged, [&](const CubicBezierEasing& curve) { reported << curve; });
    dragHandle(editor, Handle::p1, { QPointF(16.5, 15.75) });
    ASSERT_EQ(reported.size(), 2);
    // The box is (16, 16) with size -12: x = 0.5 / 1, y = 1 - (-0.25) / 1.
    EXPECT_DOUBLE_EQ(reported.last().x1, 0.5);
    EXPECT_DOUBLE_EQ(reported.last().y1, 1.25);
    editor.grab();
}

// The host of a clip's keyframe easing: drag steps go live through the clip's motion edit,
// the end is recorded once.
TEST(MotionEasingEditor, aCurveDragOnAKeyframeEasingIsOneUndoStep)
{
    TimelineClip shape = timelineClip(2, TrackKind::overlays, 0, 4, 0, ClipKind::shape);
    shape.shapeStyle = ShapeClipStyle {};
    for (double time : { 0.0, 2.0 }) {
        LayerKeyframe key;
        key.id = QUuid::createUuid();
        key.time = time;
        shape.keyframes << key;
    }
    VelotrineProject project = projectWith({ timelineClip(1, TrackKind::screen, 0, 5), shape });
    project.id = QUuid::createUuid();
    AppStateHarness harness;
    AppState& state = harness.openWith(QStringLiteral("Keys.zephyrcut"), project);
    const auto currentClip = [&] {
        for (const TimelineClip& clip : state.currentProject()->timeline.clips) {
            if (clip.id == clipId(2))
                return clip;
        }
        ADD_FAILURE() << "no shape clip";
        return TimelineClip {};
    };
    const QUuid second = shape.keyframes[1].id;
    MotionEasingEditor editor(easingOptions(true));
    const auto showKey = [&] {
        const LayerKeyframe& key = currentClip().keyframes[1];
        editor.setValues(key.easing, key.pace, key.bezier);
    };
    std::optional<TimelineClip> before;
    QObject::connect(&editor, &MotionEasingEditor::dragStarted, [&] { before = currentClip(); });
    QObject::connect(&editor, &MotionEasingEditor::easingChanged, [&](const EasingChange& change) {
        TimelineClip clip = currentClip();
        clip.applyMotionEdit(change.easing, change.pace, change.bezier, { second }, 0);
        state.replaceClipLive(clip);
        showKey();
    });
    QObject::connect(&editor, &MotionEasingEditor::dragFinished, [&] {
        state.finishLiveClipEdit(*before, currentClip());
        showKey();
    });
    editor.setFixedWidth(320);
    editor.show();
    editor.layout()->activate();
    showKey();
    const TimelineClip original = currentClip();
    const qsizetype entries = state.commandStack().undoStack().size();
    QList<QPointF> steps;
    for (int step = 1; step <= 10; ++step)
        steps << QPointF(30 + step * 12, 60 - step * 4);
    dragHandle(*editor.curveEditor(), Handle::p2, steps);
    ASSERT_EQ(state.commandStack().undoStack().size(), entries + 1);
    EXPECT_EQ(state.commandStack().undoStack().last()->name(), QStringLiteral("ModifyClip"));
    EXPECT_EQ(currentClip().keyframes[1].easing, ZoomEasing::bezier);
    EXPECT_NE(currentClip().keyframes[1].bezier, original.keyframes[1].bezier);
    state.undo();
    EXPECT_EQ(currentClip().keyframes, original.keyframes);
}

} // namespace
} // namespace velotrine::test
