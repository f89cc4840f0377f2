#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/Editor/Shell/PlaybackBar.h"
#include "Features/Timeline/Panel/TimelineToolbarButtons.h"

#include <QAction>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velotrine::test {
namespace {

TEST(PlaybackBar, timecodesRoundToTenthsBeforeSplittingMinutes)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        { 0, "00:00.0" },
        { 75.5, "01:15.5" },
        { 3725.5, "62:05.5" },
        { -3, "00:00.0" },
        { std::numeric_limits<double>::quiet_NaN(), "00:00.0" },
        { 59.96, "01:00.0" },
        { 119.97, "02:00.0" },
        { 59.94, "00:59.9" },
        { 9.05, "00:09.1" },
        { 6000, "100:00.0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaybackBar::timecode(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

// The editor with clips 3–5 and 10–12 on the timeline (the fixture's other clips kept) and
// the bar on its own over the controller.
struct PlaybackBarFixture {
    PlaybackBarFixture()
        : editor(project(ids), false)
        , bar(editor.controller())
    {
        bar.resize(900, 44);
        bar.show();
        QApplication::processEvents();
    }

    static VelotrineProject project(const EditorProjectIDs& ids)
    {
        VelotrineProject made = editorProject(ids);
        made.timeline.clips.append(makeClip(QUuid::createUuid(), TrackKind::overlays, ClipKind::title, 3, 2, 3));
        made.timeline.clips.append(makeClip(QUuid::createUuid(), TrackKind::overlays, ClipKind::title, 10, 2, 3));
        return made;
    }
    QUuid titleAt(int index) { return editor.app().currentProject()->timeline.clips.at(index).id; }
    EditorController& controller() { return editor.controller(); }
    const EditorState& state() { return editor.state(); }
    void click(Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(bar.playAreaButton(), Qt::LeftButton, modifiers, QPoint(11, 11));
        bar.sync();
    }

    EditorProjectIDs ids;
    EditorFixture editor;
    PlaybackBar bar;
};

TEST(PlaybackBar, thePlayAreaShowsItsBoundsOnlyWhenBothEndsAreSet)
{
    PlaybackBarFixture f;
    f.controller().mutate([](EditorState& s) {
        s.playRangeStart = 2;
        s.playRangeEnd = 8;
    });
    EXPECT_TRUE(f.bar.boundsLabel()->isVisible());
    EXPECT_EQ(f.bar.boundsLabel()->text(), QStringLiteral("00:02.0–00:08.0"));
    EXPECT_EQ(f.bar.boundsLabel()->toolTip(), QStringLiteral("Play area"));
    EXPECT_EQ(f.bar.playAreaButton()->labelColor(), VelotrineChromeContext::palette().brandAccent);
    ASSERT_TRUE(f.bar.playAreaButton()->tileColor());
    EXPECT_EQ(*f.bar.playAreaButton()->tileColor(), withOpacity(VelotrineChromeContext::palette().brandAccent, 0.14));
    const QByteArray folder = qgetenv("VELOTRINE_SHOTS");
    if (!folder.isEmpty())
        f.bar.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/playback-bar-play-area.png"));

    f.controller().mutate([](EditorState& s) { s.playRangeEnd.reset(); });
    EXPECT_FALSE(f.bar.boundsLabel()->isVisible());
    EXPECT_FALSE(f.bar.playAreaButton()->tileColor());
    EXPECT_EQ(f.bar.playAreaButton()->labelColor(), VelotrineChromeContext::palette().primaryLabel);
    // The duration is the timeline's (the fixture's clips end at 12 s).
    EXPECT_EQ(f.bar.durationLabel()->text(), QStringLiteral("00:12.0"));
}

TEST(PlaybackBar, thePlayAreaButtonClearsLoopsTheSelectionOrStartsSetting)
{
    PlaybackBarFixture f;
    const QUuid early = f.titleAt(f.editor.app().currentProject()->timeline.clips.size() - 2);
    const QUuid late = f.titleAt(f.editor.app().currentProject()->timeline.clips.size() - 1);
    struct Case {
        const char* name;
        std::function<void(EditorState&)> setup;
        Qt::KeyboardModifiers modifiers;
        std::optional<double> start;
        std::optional<double> end;
        bool setting;
        bool loop;
    };
    const Case cases[] = {
        { "an area that is on is cleared, looping left alone",
            [](EditorState& s) {
                s.playRangeStart = 2;
                s.playRangeEnd = 8;
                s.playbackLoop = true;
            },
            Qt::NoModifier, std::nullopt, std::nullopt, false, true },
        { "the selected clips become the area, looping on",
            [&](EditorState& s) {
                s.selection.selectClips({ early, late });
            },
            Qt::NoModifier, 3.0, 12.0, false, true },
        { "with nothing selected the setting state starts", {}, Qt::NoModifier, std::nullopt, std::nullopt, true,
            false },
        { "a second click leaves the setting state and drops a lone start",
            [](EditorState& s) {
                s.isSettingPlayArea = true;
                s.playRangeStart = 4;
            },
            Qt::NoModifier, std::nullopt, std::nullopt, false, false },
        { "alt with clips selected clears half-set ends instead of looping",
            [&](EditorState& s) {
                s.selection.selectClips({ early });
                s.playRangeStart = 4;
            },
            Qt::AltModifier, std::nullopt, std::nullopt, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.controller().mutate([&](EditorState& s) {
            s.selection.selectClips({});
            s.playRangeStart.reset();
            s.playRangeEnd.reset();
            s.isSettingPlayArea = false;
            s.playbackLoop = false;
            s.editorFocused = false;
            if (c.setup)
                c.setup(s);
        });
        f.click(c.modifiers);
        EXPECT_EQ(f.state().playRangeStart, c.start);
        EXPECT_EQ(f.state().playRangeEnd, c.end);
        EXPECT_EQ(f.state().isSettingPlayArea, c.setting);
        EXPECT_EQ(f.state().playbackLoop, c.loop);
        EXPECT_TRUE(f.state().editorFocused);
    }
}

TEST(PlaybackBar, theMenusItemsFollowTheSelectionAndTheSettingState)
{
    PlaybackBarFixture f;
    f.bar.sync();
    EXPECT_FALSE(f.bar.loopSelectionItem()->isEnabled());
    EXPECT_FALSE(f.bar.clearItem()->isEnabled());
    EXPECT_EQ(f.bar.settingItem()->text(), QStringLiteral("Drag Ruler to Set Loop"));

    f.bar.settingItem()->trigger();
    EXPECT_TRUE(f.state().isSettingPlayArea);
    EXPECT_EQ(f.bar.settingItem()->text(), QStringLiteral("Cancel Set Loop"));
    EXPECT_TRUE(f.bar.clearItem()->isEnabled());
    f.bar.clearItem()->trigger();
    EXPECT_FALSE(f.state().isSettingPlayArea);

    // Selected ids that match no clip change nothing.
    f.controller().mutate([](EditorState& s) { s.selection.selectClips({ QUuid::createUuid() }); });
    EXPECT_TRUE(f.bar.loopSelectionItem()->isEnabled());
    f.bar.loopSelectionItem()->trigger();
    EXPECT_FALSE(f.state().playRangeStart);
    EXPECT_FALSE(f.state().playbackLoop);

    // The loop button flips looping and shows it.
    QTest::mouseClick(f.bar.loopButton(), Qt::LeftButton);
    EXPECT_TRUE(f.state().playbackLoop);
    EXPECT_EQ(f.bar.loopButton()->help(), QStringLiteral("Looping on — preview repeats the play area"));
}

} // namespace
} // namespace velotrine::test
