#include "Features/Export/Sheet/ExportSheetRun.h"

#include "Core/EditorSettingsStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "FakeExportSheetEngine.h"
#include "Features/Export/ExportStillFrames.h"
#include "Features/Export/Sheet/ExportSheetModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using C = ExportSettings::Container;
using Q = ExportSettings::QualityProfile;

class ExportSheetRunTest : public ::testing::Test {
protected:
    ExportSheetRunTest()
    {
        m_project.metadata.title = QStringLiteral("Demo");
        m_project.metadata.captureWidth = 1920;
        m_project.metadata.captureHeight = 1080;
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.kind = ClipKind::screenVideo;
        clip.track = TrackKind::screen;
        clip.duration = MediaTime(30);
        m_project.timeline.clips = { clip };
    }

    // A model and a run over the fakes; the save dialog answers `m_answer` (a name in the
    // temporary folder, or none for Cancel).
    void open(std::optional<MediaRange> playArea = std::nullopt, QSet<QUuid> selected = {})
    {
        ExportSheetModel::Inputs in;
        in.project = m_project;
        in.playAreaRange = playArea;
        in.selectedLayerIDs = std::move(selected);
        in.stillFrameTime = 1;
        in.editorSettings = &m_store;
        in.defaults = &m_defaults;
        in.onSettingsCommitted = [this](const ExportSettings& s) { m_committed.append(s); };
        m_model = std::make_unique<ExportSheetModel>(std::move(in));
        m_run = std::make_unique<ExportSheetRun>(*m_model, m_engine, [this](const SavePanelRequest& request) {
            m_requests.append(request);
            return m_answer ? std::optional<QString>(m_dir.filePath(*m_answer)) : std::nullopt;
        });
    }

    void withSettings(const std::function<void(ExportSettings&)>& change)
    {
        ExportSettings next = m_model->settings();
        change(next);
        m_model->setSettings(next);
    }

    QString folderKey() const { return QString::fromLatin1(ExportSheetRun::kExportFolderKey); }

    VelotrineProject m_project;
    QTemporaryDir m_dir;
    UserDefaults m_defaults { m_dir.filePath(QStringLiteral("prefs.json")) };
    EditorSettingsStore m_store { m_defaults };
    FakeExportSheetEngine m_engine;
    std::unique_ptr<ExportSheetModel> m_model;
    std::unique_ptr<ExportSheetRun> m_run;
    std::optional<QString> m_answer = QStringLiteral("Demo.mp4");
    QList<SavePanelRequest> m_requests;
    QList<ExportSettings> m_committed;
};

TEST_F(ExportSheetRunTest, theRangeIsThePlayAreaOrderedAndLongerThanAnInstant)
{
    struct Case {
        double from, to;
        bool switchOn;
        std::optional<std::pair<double, double>> range;
    };
    for (const Case& c : { Case { 2, 2.05, true, std::nullopt }, Case { 2, 2.09, true, std::pair { 2.0, 2.09 } },
             Case { 8, 3, true, std::pair { 3.0, 8.0 } }, Case { 3, 8, false, std::nullopt } }) {
        m_engine.exports.clear();
        open(MediaRange { MediaTime(c.from), MediaTime(c.to) });
        m_model->setExportPlayAreaOnly(c.switchOn);
        m_run->chooseAndExport();
        ASSERT_EQ(m_engine.exports.size(), 1);
        const auto& range = m_engine.exports.first().settings.exportRange;
        ASSERT_EQ(range.has_value(), c.range.has_value()) << c.from << "-" << c.to;
        if (range) {
            EXPECT_DOUBLE_EQ(range->start.seconds, c.range->first);
            EXPECT_DOUBLE_EQ(range->end.seconds, c.range->second);
        }
    }
}

TEST_F(ExportSheetRunTest, cancellingKeepsTheBaseSizeAndCleanedNameAndWritesNoFolder)
{
    m_answer.reset();
    open();
    m_model->setFileName(QStringLiteral("  a:b/c  "));
    m_model->applySizePreset(ExportSizePreset::hd720);
    withSettings([](ExportSettings& s) { s.width = 5; });
    m_model->applySizePreset(ExportSizePreset::hd720); // the settings hold a size, the preset decides
    withSettings([](ExportSettings& s) { s.width = 999; });
    m_run->chooseAndExport();
    ASSERT_EQ(m_requests.size(), 1);
    EXPECT_EQ(m_requests.first().suggestedName, QStringLiteral("a-b-c"));
    EXPECT_EQ(m_model->fileName(), QStringLiteral("a-b-c"));
    EXPECT_EQ(m_model->settings().width, 1280);
    EXPECT_EQ(m_model->settings().height, 720);
    EXPECT_FALSE(m_defaults.contains(folderKey()));
    EXPECT_FALSE(m_model->errorText());
    EXPECT_FALSE(m_model->isBusy());
    EXPECT_TRUE(m_engine.exports.isEmpty());
}

