#include "Features/Export/Sheet/ExportResultView.h"

#include "Core/Utilities/UserDefaults.h"
#include "Features/Export/Sheet/ExportResultCard.h"
#include "Features/Export/Sheet/ExportResultPlayerView.h"
#include "Features/Export/Sheet/ExportSheetModel.h"
#include "Features/Export/Sheet/ExportStillPreview.h"
#include "Platform/Desktop/DesktopActions.h"
#include "Platform/Media/PreviewMediaPlayer.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/EventLoopWait.h"
#include "Support/FakePreviewMediaPlayer.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Kind = ExportResultView::Kind;

TEST(ExportResultViewKinds, classifyByExtensionWhateverTheCase)
{
    struct Case {
        const char* file;
        Kind kind;
        std::optional<QString> open;
    };
    const QString openFile = QStringLiteral("Open File");
    for (const Case& c : std::initializer_list<Case> { { "Demo.MOV", Kind::movie, std::nullopt },
             { "Demo.mp4", Kind::movie, std::nullopt }, { "Demo.m4v", Kind::movie, std::nullopt },
             { "Still.PNG", Kind::still, openFile }, { "Still.jpeg", Kind::still, openFile },
             { "Still.webp", Kind::still, openFile }, { "Still.avif", Kind::still, openFile },
             { "Loop.gif", Kind::webGraphic, openFile }, { "Motion.lottie", Kind::webGraphic, openFile },
             { "Motion.svg", Kind::webGraphic, QStringLiteral("Open in Browser") },
             { "Motion.json", Kind::webGraphic, QStringLiteral("Open JSON") },
             { "Cut.FCPXML", Kind::savedFile, openFile }, { "Notes.xyz", Kind::savedFile, openFile } }) {
        EXPECT_EQ(ExportResultView::kind(QString::fromUtf8(c.file)), c.kind) << c.file;
        EXPECT_EQ(ExportResultView::openButtonTitle(QString::fromUtf8(c.file)), c.open) << c.file;
    }
    EXPECT_EQ(ExportResultView::savedFileTitle(QStringLiteral("Cut.FCPXML")), QStringLiteral("Final Cut XML saved"));
    EXPECT_EQ(ExportResultView::savedFileTitle(QStringLiteral("Notes.xyz")), QStringLiteral("File saved"));
    EXPECT_EQ(ExportResultView::savedFileDetail(QStringLiteral("/out/Notes.xyz")), QStringLiteral("Notes.xyz"));
}

// Records what the result view asks of the desktop.
class RecordingDesktop : public DesktopActions {
public:
    QList<QStringList> revealed;
    QStringList opened;
    std::optional<QString> chooseFolder(const FolderRequest&) override { return std::nullopt; }
    void revealFolder(const QString&) override { }
    bool launch(const QString&, const QStringList&) override { return false; }
    void activateApplication() override { }
    void revealFiles(const QStringList& paths) override { revealed.append(paths); }
    void openFile(const QString& path) override { opened.append(path); }
};

class ExportResultViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto desktop = std::make_unique<RecordingDesktop>();
        m_desktop = desktop.get();
        DesktopActions::install(std::move(desktop));
    }
    void TearDown() override { DesktopActions::install(nullptr); }

    std::unique_ptr<ExportSheetModel> finished(const QString& name, std::optional<QString> webCopy = std::nullopt,
        std::optional<std::int64_t> bytes = std::nullopt, std::optional<QString> error = std::nullopt)
    {
        ExportSheetModel::Inputs in;
        in.defaults = &m_defaults;
        auto model = std::make_unique<ExportSheetModel>(std::move(in));
        model->setWebCopy(webCopy ? std::optional<QString>(m_dir.filePath(*webCopy)) : std::nullopt, bytes);
        model->setErrorText(error);
        model->setSucceeded(m_dir.filePath(name));
        return model;
    }

    ExportResultView::PlayerFactory players()
    {
        return [this] {
            auto player = std::make_unique<test::FakePreviewMediaPlayer>();
            player->setMuted(true); // the view must turn the sound on
            m_player = player.get();
            return player;
        };
    }

    static QStringList texts(QWidget& view)
    {
        QStringList all;
        for (QLabel* label : view.findChildren<QLabel*>())
            all.append(label->text());
        return all;
    }
    static QPushButton* button(QWidget& view, const QString& title)
    {
        for (QPushButton* b : view.findChildren<QPushButton*>())
            if (b->text() == title)
                return b;
        return nullptr;
    }

    QTemporaryDir m_dir;
    UserDefaults m_defaults { m_dir.filePath(QStringLiteral("prefs.json")) };
    RecordingDesktop* m_desktop = nullptr;
    test::FakePreviewMediaPlayer* m_player = nullptr;
};

