// The panel's widgets offscreen: the header's arrangement by width, the controls' states, the
// painted rows and their editor, and pictures of each state for looking at.

#include "CaptionsPanelFixture.h"

#include "App/DesignSystem/ActivitySpinner.h"
#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/SplitActionButton.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineMenuPicker.h"
#include "Features/Editor/Captions/TimedLineList.h"
#include "Features/Editor/Captions/TranscriptCaptionsPanel.h"
#include "Support/EventLoopWait.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::captionClip;
using test::CaptionsPanelFixture;
using test::makeCue;
using Mode = TranscriptCaptionsPanelModel::Mode;

struct PanelUnderTest {
    explicit PanelUnderTest(CaptionsPanelFixture& f, int width = 240, int height = 520)
    {
        f.model.reset(); // the panel owns a model of its own
        panel = std::make_unique<TranscriptCaptionsPanel>(
            new TranscriptCaptionsPanelModel(f.app(), *f.controller, f.controller->transcriptionRun()));
        panel->resize(width, height);
        panel->show();
        test::runUntilIdle();
    }
    TranscriptCaptionsPanelModel& model() { return panel->model(); }
    std::unique_ptr<TranscriptCaptionsPanel> panel;
};

void saveShot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("VELOTRINE_SHOT_DIR");
    if (!folder.isEmpty())
        widget.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

TEST(TranscriptCaptionsPanel, theTranscriptHeader_takesTwoRowsOnlyWhenOneDoesNotFit)
{
    for (const int width : { 220, 240, 480 }) {
        SCOPED_TRACE(width);
        CaptionsPanelFixture f;
        PanelUnderTest p(f, width);
        EXPECT_FALSE(p.panel->recordButton()->isVisible()) << "captions mode shows only the section picker";
        p.model().setMode(Mode::transcript);
        test::runUntilIdle();
        EXPECT_TRUE(p.panel->recordButton()->isVisible());
        EXPECT_EQ(p.panel->headerWraps(), width < 480);
        const QRect picker = p.panel->sectionPicker()->geometry();
        const QRect menus = p.panel->sourceMenu()->parentWidget()->geometry();
        EXPECT_GE(picker.width(), TranscriptCaptionsPanel::kSectionPickerMinWidth);
        EXPECT_EQ(menus.top() > picker.top(), width < 480) << "the menus sit below the picker when wrapped";
        EXPECT_EQ(p.panel->recordButton()->size(), QSize(28, 26));
        EXPECT_LE(menus.right(), width - 8) << "nothing is cut at the right";
    }
}

TEST(TranscriptCaptionsPanel, controlsFollowThePackageAndTheRun)
{
    {
        CaptionsPanelFixture f;
        PanelUnderTest p(f);
        p.model().setMode(Mode::transcript);
        EXPECT_TRUE(p.panel->transcribeGroup()->isEnabled());
        EXPECT_EQ(p.panel->transcribeGroup()->title(), QStringLiteral("Transcribe · On-device"));
        EXPECT_EQ(p.panel->transcribeGroup()->toolTip(), QStringLiteral("On-device speech (free)."));
        p.model().setSource(TranscriptSource::microphone);
        EXPECT_EQ(p.panel->sourceMenu()->toolTip(),
            QStringLiteral("Which audio to caption. Microphone: Only the microphone recording."));
        p.panel->transcribeGroup()->primaryFace()->click();
        EXPECT_FALSE(p.panel->transcribeGroup()->isEnabled());
        EXPECT_FALSE(p.panel->sourceMenu()->isEnabled());
        EXPECT_FALSE(p.panel->languageMenu()->isEnabled());
        EXPECT_TRUE(p.panel->sectionPicker()->isEnabled());
        EXPECT_TRUE(p.panel->spinner()->isVisible());
        EXPECT_EQ(p.panel->statusText()->text(), QStringLiteral("Transcribing…"));
        saveShot(*p.panel, QStringLiteral("captions-running"));
        ASSERT_TRUE(test::waitUntil([&] { return f.held->recognition.waiting(); }));
        f.held->recognition.release({ makeCue(0.5, 1, QStringLiteral("Hello.")) });
        ASSERT_TRUE(test::waitUntil([&] { return !p.model().isWorking(); }));
        EXPECT_EQ(p.panel->statusText()->text(), QStringLiteral("1 line from Microphone."));
        EXPECT_TRUE(p.panel->placementGroup()->isVisible());
        EXPECT_EQ(p.panel->transcribeGroup()->title(), QStringLiteral("Re-run · On-device"));
    }
    {
        CaptionsPanelFixture f;
        test::await(f.app().deleteProject(f.package()));
        PanelUnderTest p(f);
        p.model().setMode(Mode::transcript);
        test::runUntilIdle();
        EXPECT_TRUE(p.panel->noSourcesLine()->isVisible());
        EXPECT_EQ(p.panel->noSourcesLine()->text(), QStringLiteral("Import or record audio, then transcribe."));
        EXPECT_FALSE(p.panel->recordButton()->isEnabled());
        EXPECT_FALSE(p.panel->generateButton()->isEnabled());
        EXPECT_FALSE(p.panel->transcribeGroup()->isEnabled());
        saveShot(*p.panel, QStringLiteral("transcript-no-sources"));
    }
}