TEST_F(ExportSheetRunTest, aFailureShowsTheMessageRemembersNothingButTheFolder)
{
    open();
    m_defaults.setValue(folderKey(), QStringLiteral("/nowhere"));
    m_run->chooseAndExport();
    EXPECT_EQ(m_requests.first().rememberedFolder, QStringLiteral("/nowhere"));
    EXPECT_TRUE(m_model->isBusy());
    m_run->chooseAndExport(); // a second press while busy starts nothing
    EXPECT_EQ(m_engine.exports.size(), 1);
    m_engine.fail(QStringLiteral("Export failed: disk <full>"));
    EXPECT_EQ(m_model->errorText(), QStringLiteral("Export failed: disk <full>"));
    EXPECT_FALSE(m_model->didSucceed());
    EXPECT_FALSE(m_model->isBusy());
    EXPECT_FALSE(m_store.lastExportSettings());
    EXPECT_TRUE(m_committed.isEmpty());
    EXPECT_EQ(m_defaults.stringValue(folderKey()), m_dir.path());
    EXPECT_EQ(m_store.exportFolderDisplayPath(), m_dir.path());
}

TEST_F(ExportSheetRunTest, aSuccessRemembersTheExportedSettingsWithoutTheirRange)
{
    open(MediaRange { MediaTime(2), MediaTime(8) });
    m_run->chooseAndExport();
    const ExportSettings exported = m_engine.exports.first().settings;
    EXPECT_TRUE(exported.exportRange);
    EXPECT_EQ(m_engine.exports.first().destination, m_dir.filePath(QStringLiteral("Demo.mp4")));
    m_engine.succeed();
    ExportSettings remembered = exported;
    remembered.exportRange.reset();
    EXPECT_EQ(m_store.lastExportSettings(), remembered);
    ASSERT_EQ(m_committed.size(), 1);
    EXPECT_EQ(m_committed.first(), remembered);
    EXPECT_TRUE(m_model->didSucceed());
    EXPECT_EQ(m_model->outputPath(), m_dir.filePath(QStringLiteral("Demo.mp4")));
    EXPECT_FALSE(m_model->errorText());
}

TEST_F(ExportSheetRunTest, chaptersAreWrittenBesideMoviesOverTheExportedStretch)
{
    for (double at : { 5.0, 12.0, 18.0, 25.0 }) {
        TimelineMarker marker;
        marker.id = QUuid::createUuid();
        marker.time = MediaTime(at);
        marker.label = QStringLiteral("At %1").arg(at);
        m_project.timeline.markers.append(marker);
    }
    const auto readText = [this](const QString& name) {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    m_answer = QStringLiteral("Demo.mov");
    open();
    withSettings([](ExportSettings& s) { s.container = C::mov; });
    m_run->chooseAndExport();
    m_engine.succeed();
    EXPECT_TRUE(readText(QStringLiteral("Demo.chapters.txt")).contains(QStringLiteral("0:25 At 25")));
    EXPECT_TRUE(readText(QStringLiteral("Demo.chapters.vtt")).startsWith(QStringLiteral("WEBVTT")));

    m_answer = QStringLiteral("Range.mp4");
    open(MediaRange { MediaTime(10), MediaTime(20) });
    m_run->chooseAndExport();
    m_engine.succeed();
    const QString chapters = readText(QStringLiteral("Range.chapters.txt"));
    EXPECT_EQ(chapters, QStringLiteral("Chapters\n0:02 At 12\n0:08 At 18"));

    m_answer = QStringLiteral("Loop.gif");
    open();
    withSettings([](ExportSettings& s) { s.container = C::gif; });
    m_run->chooseAndExport();
    m_engine.succeed();
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("Loop.chapters.txt"))));

    // Chapter files that cannot be written leave the movie, and the result says they are missing.
    m_answer = QStringLiteral("Blocked.mp4");
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Blocked.chapters.txt/inside")));
    open();
    m_run->chooseAndExport();
    m_engine.succeed();
    EXPECT_TRUE(m_model->didSucceed());
    ASSERT_TRUE(m_model->errorText());
    EXPECT_TRUE(m_model->errorText()->startsWith(QStringLiteral("Exported without chapters: ")))
        << m_model->errorText()->toStdString();
}

