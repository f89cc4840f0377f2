#include "Features/Editor/Inspector/LayerInspectorHost.h"
#include "Features/Editor/Inspector/LayerPoseEdits.h"
#include "Features/Editor/Inspector/Shape/ShapeClipInspectorModel.h"
#include "Support/ManualCommitTimer.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace velotrine {
namespace {

using test::ManualCommitTimer;
using Kind = ShapeClipStyle::Kind;
using Mode = ShapeClipInspectorModel::CommitMode;

const QUuid kShapeID = QUuid::fromString(QStringLiteral("{5A1E0000-0000-4000-8000-00000000B001}"));
const QUuid kOtherShapeID = QUuid::fromString(QStringLiteral("{5A1E0000-0000-4000-8000-00000000B002}"));

TimelineClip shapeModelClip(const QUuid& id, Kind kind)
{
    TimelineClip clip;
    clip.id = id;
    clip.track = TrackKind::overlays;
    clip.kind = kind == Kind::path ? ClipKind::path : ClipKind::shape;
    clip.start = MediaTime(10);
    clip.duration = MediaTime(4);
    clip.shapeStyle = ShapeClipStyle::solid(kind);
    clip.transform.width = 0.4;
    clip.transform.height = 0.6;
    return clip;
}

LayerKeyframe shapeModelKey(double time)
{
    LayerKeyframe key;
    key.id = QUuid::createUuid();
    key.time = time;
    return key;
}

// A project with the clip (and a second shape), the model on a hand-moved clock, and the
// host handing the model its new inputs on every change of the project, as the column does.
struct ShapeModelFixture {
    explicit ShapeModelFixture(const TimelineClip& clip)
        : host([&] {
            VelotrineProject project = test::titledProject(QStringLiteral("Shapes"));
            project.timeline.clips.append(clip);
            project.timeline.clips.append(shapeModelClip(kOtherShapeID, Kind::ellipse));
            return project;
        }())
        , model(std::make_unique<ManualCommitTimer>(clock))
    {
        host.playhead = 11;
        host.echo = [this] { model.setInputs(host.shapeInputs(shownID)); };
        model.setInputs(host.shapeInputs(shownID));
        model.appear();
    }
    void show(const QUuid& id)
    {
        shownID = id;
        model.setInputs(host.shapeInputs(id));
    }
    void advance(int ms) { ManualCommitTimer::advance(clock, ms); }
    TimelineClip stored() { return host.clip(kShapeID); }
    qsizetype count(const char* call) const { return host.calls.count(QString::fromLatin1(call)); }