TEST_F(ExportResultViewTest, aMovieWithAWebCopyNamesItRevealsBothAndPlaysTheCopyOnceWithSound)
{
    TestPatternOptions movie;
    movie.durationSeconds = 1;
    movie.size = QSize(320, 180);
    writeTestPattern(m_dir.filePath(QStringLiteral("Demo-web.mp4")), movie);
    auto model = finished(QStringLiteral("Demo.mp4"), QStringLiteral("Demo-web.mp4"), 12'300'000);
    ExportResultView view(*model, players());
    view.resize(720, 560);
    view.show();
    EXPECT_TRUE(texts(view).contains(QStringLiteral("Demo-web.mp4 \u00B7 12.3 MB")));
    EXPECT_EQ(view.findChildren<ExportResultPlayerView*>().size(), 0); // the spinner first
    ASSERT_TRUE(test::waitUntil([&] { return m_player != nullptr; }));
    ASSERT_TRUE(m_player->currentItem());
    EXPECT_FALSE(m_player->isMuted());
    EXPECT_EQ(m_player->rate(), 1);
    EXPECT_EQ(view.findChildren<ExportResultPlayerView*>().size(), 1);
    EXPECT_EQ(button(view, QStringLiteral("Open File")), nullptr); // a movie has no open button

    button(view, QStringLiteral("Show in Folder"))->click();
    button(view, QStringLiteral("Web copy"))->click();
    button(view, QStringLiteral("Open Folder"))->click();
    ASSERT_EQ(m_desktop->revealed.size(), 2);
    EXPECT_EQ(m_desktop->revealed[0],
        (QStringList { m_dir.filePath(QStringLiteral("Demo.mp4")), m_dir.filePath(QStringLiteral("Demo-web.mp4")) }));
    EXPECT_EQ(m_desktop->revealed[1], QStringList { m_dir.filePath(QStringLiteral("Demo-web.mp4")) });
    EXPECT_EQ(m_desktop->opened, QStringList { m_dir.path() });

    const auto tracks = m_player->currentItem()->composition.tracks(CompositionMediaType::video);
    ASSERT_FALSE(tracks.empty());
    EXPECT_TRUE(tracks.front()->segments().front().filePath.endsWith(QStringLiteral("Demo-web.mp4")));
    view.releasePlayer();
    EXPECT_EQ(view.player(), nullptr);
}

TEST_F(ExportResultViewTest, aMovieThatIsGoneShowsNoPlayerAndKeepsItsButtons)
{
    auto model = finished(QStringLiteral("Gone.mp4"));
    ExportResultView view(*model, players());
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.findChild<ExportResultCard*>() != nullptr; }));
    EXPECT_EQ(m_player, nullptr);
    EXPECT_NE(button(view, QStringLiteral("Show in Folder")), nullptr);
}

TEST_F(ExportResultViewTest, aWebCopyWithoutItsSizeHasNoLineButKeepsItsButton)
{
    auto model = finished(QStringLiteral("Demo.mov"), QStringLiteral("Demo-web.mp4"));
    ExportResultView view(*model, players());
    for (const QString& text : texts(view))
        EXPECT_FALSE(text.startsWith(QStringLiteral("Demo-web.mp4"))) << qPrintable(text);
    EXPECT_NE(button(view, QStringLiteral("Web copy")), nullptr);
}

TEST_F(ExportResultViewTest, filesWithoutAPreviewGetTheirCardAndAnOpenButton)
{
    auto fcp = finished(QStringLiteral("Cut.fcpxml"));
    ExportResultView cut(*fcp, players());
    auto* card = cut.findChild<ExportResultCard*>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->title(), QStringLiteral("Final Cut XML saved"));
    ASSERT_NE(button(cut, QStringLiteral("Open File")), nullptr);
    button(cut, QStringLiteral("Open File"))->click();
    EXPECT_EQ(m_desktop->opened, QStringList { m_dir.filePath(QStringLiteral("Cut.fcpxml")) });
    EXPECT_EQ(button(cut, QStringLiteral("Web copy")), nullptr);
}

TEST_F(ExportResultViewTest, aFailedWebCopyIsToldUnderTheHeader)
{
    const QString message = QStringLiteral("Exported, but web-optimized copy failed: no space");
    auto model = finished(QStringLiteral("Demo.mp4"), std::nullopt, std::nullopt, message);
    ExportResultView view(*model, players());
    auto* problem = view.findChild<QLabel*>(QStringLiteral("resultError"));
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->text(), message);
}

// Graphics go to the preview the factory makes; without one (no web engine) a card stands in.
// Stills go to the still preview.
TEST_F(ExportResultViewTest, graphicsGoToTheirFactoryAndStillsToTheStillPreview)
{
    QStringList asked;
    const GraphicsPreviewFactory graphics = [&](const QString& path) -> QWidget* {
        asked.append(path);
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("graphicPage"));
        return page;
    };
    for (const char* name : { "Motion.json", "Motion.svg", "Loop.gif" }) {
        const auto model = finished(QString::fromLatin1(name));
        ExportResultView view(*model, players(), graphics);
        EXPECT_NE(view.previewArea()->findChild<QWidget*>(QStringLiteral("graphicPage")), nullptr) << name;
        EXPECT_EQ(asked.last(), m_dir.filePath(QString::fromLatin1(name)));
    }
    const auto lottie = finished(QStringLiteral("Motion.json"));
    ExportResultView plain(*lottie, players());
    ASSERT_NE(plain.previewArea()->findChild<ExportResultCard*>(), nullptr);
    EXPECT_EQ(plain.previewArea()->findChild<ExportResultCard*>()->title(), QStringLiteral("Preview unavailable"));

    const auto still = finished(QStringLiteral("Frame.png"));
    ExportResultView stillView(*still, players(), graphics);
    EXPECT_NE(stillView.previewArea()->findChild<ExportStillPreview*>(), nullptr);
    EXPECT_EQ(asked.size(), 3);
}

} // namespace
} // namespace velotrine
