#include "Features/Editor/Sidebar/ProjectCoverEditor.h"

#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine::test {

namespace {

ProjectCover coverOf(ProjectCover::Source source, double frameTime = 0, std::optional<QString> custom = std::nullopt)
{
    ProjectCover cover;
    cover.source = source;
    cover.frameTime = frameTime;
    cover.customRelativePath = std::move(custom);
    return cover;
}

} // namespace

TEST(ProjectCoverEditor, theSourceLineAndTheButtons_followTheCoversSource)
{
    struct Case {
        ProjectCover cover;
        const char* text;
        bool resetShown;
    };
    const Case cases[] = {
        { coverOf(ProjectCover::Source::automatic), "Default \u00B7 first frame of the timeline", false },
        { coverOf(ProjectCover::Source::frame, 12.04), "Scene at 12.0s", true },
        { coverOf(ProjectCover::Source::frame, 2.04), "Scene at 2.0s", true },
        { coverOf(ProjectCover::Source::custom, 0, QStringLiteral("Thumbnails/custom.png")), "Custom image", true },
    };
    int calls = 0;
    ProjectCoverEditor editor({ [&] { calls += 1; }, [&] { calls += 10; }, [&] { calls += 100; } });
    editor.resize(240, 260);
    editor.show();
    for (const Case& c : cases) {
        editor.setInputs(std::nullopt, c.cover, 0);
        EXPECT_EQ(editor.sourceLabel()->text(), QString::fromUtf8(c.text));
        EXPECT_TRUE(editor.usePlayheadButton()->isVisible());
        EXPECT_TRUE(editor.chooseImageButton()->isVisible());
        EXPECT_EQ(editor.useFirstFrameButton()->isVisible(), c.resetShown) << c.text;
    }
    EXPECT_EQ(editor.usePlayheadButton()->text(), QStringLiteral("Use Current Frame"));
    EXPECT_EQ(
        editor.usePlayheadButton()->toolTip(), QStringLiteral("Set the library cover to the frame under the playhead"));
    EXPECT_EQ(editor.chooseImageButton()->text(), QStringLiteral("Choose Image\u2026"));
    editor.usePlayheadButton()->click();
    editor.chooseImageButton()->click();
    editor.useFirstFrameButton()->click();
    EXPECT_EQ(calls, 111) << "no button is ever disabled, also without a package";
}

TEST(ProjectCoverEditor, readsThePackagesCoverOncePerChangeOfItsInputs)
{
    QTemporaryDir package;
    QDir(package.path()).mkpath(QStringLiteral("Thumbnails"));
    QImage cover(320, 180, QImage::Format_RGB32);
    cover.fill(QColor(200, 120, 40));
    {
        QPainter painter(&cover);
        painter.fillRect(0, 0, 160, 180, QColor(30, 160, 220));
    }
    ASSERT_TRUE(cover.save(QDir(package.path()).filePath(QStringLiteral("Thumbnails/cover.jpg"))));

    ProjectCoverEditor editor({});
    const ProjectCover automatic = coverOf(ProjectCover::Source::automatic);
    editor.setInputs(package.path(), automatic, 3);
    EXPECT_EQ(editor.loadCount(), 0) << "nothing before it is shown";
    editor.show();
    test::waitUntil([&] { return editor.loadCount() == 1; }, 10000);
    ASSERT_EQ(editor.loadCount(), 1);
    EXPECT_FALSE(editor.preview().isNull());

    struct Step {
        const char* name;
        ProjectCover cover;
        int revision;
        int loads;
    };
    const Step steps[] = {
        { "the same inputs again", automatic, 3, 1 },
        { "only the revision raised", automatic, 4, 2 },
        { "a frame at 2.0", coverOf(ProjectCover::Source::frame, 2.0), 4, 3 },
        { "the frame moved to 2.04", coverOf(ProjectCover::Source::frame, 2.04), 4, 4 },
        { "the same frame again", coverOf(ProjectCover::Source::frame, 2.04), 4, 4 },
    };
    for (const Step& step : steps) {
        editor.setInputs(package.path(), step.cover, step.revision);
        test::waitUntil([&] { return editor.loadCount() == step.loads; }, 10000);
        ASSERT_EQ(editor.loadCount(), step.loads);
        QCoreApplication::processEvents();
        EXPECT_EQ(editor.loadCount(), step.loads) << step.name;
    }

    // Several changes in one turn load once.
    editor.setInputs(package.path(), automatic, 5);
    editor.setInputs(package.path(), automatic, 6);
    editor.setInputs(package.path(), automatic, 7);
    test::waitUntil([&] { return editor.loadCount() == 5; }, 10000);
    ASSERT_EQ(editor.loadCount(), 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.loadCount(), 5);

    // A package without a cover file shows the icon.
    QTemporaryDir bare;
    editor.setInputs(bare.path(), automatic, 7);
    test::waitUntil([&] { return editor.loadCount() == 6; }, 10000);
    ASSERT_EQ(editor.loadCount(), 6);
    EXPECT_TRUE(editor.preview().isNull());
    EXPECT_EQ(ProjectCoverEditor::coverIdentity(std::nullopt, coverOf(ProjectCover::Source::frame, 12.5), 2),
        QStringLiteral("frame-12.5---2"));
}

} // namespace velotrine::test