    ManualCommitTimer::State clock;
    test::LayerInspectorHost host;
    QUuid shownID = kShapeID;
    ShapeClipInspectorModel model;
};

void setFillOpacity(ShapeClipInspectorModel& model, double value)
{
    ShapeClipStyle style = model.style();
    style.fillOpacity = value;
    model.mutateStyle(style, Mode::debounced);
}

TEST(ShapeClipInspectorModel, aBurstIsLiveAtOnceAndCommittedOnce)
{
    struct Case {
        const char* name;
        std::function<void(ShapeModelFixture&)> act;
        int lives;
        int commits;
        std::function<void(ShapeModelFixture&)> check;
    };
    const Case cases[] = {
        { "ten values within 150 ms: one commit 200 ms after the last",
            [](ShapeModelFixture& f) {
                for (int i = 1; i <= 10; ++i) {
                    setFillOpacity(f.model, 0.05 * i);
                    f.advance(15);
                }
                f.advance(184);
                EXPECT_EQ(f.count("commit"), 0) << "not before 200 ms after the last value";
                f.advance(1);
            },
            10, 1,
            [](ShapeModelFixture& f) {
                EXPECT_DOUBLE_EQ(f.host.commits.first().first.shapeStyle->fillOpacity, 0.55);
                EXPECT_DOUBLE_EQ(f.host.commits.first().second.shapeStyle->fillOpacity, 0.5);
            } },
        { "Inside after a Feather drag commits both at once, and nothing follows",
            [](ShapeModelFixture& f) {
                for (double feather : { 0.1, 0.2, 0.3 }) {
                    ShapeClipStyle style = f.model.style();
                    style.feather = feather;
                    f.model.mutateStyle(style, Mode::debounced);
                }
                ShapeClipStyle style = f.model.style();
                style.strokeAlignment = ShapeClipStyle::StrokeAlignment::inside;
                f.model.mutateStyle(style, Mode::immediately);
                EXPECT_EQ(f.count("commit"), 1) << "at once";
                f.advance(1000);
            },
            4, 1,
            [](ShapeModelFixture& f) {
                const auto& [before, after] = f.host.commits.first();
                EXPECT_DOUBLE_EQ(before.shapeStyle->feather, 0);
                EXPECT_DOUBLE_EQ(after.shapeStyle->feather, 0.3);
                EXPECT_EQ(after.shapeStyle->strokeAlignment, ShapeClipStyle::StrokeAlignment::inside);
            } },
        { "a motion action during a waiting burst: one commit from the clip before the style edit",
            [](ShapeModelFixture& f) {
                setFillOpacity(f.model, 0.9);
                f.model.createPair();
                f.advance(1000);
            },
            2, 1,
            [](ShapeModelFixture& f) {
                const auto& [before, after] = f.host.commits.first();
                EXPECT_DOUBLE_EQ(before.shapeStyle->fillOpacity, 0.55);
                EXPECT_TRUE(before.keyframes.isEmpty());
                EXPECT_DOUBLE_EQ(after.shapeStyle->fillOpacity, 0.9);
                EXPECT_EQ(after.keyframes.size(), 2);
                EXPECT_FALSE(f.model.hasPendingCommit());
            } },
        { "another clip commits the waiting burst at once",
            [](ShapeModelFixture& f) {
                setFillOpacity(f.model, 0.9);
                f.show(kOtherShapeID);
                EXPECT_EQ(f.count("commit"), 1);
                f.advance(1000);
            },
            1, 1,
            [](ShapeModelFixture& f) {
                EXPECT_EQ(f.host.commits.first().second.id, kShapeID);
                EXPECT_DOUBLE_EQ(f.stored().shapeStyle->fillOpacity, 0.9);
                EXPECT_EQ(f.model.workingClip().id, kOtherShapeID);
            } },
        { "hiding the inspector commits the waiting burst at once",
            [](ShapeModelFixture& f) {
                setFillOpacity(f.model, 0.9);
                f.model.flush();
                EXPECT_EQ(f.count("commit"), 1);
                f.advance(1000);
            },
            1, 1, [](ShapeModelFixture& f) { EXPECT_DOUBLE_EQ(f.stored().shapeStyle->fillOpacity, 0.9); } },
        { "another edit of the project first commits the waiting burst",
            [](ShapeModelFixture& f) {
                setFillOpacity(f.model, 0.9);
                f.host.app().flushPendingEdits();
                EXPECT_EQ(f.count("commit"), 1);
                f.advance(1000);
            },
            1, 1, [](ShapeModelFixture& f) { EXPECT_DOUBLE_EQ(f.stored().shapeStyle->fillOpacity, 0.9); } },
        { "during a burst a differing host clip changes nothing shown",
            [](ShapeModelFixture& f) {
                setFillOpacity(f.model, 0.9);
                ShapeInspectorInputs stale = f.host.shapeInputs(kShapeID);
                stale.common.clip.shapeStyle->fillOpacity = 0.2;
                f.model.setInputs(stale);
                EXPECT_DOUBLE_EQ(f.model.style().fillOpacity, 0.9);
                f.advance(200);
            },
            1, 1, [](ShapeModelFixture& f) { EXPECT_DOUBLE_EQ(f.stored().shapeStyle->fillOpacity, 0.9); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeModelFixture f(shapeModelClip(kShapeID, Kind::rectangle));
        const int steps = f.host.undoCount();
        c.act(f);
        EXPECT_EQ(f.count("live"), c.lives);
        EXPECT_EQ(f.count("commit"), c.commits);
        EXPECT_EQ(f.host.undoCount(), steps + c.commits);
        c.check(f);
    }
}

TEST(ShapeClipInspectorModel, everyStyleEditWritesTheLabelOfItsKind_orBlur)
{
    const std::pair<Kind, const char*> kinds[]
        = { { Kind::rectangle, "Rectangle" }, { Kind::roundedRectangle, "Rectangle" }, { Kind::ellipse, "Ellipse" },
              { Kind::circle, "Circle" }, { Kind::line, "Line" }, { Kind::arrow, "Arrow" },
              { Kind::polygon, "Polygon" }, { Kind::star, "Star" }, { Kind::path, "Pen" } };
    for (const auto& [kind, label] : kinds) {
        SCOPED_TRACE(label);
        TimelineClip clip = shapeModelClip(kShapeID, kind);
        clip.label = QStringLiteral("Typed elsewhere");
        ShapeModelFixture f(clip);
        setFillOpacity(f.model, 0.3);
        EXPECT_EQ(f.host.lives.last().label, QString::fromLatin1(label));
    }

    TimelineClip blur = shapeModelClip(kShapeID, Kind::rectangle);
    blur.shapeStyle->blurRadius = 0.6;
    ShapeModelFixture f(blur);
    EXPECT_TRUE(f.model.showsPrivacyBlur());
    setFillOpacity(f.model, 0.3);
    EXPECT_EQ(f.host.lives.last().label, QStringLiteral("Blur"));
    ShapeClipStyle style = f.model.style();
    style.blurRadius = 0.5;
    f.model.mutateStyle(style, Mode::debounced);
    EXPECT_FALSE(f.model.showsPrivacyBlur());
    EXPECT_EQ(f.host.lives.last().label, QStringLiteral("Rectangle")) << "relabelled in the same step";
}

TEST(ShapeClipInspectorModel, anEditAtThePlayheadSelectsTheKeyframeItWrote_withoutFallback)
{
    struct Case {
        const char* name;
        QList<double> keys;
        double playhead; // timeline seconds; the clip starts at 10 and lasts 4
        double written; // the local time of the keyframe holding the edit
        bool selected;
    };
    const Case cases[] = {
        { "a keyframe 0.03 s away is written (at the playhead) and selected", { 0.5, 1.03, 3 }, 11, 1.0, true },
        { "the nearest 0.5 s away: a new keyframe at the playhead", { 0.5, 1.5, 3 }, 11, 1.0, true },
        { "1 s after the end: the end keyframe, the selection empty", { 0.5, 3 }, 15, 4.0, false },
        { "keyframes at 1.00 and a playhead at 1.045: the new one wins", { 1.0, 3 }, 11.045, 1.045, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineClip clip = shapeModelClip(kShapeID, Kind::rectangle);
        for (double time : c.keys)
            clip.keyframes.append(shapeModelKey(time));
        ShapeModelFixture f(clip);
        f.host.playhead = c.playhead;
        f.model.setInputs(f.host.shapeInputs(kShapeID));
        // The whole drag lands in the keyframe the first step wrote.
        for (double value : { 0.2, 0.3, 0.4 })
            setFillOpacity(f.model, value);
        f.advance(200);
        const TimelineClip stored = f.stored();
        const LayerKeyframe* holding = nullptr;
        for (const LayerKeyframe& key : stored.keyframes)
            if (std::abs(key.time - c.written) < 1e-9)
                holding = &key;
        ASSERT_NE(holding, nullptr);
        EXPECT_DOUBLE_EQ(holding->shapeStyle->fillOpacity, 0.4);
        for (const LayerKeyframe& key : stored.keyframes)
            if (&key != holding) {
                EXPECT_NE(key.shapeStyle->fillOpacity, 0.4) << "only one keyframe took the drag, at " << key.time;
            }
        EXPECT_EQ(f.host.selectedKeys, c.selected ? QSet<QUuid> { holding->id } : QSet<QUuid> {});
    }
}

struct ShapeModelSetup {
    QSet<QUuid> selectedKeys;
    int canvasWidth = 1920;
};

TEST(ShapeClipInspectorModel, layoutTitleSizeAndPoseRules)
{
    struct Case {
        const char* name;
        std::function<void(TimelineClip&, ShapeModelSetup&)> setUp;
        std::function<void(ShapeModelFixture&)> act;
        std::function<void(ShapeModelFixture&)> check;
    };
    const auto pose = [](ShapeModelFixture& f) { return f.model.editTransform(); };
    const Case cases[] = {
        { "one selected key",
            [](TimelineClip& c, ShapeModelSetup& h) {
                c.keyframes = { shapeModelKey(0.5), shapeModelKey(2) };
                h.selectedKeys = { c.keyframes[0].id };
            },
            {},
            [](ShapeModelFixture& f) {
                EXPECT_EQ(f.model.transformSectionTitle(), QStringLiteral("Layout · selected key"));
            } },
        { "two selected keys",
            [](TimelineClip& c, ShapeModelSetup& h) {
                c.keyframes = { shapeModelKey(0.5), shapeModelKey(2) };
                h.selectedKeys = { c.keyframes[0].id, c.keyframes[1].id };
            },
            {},
            [](ShapeModelFixture& f) {
                EXPECT_EQ(f.model.transformSectionTitle(), QStringLiteral("Layout · 2 keys"));
            } },
        { "keys, none selected", [](TimelineClip& c, ShapeModelSetup&) { c.keyframes = { shapeModelKey(0.5) }; }, {},
            [](ShapeModelFixture& f) {
                EXPECT_EQ(f.model.transformSectionTitle(), QStringLiteral("Layout · at playhead"));
            } },
        { "no keys", {}, {},
            [](ShapeModelFixture& f) { EXPECT_EQ(f.model.transformSectionTitle(), QStringLiteral("Layout")); } },
        { "a width keeps the left edge", [](TimelineClip& c, ShapeModelSetup&) { c.transform.x = 0.5; },
            [](ShapeModelFixture& f) { f.model.setWidthNormalized(0.6); },
            [pose](ShapeModelFixture& f) {
                EXPECT_DOUBLE_EQ(pose(f).x, 0.6);
                EXPECT_DOUBLE_EQ(pose(f).height, 0.6);
            } },
        { "locked, the height is clamped and the top edge kept",
            [](TimelineClip& c, ShapeModelSetup&) { c.transform.aspectLocked = true; },
            [](ShapeModelFixture& f) { f.model.setWidthNormalized(1.2); },
            [pose](ShapeModelFixture& f) {
                EXPECT_DOUBLE_EQ(pose(f).width, 1.2);
                EXPECT_DOUBLE_EQ(pose(f).height, 1.5);
                EXPECT_DOUBLE_EQ(pose(f).y - pose(f).height / 2, 0.5 - 0.3);
            } },
        { "a circle is always locked and its lock cannot be undone",
            [](TimelineClip& c, ShapeModelSetup&) { c.shapeStyle = ShapeClipStyle::solid(Kind::circle); },
            [](ShapeModelFixture& f) {
                f.model.toggleAspectLock();
                f.model.setWidthNormalized(0.8);
            },
            [pose](ShapeModelFixture& f) {
                EXPECT_TRUE(f.model.aspectLocked());
                EXPECT_FALSE(pose(f).aspectLocked);
                EXPECT_DOUBLE_EQ(pose(f).height, 1.2);
            } },
        { "0.01 wide gives 0.04", {}, [](ShapeModelFixture& f) { f.model.setWidthNormalized(0.01); },
            [pose](ShapeModelFixture& f) { EXPECT_DOUBLE_EQ(pose(f).width, 0.04); } },
        { "0.01 high gives 0.03", {}, [](ShapeModelFixture& f) { f.model.setHeightNormalized(0.01); },
            [pose](ShapeModelFixture& f) { EXPECT_DOUBLE_EQ(pose(f).height, 0.03); } },
        { "2.0 gives 1.5 either way", {},
            [](ShapeModelFixture& f) {
                f.model.setWidthNormalized(2);
                f.model.setHeightNormalized(2);
            },
            [pose](ShapeModelFixture& f) {
                EXPECT_DOUBLE_EQ(pose(f).width, 1.5);
                EXPECT_DOUBLE_EQ(pose(f).height, 1.5);
            } },
        { "an old width of 0 divides by 0.0001",
            [](TimelineClip& c, ShapeModelSetup&) {
                c.transform.width = 0;
                c.transform.height = 0.00001;
                c.transform.aspectLocked = true;
            },
            [](ShapeModelFixture& f) { f.model.setWidthNormalized(0.5); },
            [pose](ShapeModelFixture& f) {
                EXPECT_TRUE(std::isfinite(pose(f).height));
                EXPECT_DOUBLE_EQ(pose(f).height, std::clamp(0.5 * 0.00001 / 0.0001, 0.03, 1.5));
            } },
        { "pixels on a canvas 0 wide are divided by 1, and its range is 8 ... 12",
            [](TimelineClip&, ShapeModelSetup& h) { h.canvasWidth = 0; },
            [](ShapeModelFixture& f) { f.model.setWidthPixels(1); },
            [pose](ShapeModelFixture& f) {
                EXPECT_DOUBLE_EQ(pose(f).width, 1);
                EXPECT_EQ(f.model.widthPixelRange(), std::make_pair(8.0, 12.0));
            } },
        { "a non-finite entry changes nothing", {},
            [](ShapeModelFixture& f) {
                f.model.setWidthPixels(std::numeric_limits<double>::quiet_NaN());
                f.model.setHeightNormalized(std::numeric_limits<double>::infinity());
            },
            [](ShapeModelFixture& f) { EXPECT_EQ(f.count("live"), 0); } },
        { "Reset keeps the position, size, lock, mask and feather",
            [](TimelineClip& c, ShapeModelSetup&) {
                c.transform = LayerTransform { 0.2, 0.3, 0.4, 0.6, 30, 10, -5, 0.9, 0.5 };
                c.transform.aspectLocked = true;
                c.transform.invertMask = true;
                c.transform.maskFeather = 0.3;
                c.transform.flipHorizontal = true;
            },
            [](ShapeModelFixture& f) { f.model.applyTransform(LayerPoseEdits::resetPose(f.model.editTransform())); },
            [pose](ShapeModelFixture& f) {
                const LayerTransform t = pose(f);
                EXPECT_EQ((std::array { t.x, t.y, t.width, t.height, t.maskFeather }),
                    (std::array { 0.2, 0.3, 0.4, 0.6, 0.3 }));
                EXPECT_TRUE(t.aspectLocked && t.invertMask);
                EXPECT_EQ((std::array { t.rotation, t.rotateX, t.rotateY, t.perspective, t.opacity }),
                    (std::array { 0.0, 0.0, 0.0, 0.35, 1.0 }));
                EXPECT_FALSE(t.flipHorizontal);
            } },
        { "Feather shows the larger value and writes both in one commit",
            [](TimelineClip& c, ShapeModelSetup&) {
                c.shapeStyle->feather = 0.4;
                c.transform.maskFeather = 0.1;
            },
            [](ShapeModelFixture& f) {
                EXPECT_DOUBLE_EQ(f.model.featherShown(), 0.4);
                f.model.setFeather(0.7);
                f.advance(200);
            },
            [](ShapeModelFixture& f) {
                EXPECT_EQ(f.count("commit"), 1);
                EXPECT_DOUBLE_EQ(f.stored().transform.maskFeather, 0.7);
                EXPECT_DOUBLE_EQ(f.stored().shapeStyle->feather, 0.7);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineClip clip = shapeModelClip(kShapeID, Kind::rectangle);
        ShapeModelSetup probe;
        if (c.setUp)
            c.setUp(clip, probe);
        ShapeModelFixture f(clip);
        f.host.selectedKeys = probe.selectedKeys;
        f.host.canvasWidth = probe.canvasWidth;
        f.model.setInputs(f.host.shapeInputs(kShapeID));
        if (c.act)
            c.act(f);
        c.check(f);
    }
}

TEST(ShapeClipInspectorModel, kindsFillsAndTheBorder)
{
    // Line on a filled rectangle, then Ellipse.
    ShapeModelFixture lines(shapeModelClip(kShapeID, Kind::rectangle));
    lines.model.changeKind(Kind::line);
    EXPECT_DOUBLE_EQ(lines.model.style().fillOpacity, 0);
    EXPECT_DOUBLE_EQ(lines.model.style().strokeWidth, 4);
    EXPECT_DOUBLE_EQ(lines.model.style().strokeOpacity, 1);
    lines.model.changeKind(Kind::ellipse);
    EXPECT_DOUBLE_EQ(lines.model.style().fillOpacity, 0.55);

    // Circle on an unlocked layer: one commit, 200 ms later, with both changes.
    ShapeModelFixture circle(shapeModelClip(kShapeID, Kind::rectangle));
    circle.model.changeKind(Kind::circle);
    EXPECT_EQ(circle.count("commit"), 0);
    circle.advance(200);
    ASSERT_EQ(circle.count("commit"), 1);
    EXPECT_EQ(circle.stored().shapeStyle->kind, Kind::circle);
    EXPECT_TRUE(circle.stored().transform.aspectLocked);
    EXPECT_EQ(circle.stored().label, QStringLiteral("Circle"));

    // The menu: creation kinds, or every kind but the rounded rectangle for a pen path.
    EXPECT_EQ(circle.model.kindMenu(), ShapeClipStyle::creationCases());
    ShapeModelFixture pen(shapeModelClip(kShapeID, Kind::path));
    ASSERT_EQ(pen.model.kindMenu().size(), 8);
    EXPECT_EQ(pen.model.kindMenu().last(), Kind::path);
    EXPECT_FALSE(pen.model.kindMenu().contains(Kind::roundedRectangle));

    // A border width above 0.2 makes a transparent border opaque; lowering never changes it.
    ShapeModelFixture border(shapeModelClip(kShapeID, Kind::rectangle));
    border.model.setStrokeWidth(2);
    EXPECT_DOUBLE_EQ(border.model.style().strokeOpacity, 1);
    ShapeClipStyle faint = border.model.style();
    faint.strokeOpacity = 0.3;
    border.model.mutateStyle(faint, Mode::debounced);
    border.model.setStrokeWidth(0.1);
    EXPECT_DOUBLE_EQ(border.model.style().strokeOpacity, 0.3);
}

PathPoint shapeModelPoint(double x, double y) { return { x, y, std::nullopt, std::nullopt }; }

TEST(ShapeClipInspectorModel, pathPointsAreCountedAddedAndDeleted)
{
    const QList<PathPoint> closedSquare { shapeModelPoint(0, 0), shapeModelPoint(1, 0), shapeModelPoint(1, 1),
        shapeModelPoint(0, 1), shapeModelPoint(0, 0) };
    struct Case {
        const char* name;
        QList<PathPoint> points;
        std::optional<int> selected;
        QString header;
        bool canAdd;
        bool canDelete;
        std::function<void(ShapeClipInspectorModel&)> act;
        QString headerAfter;
        qsizetype storedAfter; // -1: nothing committed
    };
    const Case cases[] = {
        { "one point", { shapeModelPoint(0.5, 0.5) }, std::nullopt, QStringLiteral("1 points"), false, false,
            [](ShapeClipInspectorModel& m) { m.addPoint(); }, QStringLiteral("1 points"), -1 },
        { "a closed square, its second point selected", closedSquare, 1, QStringLiteral("Point 2 of 4"), true, true, {},
            QStringLiteral("Point 2 of 4"), -1 },
        { "deleting the first point of the square", closedSquare, 0, QStringLiteral("Point 1 of 4"), true, true,
            [](ShapeClipInspectorModel& m) { m.deletePoint(); }, QStringLiteral("Point 1 of 3"), 4 },
        { "deleting the last visible point selects the new last", closedSquare, 3, QStringLiteral("Point 4 of 4"), true,
            true, [](ShapeClipInspectorModel& m) { m.deletePoint(); }, QStringLiteral("Point 3 of 3"), 4 },
        { "adding on a straight two-point path", { shapeModelPoint(0, 0), shapeModelPoint(1, 0) }, std::nullopt,
            QStringLiteral("2 points"), true, false, [](ShapeClipInspectorModel& m) { m.addPoint(); },
            QStringLiteral("Point 2 of 3"), 3 },
        { "a stale index", closedSquare, 7, QStringLiteral("Point 8 of 4"), true, false,
            [](ShapeClipInspectorModel& m) { m.deletePoint(); }, QStringLiteral("Point 8 of 4"), -1 },
        { "a closed path of three stored points",
            { shapeModelPoint(0, 0), shapeModelPoint(1, 0), shapeModelPoint(0, 0) }, 1, QStringLiteral("Point 2 of 3"),
            true, false, [](ShapeClipInspectorModel& m) { m.deletePoint(); }, QStringLiteral("Point 2 of 3"), -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineClip clip = shapeModelClip(kShapeID, Kind::path);
        clip.shapeStyle->pathPoints = c.points;
        ShapeModelFixture f(clip);
        f.host.pathPoint = c.selected;
        f.model.setInputs(f.host.shapeInputs(kShapeID));
        EXPECT_EQ(f.model.pointsHeader(), c.header);
        EXPECT_EQ(f.model.canAddPoint(), c.canAdd);
        EXPECT_EQ(f.model.canDeletePoint(), c.canDelete);
        if (c.act)
            c.act(f.model);
        EXPECT_EQ(f.model.pointsHeader(), c.headerAfter);
        if (c.storedAfter < 0) {
            EXPECT_EQ(f.count("commit"), 0);
            EXPECT_EQ(f.stored().shapeStyle->pathPoints, c.points);
            continue;
        }
        ASSERT_EQ(f.count("commit"), 1) << "at once";
        const QList<PathPoint> stored = f.stored().shapeStyle->pathPoints;
        EXPECT_EQ(stored.size(), c.storedAfter);
        if (c.points == closedSquare) {
            EXPECT_EQ(stored.last(), stored.first()) << "still closed";
        }
    }

    TimelineClip straight = shapeModelClip(kShapeID, Kind::path);
    straight.shapeStyle->pathPoints = { shapeModelPoint(0, 0), shapeModelPoint(1, 0) };
    ShapeModelFixture f(straight);
    f.model.addPoint();
    EXPECT_EQ(f.host.pathPoint, 1);
    EXPECT_EQ(f.stored().shapeStyle->pathPoints.at(1), shapeModelPoint(0.5, 0)) << "the midpoint, without handles";
}

TEST(ShapeClipInspectorModel, motionActionsCommitAtOnce_andADragIsOneStep)
{
    // Without keyframes, switching auto-animate on makes the pair and selects the new key.
    TimelineClip still = shapeModelClip(kShapeID, Kind::rectangle);
    still.autoAnimate = false;
    ShapeModelFixture pair(still);
    pair.model.setAutoAnimate(true);
    EXPECT_EQ(pair.count("live"), 1);
    EXPECT_EQ(pair.count("commit"), 1);
    ASSERT_EQ(pair.stored().keyframes.size(), 2);
    ASSERT_EQ(pair.host.selectedKeys.size(), 1);
    EXPECT_TRUE(pair.stored().keyframes[0].id == *pair.host.selectedKeys.cbegin()
        || pair.stored().keyframes[1].id == *pair.host.selectedKeys.cbegin());

    // With two keyframes the toggle only sets the flag, and no UUID leaves the selection.
    TimelineClip keyed = shapeModelClip(kShapeID, Kind::rectangle);
    keyed.keyframes = { shapeModelKey(0), shapeModelKey(4) };
    keyed.autoAnimate = false;
    ShapeModelFixture flag(keyed);
    flag.host.selectedKeys = { keyed.keyframes[0].id };
    flag.model.setInputs(flag.host.shapeInputs(kShapeID));
    flag.model.setAutoAnimate(true);
    EXPECT_TRUE(flag.stored().autoAnimate);
    EXPECT_EQ(flag.stored().keyframes, keyed.keyframes);
    flag.model.createPair();
    EXPECT_EQ(flag.host.selectedKeys, QSet<QUuid> { keyed.keyframes[0].id });

    // A 30-step pace drag of the easing editor: 30 live steps and one commit.
    keyed.autoAnimate = true;
    ShapeModelFixture drag(keyed);
    const int steps = drag.host.undoCount();
    drag.model.beginMotionDrag();
    for (int i = 1; i <= 30; ++i)
        drag.model.motionEdit({ std::nullopt, 1.0 + 0.05 * i, std::nullopt });
    EXPECT_EQ(drag.count("commit"), 0);
    drag.model.finishMotionDrag();
    EXPECT_EQ(drag.count("live"), 30);
    ASSERT_EQ(drag.count("commit"), 1);
    EXPECT_EQ(drag.host.commits.first().first.keyframes, keyed.keyframes) << "from the clip before the drag";
    EXPECT_DOUBLE_EQ(drag.stored().keyframes[1].pace, 2.5);
    EXPECT_EQ(drag.host.undoCount(), steps + 1);
    drag.host.app().undo();
    EXPECT_EQ(drag.stored().keyframes, keyed.keyframes);
}

} // namespace
} // namespace velotrine