TEST_F(ExportSheetRunTest, theWebCopyFollowsMoviesOfEveryProfileButWeb)
{
    struct Case {
        C container;
        Q quality;
        bool still;
        bool switchOn;
        QString answer;
        bool copies;
    };
    const QList<Case> cases {
        { C::mp4, Q::balanced, false, true, QStringLiteral("Demo.mp4"), true },
        { C::mov, Q::high, false, true, QStringLiteral("Demo.mov"), true },
        { C::mp4, Q::web, false, true, QStringLiteral("Demo.mp4"), false },
        { C::gif, Q::balanced, false, true, QStringLiteral("Demo.gif"), false },
        { C::png, Q::balanced, true, true, QStringLiteral("Demo.png"), false },
        { C::mp4, Q::balanced, false, false, QStringLiteral("Demo.mp4"), false },
    };
    for (const Case& c : cases) {
        m_engine.webCopies.clear();
        m_answer = c.answer;
        open();
        m_model->setCreateOptimizedCopy(c.switchOn);
        withSettings([&](ExportSettings& s) {
            s.container = c.container;
            s.quality = c.quality;
            s.stillImageExport = c.still;
        });
        m_run->chooseAndExport();
        m_engine.succeed();
        EXPECT_EQ(m_engine.webCopies.size(), c.copies ? 1 : 0) << c.answer.toStdString();
        if (!c.copies)
            continue;
        EXPECT_EQ(m_engine.webCopies.first().second, m_dir.filePath(QStringLiteral("Demo-web.mp4")));
        EXPECT_TRUE(m_model->isBusy()); // still busy while the copy is made
        EXPECT_FALSE(m_model->didSucceed());
        m_engine.delivery = ExportDeliveryOptimizer::Result { m_engine.webCopies.first().second, 9000, 1234 };
        m_engine.succeed();
        EXPECT_TRUE(m_model->didSucceed());
        EXPECT_EQ(m_model->optimizedOutputPath(), m_dir.filePath(QStringLiteral("Demo-web.mp4")));
        EXPECT_EQ(m_model->optimizedByteCount(), 1234);
        EXPECT_FALSE(m_model->isBusy());
    }
}

// What an export left out is shown with its result, beside a failed web copy's reason too,
// and the next export starts without it.
TEST_F(ExportSheetRunTest, whatTheExportLeftOutIsShownWithItsResult)
{
    const QString leftOut = QStringLiteral("The image \u201Cbroken.png\u201D could not be decoded and was left out.");
    open();
    m_run->chooseAndExport();
    m_engine.warnings = { leftOut };
    m_engine.succeed();
    EXPECT_TRUE(m_model->didSucceed());
    EXPECT_EQ(m_model->errorText(), leftOut);

    m_model->setCreateOptimizedCopy(true);
    m_run->chooseAndExport();
    m_engine.succeed();
    m_engine.fail(QStringLiteral("no space"));
    EXPECT_EQ(m_model->errorText(), QStringLiteral("Exported, but web-optimized copy failed: no space ") + leftOut);

    m_model->setCreateOptimizedCopy(false);
    m_engine.warnings.clear();
    m_run->chooseAndExport();
    m_engine.succeed();
    EXPECT_FALSE(m_model->errorText());
}

TEST_F(ExportSheetRunTest, aFailedWebCopyStillFinishesTheExportAndSaysSo)
{
    open();
    m_model->setCreateOptimizedCopy(true);
    m_run->chooseAndExport();
    m_engine.succeed();
    m_engine.fail(QStringLiteral("no space"));
    EXPECT_TRUE(m_model->didSucceed());
    EXPECT_EQ(m_model->errorText(), QStringLiteral("Exported, but web-optimized copy failed: no space"));
    EXPECT_FALSE(m_model->optimizedOutputPath());
    EXPECT_TRUE(m_store.lastExportSettings());
}

TEST_F(ExportSheetRunTest, proResInAnMp4IsProposedAndWrittenAsAMov)
{
    m_answer = QStringLiteral("Clip.mov");
    open();
    m_model->setFileName(QStringLiteral("Clip"));
    withSettings([](ExportSettings& s) { s.codec = ExportSettings::Codec::proRes422; });
    m_run->chooseAndExport();
    ASSERT_EQ(m_requests.size(), 1);
    EXPECT_EQ(SystemSavePanel::suggestedFileName(m_requests.first().suggestedName, m_requests.first().fileType),
        QStringLiteral("Clip.mov"));
    EXPECT_EQ(m_engine.exports.first().settings.container, C::mov);
}

