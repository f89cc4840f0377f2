// The panel's widgets offscreen: the header's arrangement by width, the controls' states, the
// painted rows and their editor, and pictures of each state for looking at.

#include "CaptionsPanelFixture.h"

#include "App/DesignSystem/ActivitySpinner.h"
#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/SplitActionButton.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineMenuPicker.h"
#include "Features/Editor/Captions/TimedLineList.h"
#include "Features/Editor/Captions/TranscriptCaptionsPanel.h"
#include "Support/EventLoopWait.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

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

// What stands in the recorded transcript's way: the list says why it cannot be read and what
// the next transcript does with it, and the next transcript is saved all the same.
TEST(TranscriptCaptionsPanel, aDamagedTranscript_isSaidInTheList_andTheNextTranscriptKeepsWhatItSays)
{
    const QByteArray damaged = R"({"cues": [{"id": "0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D", "start": 1)";
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("elsewhere.json"));
    struct Case {
        const char* name;
        QString recordedPath;
        std::function<void(const QDir& folder)> plant;
        QString hint;
        QStringList keptAside; // what the Transcript folder holds besides the new transcript
    };
    const Case cases[] = {
        { "a damaged file", QString::fromLatin1(TranscriptStore::kRelativePath),
            [&](const QDir& folder) {
                test::writeFileBytes(folder.filePath(QStringLiteral("transcript.json")), damaged);
            },
            QStringLiteral("The transcript file could not be read: it is not valid JSON (it may be cut short). "
                           "Transcribe again to replace it; the damaged file is kept beside it."),
            { QStringLiteral("damaged") } },
        { "a folder", QString::fromLatin1(TranscriptStore::kRelativePath),
            [](const QDir& folder) { folder.mkpath(QStringLiteral("transcript.json/notes")); },
            QStringLiteral("The transcript file could not be read: it is a folder. Transcribe again to replace it; the "
                           "folder is kept beside it."),
            { QStringLiteral("folder") } },
        { "a path outside the package", QStringLiteral("../elsewhere.json"),
            [&](const QDir&) { test::writeFileBytes(outside, damaged); },
            QStringLiteral("The transcript file could not be read: its path leads outside the project. Transcribe "
                           "again to replace it."),
            {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString recorded = c.recordedPath;
        CaptionsPanelFixture f([&](VelotrineProject& project) { project.transcriptRelativePath = recorded; });
        const QDir folder(QDir(f.package()).filePath(QStringLiteral("Transcript")));
        folder.mkpath(QStringLiteral("."));
        c.plant(folder);
        PanelUnderTest p(f);
        p.model().setMode(Mode::transcript);
        test::runUntilIdle();
        EXPECT_TRUE(p.panel->list()->rows().isEmpty());
        EXPECT_EQ(p.panel->list()->hint(), c.hint);
        saveShot(*p.panel, QStringLiteral("transcript-damaged-") + QString::number(&c - cases));

        p.model().setSource(TranscriptSource::microphone);
        p.panel->transcribeGroup()->primaryFace()->click();
        ASSERT_TRUE(test::waitUntil([&] { return f.held->recognition.waiting(); }));
        f.held->recognition.release({ makeCue(0.5, 1, QStringLiteral("Hello.")) });
        ASSERT_TRUE(test::waitUntil([&] { return !p.model().isWorking(); }));
        test::runUntilIdle();
        EXPECT_EQ(p.panel->statusText()->text(), QStringLiteral("1 line from Microphone."));
        EXPECT_EQ(p.panel->list()->rows().size(), 1);
        EXPECT_TRUE(p.panel->list()->hint().isEmpty());
        EXPECT_EQ(f.current().transcriptRelativePath, QString::fromLatin1(TranscriptStore::kRelativePath));
        QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        ASSERT_EQ(entries.size(), c.keptAside.size() + 1) << entries.join(u' ').toStdString();
        EXPECT_EQ(entries.last(), QStringLiteral("transcript.json"));
        EXPECT_TRUE(QFileInfo(folder.filePath(entries.last())).isFile());
        if (c.keptAside == QStringList { QStringLiteral("damaged") }) {
            EXPECT_TRUE(entries[0].startsWith(QStringLiteral("transcript-damaged-"))) << entries[0].toStdString();
            EXPECT_EQ(test::readFileBytes(folder.filePath(entries[0])), damaged);
        } else if (c.keptAside == QStringList { QStringLiteral("folder") }) {
            EXPECT_TRUE(entries[0].startsWith(QStringLiteral("transcript-damaged-"))) << entries[0].toStdString();
            EXPECT_TRUE(QFileInfo(folder.filePath(entries[0] + QStringLiteral("/notes"))).isDir());
        } else {
            EXPECT_EQ(test::readFileBytes(outside), damaged) << "nothing outside is touched";
        }
    }
}

// A failure the run reports can be longer than the panel is wide: its line wraps.
TEST(TranscriptCaptionsPanel, aLongFailureWrapsInTheStatusLine)
{
    CaptionsPanelFixture f;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), QDir(f.package()).filePath(QStringLiteral("Transcript"))));
    PanelUnderTest p(f);
    p.model().setMode(Mode::transcript);
    p.model().setSource(TranscriptSource::microphone);
    p.panel->transcribeGroup()->primaryFace()->click();
    ASSERT_TRUE(test::waitUntil([&] { return f.held->recognition.waiting(); }));
    f.held->recognition.release({ makeCue(0.5, 1, QStringLiteral("Hello.")) });
    ASSERT_TRUE(test::waitUntil([&] { return !p.model().isWorking(); }));
    test::runUntilIdle();
    const QLabel& status = *p.panel->statusText();
    EXPECT_EQ(status.text(), QStringLiteral("The transcript could not be saved inside the project."));
    saveShot(*p.panel, QStringLiteral("transcript-save-failed"));
    const QFontMetrics metrics(status.font());
    ASSERT_GT(metrics.horizontalAdvance(status.text()), status.width()) << "the text is longer than the panel is wide";
    EXPECT_TRUE(status.wordWrap());
    EXPECT_GE(status.height(), 2 * metrics.lineSpacing());
    EXPECT_LE(status.mapTo(p.panel.get(), QPoint(status.width(), 0)).x(), p.panel->width());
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