TEST(TranscriptCaptionsPanel, rowsArePainted_andTheirEditorCommitsOnReturn)
{
    QList<TimelineClip> clips;
    for (int index = 0; index < 5; ++index)
        clips.append(captionClip(index * 2.0, 1.5,
            index == 2 ? QStringLiteral("A longer caption that wraps onto a second line in a narrow sidebar")
                       : QStringLiteral("Caption %1").arg(index + 1)));
    CaptionsPanelFixture f([&](VelotrineProject& project) { project.timeline.clips.append(clips); });
    f.controller->setPlayhead(4.5);
    PanelUnderTest p(f);
    TimedLineList& list = *p.panel->list();
    ASSERT_EQ(list.rows().size(), 5);
    EXPECT_EQ(list.activeRows(), QSet<int> { 2 });
    EXPECT_GT(list.rowRect(2).height(), list.rowRect(0).height()) << "a long caption takes more lines";
    const auto rowWidgets = list.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    EXPECT_EQ(rowWidgets.size(), 1) << "one editor, no widget per row";
    saveShot(*p.panel, QStringLiteral("captions-five"));

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.timeRect(3).center());
    EXPECT_DOUBLE_EQ(f.controller->state().playhead, 6);
    EXPECT_EQ(f.controller->state().selection.clipIDs(), QSet<QUuid> { clips[3].id });

    const auto history = f.undoNames().size();
    list.beginEditing(1);
    ASSERT_TRUE(list.editor()->isVisible());
    EXPECT_EQ(list.editor()->toPlainText(), QStringLiteral("Caption 2"));
    QTest::keyClick(list.editor(), Qt::Key_Return);
    EXPECT_EQ(f.undoNames().size(), history) << "Return without a change runs nothing";
    QTest::keyClicks(list.editor(), QStringLiteral(" edited"));
    QTest::keyClick(list.editor(), Qt::Key_Return);
    EXPECT_EQ(list.editor()->toPlainText(), QStringLiteral("Caption 2 edited")) << "Return never breaks the line";
    ASSERT_EQ(f.undoNames().size(), history + 1);
    EXPECT_EQ(f.undoNames().last(), QStringLiteral("ModifyClip"));
}

TEST(TranscriptCaptionsPanel, pictures_inLightAndDark)
{
    const char* folder = std::getenv("VELOTRINE_SHOT_DIR");
    if (!folder)
        GTEST_SKIP() << "set VELOTRINE_SHOT_DIR to write the pictures";
    for (const AppearanceMode appearance : { AppearanceMode::light, AppearanceMode::dark }) {
        VelotrineAppearance::syncPalette(VelotrineAppearance::palette(appearance, ColorScheme::light),
            appearance == AppearanceMode::light ? ColorScheme::light : ColorScheme::dark);
        const QString suffix = appearance == AppearanceMode::light ? QStringLiteral("-light") : QStringLiteral("-dark");
        for (const int width : { 220, 240, 480 }) {
            CaptionsPanelFixture f;
            QList<TranscriptCue> cues;
            for (int index = 0; index < 20; ++index)
                cues.append(makeCue(index * 3.1, index * 3.1 + 2.5,
                    index % 4 == 1 ? QStringLiteral("open the file menu and choose export, then pick a folder")
                                   : QStringLiteral("line %1 of the spoken text").arg(index + 1)));
            f.saveTranscript({ cues, QStringLiteral("Microphone"), QStringLiteral("en_US") });
            f.controller->setPlayhead(6.5);
            PanelUnderTest p(f, width, 560);
            saveShot(*p.panel, QStringLiteral("captions-empty-%1").arg(width) + suffix);
            p.model().setMode(Mode::transcript);
            test::runUntilIdle();
            saveShot(*p.panel, QStringLiteral("transcript-20-%1").arg(width) + suffix);
        }
    }
    VelotrineAppearance::syncPalette(
        VelotrineAppearance::palette(AppearanceMode::dark, ColorScheme::dark), ColorScheme::dark);
}

} // namespace
} // namespace velotrine