TEST_F(ExportSheetRunTest, anOutputPastTheBoundIsRefusedBeforeTheSaveDialog)
{
    m_project.metadata.captureWidth = 16000;
    m_project.metadata.captureHeight = 9000;
    open();
    m_model->chooseQuality(Q::lossless);
    m_run->chooseAndExport();
    EXPECT_TRUE(m_requests.isEmpty());
    EXPECT_TRUE(m_engine.exports.isEmpty());
    EXPECT_EQ(m_model->errorText(),
        QStringLiteral("This export would be 16000 \u00D7 9000 pixels. Choose a size of at most 8192 pixels on each "
                       "side."));
    EXPECT_FALSE(m_model->isBusy());
}

class ExportSheetLayersTest : public ExportSheetRunTest {
protected:
    TimelineClip clip(ClipKind kind, std::optional<QUuid> parent)
    {
        TimelineClip c;
        c.id = QUuid::createUuid();
        c.kind = kind;
        c.track = TrackKind::overlays;
        c.duration = MediaTime(10);
        c.parentID = parent;
        return c;
    }
};

TEST_F(ExportSheetLayersTest, aSelectedLayersStillKeepsTheLayerAndItsGroupsOnATransparentCroppedCanvas)
{
    const TimelineClip outer = clip(ClipKind::group, std::nullopt);
    const TimelineClip inner = clip(ClipKind::group, outer.id);
    TimelineClip text = clip(ClipKind::title, inner.id);
    text.transform.x = 0.25;
    text.transform.width = 0.2;
    text.transform.height = 0.1;
    const TimelineClip other = clip(ClipKind::title, std::nullopt);
    const TimelineClip shape = clip(ClipKind::shape, std::nullopt);
    m_project.timeline.clips = { other, outer, inner, text, shape };
    m_project.timeline.zooms.append(ZoomBlock {});
    m_project.timeline.markers.append(TimelineMarker {});
    m_answer = QStringLiteral("Layer.png");
    open(std::nullopt, { text.id });
    m_model->chooseOutputTab(ExportOutputTab::image);
    m_model->setExportSelectedLayers(true);
    m_run->chooseAndExport();
    ASSERT_EQ(m_engine.exports.size(), 1);
    const ExportRunRequest& run = m_engine.exports.first();
    QList<QUuid> kept;
    for (const TimelineClip& c : run.project.timeline.clips)
        kept.append(c.id);
    EXPECT_EQ(kept, (QList<QUuid> { outer.id, inner.id, text.id }));
    EXPECT_TRUE(run.project.timeline.zooms.isEmpty());
    EXPECT_TRUE(run.project.timeline.markers.isEmpty());
    EXPECT_EQ(run.project.canvas.backgroundKind, CanvasSettings::BackgroundKind::transparent);
    EXPECT_TRUE(run.project.canvas.clipContent);
    const auto bounds = ExportFrameRenderer::selectionBounds({ outer, inner, text }, m_project, 1);
    ASSERT_TRUE(bounds);
    EXPECT_EQ(run.render.selectionCrop, QRectF(*bounds));

    // Nothing selected, or a movie: the whole frame.
    for (bool movie : { false, true }) {
        m_engine.exports.clear();
        open(std::nullopt, movie ? QSet<QUuid> { text.id } : QSet<QUuid> {});
        if (!movie)
            m_model->chooseOutputTab(ExportOutputTab::image);
        m_model->setExportSelectedLayers(true);
        m_run->chooseAndExport();
        EXPECT_EQ(m_engine.exports.first().project.timeline.clips.size(), 5);
        EXPECT_FALSE(m_engine.exports.first().render.selectionCrop);
    }
}

TEST_F(ExportSheetLayersTest, groupsThatNameEachOtherAsParentsDoNotHangTheWalk)
{
    TimelineClip a = clip(ClipKind::group, std::nullopt);
    TimelineClip b = clip(ClipKind::group, a.id);
    a.parentID = b.id;
    const TimelineClip text = clip(ClipKind::title, b.id);
    m_project.timeline.clips = { a, b, text };
    m_answer = QStringLiteral("Loop.png");
    open(std::nullopt, { text.id });
    m_model->chooseOutputTab(ExportOutputTab::image);
    m_model->setExportSelectedLayers(true);
    m_run->chooseAndExport();
    ASSERT_EQ(m_engine.exports.size(), 1);
    EXPECT_EQ(m_engine.exports.first().project.timeline.clips.size(), 3);
}

} // namespace
} // namespace velotrine
