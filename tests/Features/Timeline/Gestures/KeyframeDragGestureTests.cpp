#include "Features/Timeline/Gestures/KeyframeDragGesture.h"

#include "ClipGestureFixture.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

const TimelineLane kKeyframeLane { TrackKind::screen, 0 };

// Clip 1 at 1...3 s with keyframes 101 at 0.5 s and 102 at 1.5 s; clip 3 at 5...7 s with
// keyframe 301 at 0.5 s. Clip 1 is selected, so its diamonds take presses.
TimelineClip keyframedClip(int n, double start, QList<std::pair<int, double>> keys)
{
    TimelineClip clip = timelineClip(n, TrackKind::screen, start, 2);
    for (auto [id, time] : keys) {
        LayerKeyframe key;
        key.id = clipId(id);
        key.time = time;
        clip.keyframes.append(key);
    }
    return clip;
}

// An editor stand-in: selection calls change the keyframe selection, and every call is kept
// as text ("select(101,false)", "live(101=0.8,102=1.5)", "commit(...)").
struct KeyframeArea : test::ClipGestureArea {
    QStringList sent;
    // Applies live times to the project and drops the panel's drag buffer, as the editor and
    // the panel's upkeep do after every live edit.
    bool applyLive = false;

    KeyframeArea()
        : ClipGestureArea(
            { keyframedClip(1, 1, { { 101, 0.5 }, { 102, 1.5 } }), keyframedClip(3, 5, { { 301, 0.5 } }) })
    {
        session.setSelectedClipIDs({ clipId(1) });
        QObject::connect(&model.events(), &TimelinePanelEvents::keyframeSelected,
            [this](const QUuid&, const QUuid& key, bool additive) {
                sent << QStringLiteral("select(%1,%2)").arg(name(key)).arg(additive ? "true" : "false");
                QSet<QUuid> keys = additive ? session.selectedKeyframeIDs() : QSet<QUuid>();
                keys.insert(key);
                session.setSelectedKeyframeIDs(keys);
            });
        QObject::connect(&model.events(), &TimelinePanelEvents::keyframeTimesDragged,
            [this](const QUuid& clip, const QHash<QUuid, double>& times) {
                sent << QStringLiteral("live(%1)").arg(text(times));
                if (!applyLive)
                    return;
                auto project = std::make_shared<VelotrineProject>(*model.project());
                for (TimelineClip& each : project->timeline.clips)
                    if (each.id == clip)
                        for (LayerKeyframe& key : each.keyframes)
                            key.time = times.value(key.id, key.time);
                setProject(project);
                model.state().keyframeDragBuffer.reset();
                model.state().keyframeTimePreview.clear();
            });
        QObject::connect(&model.events(), &TimelinePanelEvents::keyframeTimesChanged,
            [this](const QUuid&, const QHash<QUuid, double>& times) {
                sent << QStringLiteral("commit(%1)").arg(text(times));
            });
    }
    static QString name(const QUuid& key)
    {
        for (int n : { 101, 102, 301 })
            if (clipId(n) == key)
                return QString::number(n);
        return QStringLiteral("?");
    }
    static QString text(const QHash<QUuid, double>& times)
    {
        QStringList parts;
        for (auto it = times.cbegin(); it != times.cend(); ++it)
            parts << QStringLiteral("%1=%2").arg(name(it.key())).arg(std::round(*it * 1000) / 1000);
        parts.sort();
        return parts.join(QLatin1Char(','));
    }
    // The diamond of a keyframe at clip-local `time` of clip 1.
    QPoint diamond(double time) { return at(kKeyframeLane, 12 + (1 + time) * 100, 22); }
};