// WCAG's relative luminance and contrast ratio of two opaque colours.
double relativeLuminance(const QColor& color)
{
    const auto channel
        = [](double value) { return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int colourDistance(const QColor& a, const QColor& b)
{
    return std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()) });
}

// What is drawn in a rectangle of a picture over its background: where, and the pixel that
// stands out most.
struct Ink {
    QRect box; // picture pixels; empty: nothing drawn
    QColor strongest;
    double contrast = 1;
};

Ink inkIn(const QImage& picture, const QRect& rect, const QColor& background)
{
    Ink ink;
    const QRect area = rect.intersected(picture.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (colourDistance(pixel, background) <= 24)
                continue;
            ink.box |= QRect(x, y, 1, 1);
            const double contrast = contrastRatio(pixel, background);
            if (contrast > ink.contrast) {
                ink.contrast = contrast;
                ink.strongest = pixel;
            }
        }
    }
    return ink;
}

// The transcript list of 20 cues, every fourth one long, in light and dark at three sidebar
// widths: the panel takes the palette's colours, each cue's text stands out from its row at
// least 4.5:1, long cues wrap onto more lines, and nothing reaches past the right edge or
// scrolls sideways. Pictures go to VELOTRINE_SHOT_DIR when it is set.
TEST(TranscriptCaptionsPanel, theTranscriptTakesThePaletteWrapsAndStaysInside_inLightAndDark)
{
    constexpr int kScale = 2; // thin strokes keep pixels of their full colour
    for (const AppearanceMode appearance : { AppearanceMode::light, AppearanceMode::dark }) {
        VelotrineAppearance::syncPalette(VelotrineAppearance::palette(appearance, ColorScheme::light),
            appearance == AppearanceMode::light ? ColorScheme::light : ColorScheme::dark);
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        const QString suffix = appearance == AppearanceMode::light ? QStringLiteral("-light") : QStringLiteral("-dark");
        const QColor window = composedOver(palette.surface, Qt::black);
        for (const int width : { 220, 240, 480 }) {
            SCOPED_TRACE(suffix.toStdString() + " " + std::to_string(width));
            // A minute of talk, so the transcript's lines lie inside the project.
            CaptionsPanelFixture f(
                [](VelotrineProject& project) { project.timeline.clips[0].duration = MediaTime(62); });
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

            QImage picture(p.panel->size() * kScale, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(kScale);
            picture.fill(Qt::transparent);
            p.panel->render(&picture);
            const auto onPicture = [&](QWidget* widget, const QRect& rect) {
                const QRect inPanel(widget->mapTo(p.panel.get(), rect.topLeft()), rect.size());
                return QRect(inPanel.topLeft() * kScale, inPanel.size() * kScale);
            };
            const auto pixelAt = [&](QWidget* widget, QPoint point) {
                return picture.pixelColor(widget->mapTo(p.panel.get(), point) * kScale);
            };

            TimedLineList& list = *p.panel->list();
            ASSERT_EQ(list.rows().size(), 20);
            ASSERT_EQ(list.activeRows(), QSet<int> { 2 });
            QWidget* viewport = list.viewport();
            const QColor activeRow = composedOver(withOpacity(palette.brandAccent, 0.10), window);
            std::optional<std::pair<int, int>> shortRow; // a short cue's row height and ink height
            int checked = 0;
            for (int index = 0; index < list.rows().size(); ++index) {
                SCOPED_TRACE(index);
                const QRect row = list.rowRect(index);
                if (row.bottom() >= viewport->height())
                    break;
                const QColor rowFill = list.activeRows().contains(index) ? activeRow : window;
                EXPECT_LE(colourDistance(pixelAt(viewport, QPoint(1, row.center().y())), rowFill), 2)
                    << "the row's fill";
                const Ink text = inkIn(picture, onPicture(viewport, list.textRect(index)), rowFill);
                ASSERT_FALSE(text.box.isEmpty()) << "the cue's text is drawn";
                EXPECT_LE(colourDistance(text.strongest, composedOver(palette.primaryLabel, rowFill)), 12)
                    << "the text is in the primary label colour";
                EXPECT_GE(text.contrast, 4.5);
                EXPECT_LE(text.box.right(), onPicture(viewport, viewport->rect()).right()) << "inside the list";
                if (index % 4 != 1) {
                    shortRow = { row.height(), text.box.height() };
                } else if (shortRow) {
                    // A long cue takes more lines than a short one in a narrow sidebar, and its
                    // text fills them.
                    if (width < 480) {
                        EXPECT_GT(row.height(), shortRow->first) << "the long cue wraps";
                    }
                    const int moreLines = (row.height() - shortRow->first) * kScale;
                    if (moreLines > 0) {
                        EXPECT_GT(text.box.height(), shortRow->second + moreLines / 2) << "the wrapped lines are drawn";
                    }
                }
                ++checked;
            }
            EXPECT_GE(checked, 6) << "the rows shown were read";

            QWidget* footer = p.panel->findChild<QWidget*>(QStringLiteral("captionsFooter"));
            ASSERT_NE(footer, nullptr);
            EXPECT_LE(colourDistance(pixelAt(footer, QPoint(2, 2)),
                          composedOver(withOpacity(palette.elevated, palette.elevated.alphaF() * 0.35), window)),
                2)
                << "the footer's fill";

            EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
            EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0) << "nothing scrolls sideways";
            for (QWidget* child : p.panel->findChildren<QWidget*>()) {
                if (!child->isVisibleTo(p.panel.get()))
                    continue;
                const QRect box(child->mapTo(p.panel.get(), QPoint(0, 0)), child->size());
                EXPECT_LE(box.right(), width - 1) << "past the right edge: " << child->metaObject()->className() << " "
                                                  << child->objectName().toStdString();
            }
        }
    }
    VelotrineAppearance::syncPalette(
        VelotrineAppearance::palette(AppearanceMode::dark, ColorScheme::dark), ColorScheme::dark);
}

} // namespace
} // namespace velotrine