TEST(KeyframeDragGesture, dragsClicksAndWhatTheyReport)
{
    struct Case {
        const char* name;
        QSet<int> selected;
        double pressed;
        QList<QPoint> path;
        Qt::KeyboardModifiers held;
        // The calls after the press, live ones reduced to the last.
        QStringList expected;
    };
    const Case cases[] = {
        { "both selected, +1 s stops at the clip's end", { 101, 102 }, 0.5, { { 50, 0 }, { 100, 0 } }, {},
            { "live(101=1,102=2)", "commit(101=1,102=2)" } },
        { "both selected, -1 s stops at its start", { 101, 102 }, 0.5, { { -50, 0 }, { -100, 0 } }, {},
            { "live(101=0,102=1)", "commit(101=0,102=1)" } },
        { "a click on an unselected diamond selects it at the release", {}, 0.5, { { 2, 0 } }, {},
            { "select(101,false)" } },
        { "with Ctrl additively", {}, 0.5, { { 2, 0 } }, Qt::ControlModifier, { "select(101,true)" } },
        { "dragging an unselected diamond selects it first", {}, 0.5, { { 30, 0 } }, {},
            { "select(101,false)", "live(101=0.8)", "commit(101=0.8)" } },
        { "another clip's selected keyframes stay out", { 101, 301 }, 0.5, { { 30, 0 } }, {},
            { "live(101=0.8)", "commit(101=0.8)" } },
        { "vertical travel alone never drags", { 101 }, 0.5, { { 0, 40 } }, {}, { "select(101,false)" } },
        { "out and back within 5 pt sends the origins back", { 101, 102 }, 0.5, { { 50, 0 }, { 2, 0 } }, {},
            { "live(101=0.5,102=1.5)", "commit(101=0.5,102=1.5)", "select(101,false)" } },
    };
    for (const Case& c : cases) {
        KeyframeArea f;
        QSet<QUuid> selected;
        for (int n : c.selected)
            selected.insert(clipId(n));
        f.session.setSelectedKeyframeIDs(selected);
        f.held = c.held;
        f.drag(f.diamond(c.pressed), c.path);
        QStringList calls = f.sent;
        // Live calls of earlier moves are left out; the last one before the end stays.
        for (int i = calls.size() - 2; i >= 0; --i)
            if (calls[i].startsWith(QLatin1String("live(")) && calls[i + 1].startsWith(QLatin1String("live(")))
                calls.removeAt(i);
        EXPECT_EQ(calls, c.expected) << c.name;
        EXPECT_TRUE(f.model.state().keyframeTimePreview.isEmpty()) << c.name;
        EXPECT_EQ(f.model.state().keyframeDragBuffer, KeyframeDragBuffer()) << c.name;
    }
}

TEST(KeyframeDragGesture, aLostReleaseSendsTheOriginsBack)
{
    KeyframeArea f;
    f.session.setSelectedKeyframeIDs({ clipId(101), clipId(102) });
    const QPoint from = f.diamond(0.5);
    f.press(from);
    f.move(from + QPoint(40, 0));
    EXPECT_FALSE(f.model.state().keyframeTimePreview.isEmpty());
    EXPECT_EQ(f.viewport()->cursor().shape(), Qt::SizeHorCursor);
    QEvent lost(QEvent::UngrabMouse);
    QApplication::sendEvent(f.viewport(), &lost);
    ASSERT_GE(f.sent.size(), 2);
    EXPECT_EQ(f.sent.mid(f.sent.size() - 2), (QStringList { "live(101=0.5,102=1.5)", "commit(101=0.5,102=1.5)" }));
    EXPECT_TRUE(f.model.state().keyframeTimePreview.isEmpty());
}

TEST(KeyframeDragGesture, liveTimesAppliedToTheProjectNeitherRestartNorCompoundTheDrag)
{
    KeyframeArea f;
    f.applyLive = true;
    f.session.setSelectedKeyframeIDs({ clipId(101) });
    f.drag(f.diamond(0.5), { { 10, 0 }, { 20, 0 }, { 30, 0 } });
    EXPECT_EQ(f.sent.last(), QStringLiteral("commit(101=0.8)"));
    EXPECT_EQ(f.sent.count(QStringLiteral("live(101=0.8)")), 1);
}

} // namespace
} // namespace velotrine
