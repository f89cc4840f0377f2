// The layer check as a program: it passes on this tree and fails on each planted fault, naming it.
#include "Support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace velotrine::test {
namespace {

// Copies the checkout's src/ and scripts/ into `into`, where the faults are planted.
void copyLayerTree(const QString& from, const QString& into)
{
    QDirIterator walk(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString file = walk.next();
        const QString target = QDir(into).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

void appendIncludeLine(const QString& file, const QByteArray& line)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::Append));
    out.write(line + '\n');
}

struct LayerCheckRun {
    int exitCode = -1;
    QString errors;
};

LayerCheckRun runLayerCheck(const QString& tree)
{
    QProcess process;
    process.start(QStringLiteral("bash"), { sourcePath(QStringLiteral("scripts/check-layers.sh")), tree });
    EXPECT_TRUE(process.waitForFinished(-1));
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardError()) };
}

TEST(LayerCheckScript, passesOnTheTree_andFailsOnEachPlantedFault)
{
    struct Case {
        const char* name;
        const char* file; // under src/
        const char* include; // the line planted
        const char* says; // what the report names
    };
    const Case cases[] = {
        { "a timeline file includes an editor panel", "Features/Timeline/Panel/TimelineLaneArea.cpp",
            "#include \"Features/Editor/Inspector/EditorInspectorColumn.h\"", "the timeline includes an editor panel" },
        { "the editor's floor includes a panel", "Features/EditorSession/PlayheadClock.cpp",
            "#include \"Features/Editor/Shell/EditorView.h\"", "Features/EditorSession includes a feature above it" },
        { "the window's actions include the editor's verbs", "Features/EditorSession/EditorWindowActions.cpp",
            "#include \"Features/Editor/Actions/EditorVerbs.h\"",
            "Features/EditorSession includes a feature above it" },
        { "the application's floor includes the session's floor", "App/AppState.cpp",
            "#include \"Features/EditorSession/EditorSession.h\"", "the floor below the features includes a feature" },
        { "the application's floor includes its roof", "App/DesignSystem/SystemSymbol.cpp",
            "#include \"App/WorkspaceWindow.h\"", "the floor below the features includes the application's roof" },
        { "a panel includes the application's roof", "Features/Timeline/Panel/TimelineLaneArea.cpp",
            "#include \"App/WorkspaceMenuBar.h\"", "a feature includes the application's roof" },
        { "the shared previews include the library", "Features/MediaPreviews/MediaBinThumbnail.cpp",
            "#include \"Features/Library/AssetLibraryView.h\"", "Features/MediaPreviews includes a feature above it" },
        // The recording already uses the audio folder.
        { "two feature folders include each other", "Features/Audio/InteractionSoundBank.h",
            "#include \"Features/Recording/DisplayPreviewStore.h\"", "an include cycle between feature folders" },
        // The screenshots include the recording, which includes the audio folder.
        { "a cycle through other folders", "Features/Audio/InteractionSoundBank.cpp",
            "#include \"Features/Screenshots/ScreenshotController.h\"", "an include cycle between feature folders" },
        // The editor includes the library, which the shared previews no longer lead back to.
        { "the library includes the editor again", "Features/Library/AssetLibraryView.cpp",
            "#include \"Features/Editor/MediaBin/MediaBinPanel.h\"", "an include cycle between feature folders" },
        { "a feature includes the renderer's inside", "Features/Editor/Preview/PreviewLoader.cpp",
            "#include \"Render/Masks/LayerMasks.h\"", "an include of the renderer's inside" },
        { "the application includes the renderer's inside", "App/DesignSystem/SystemSymbol.cpp",
            "#include \"Render/Frame/CpuFrameRenderer.h\"", "an include of the renderer's inside" },
    };
    QTemporaryDir clean;
    copyLayerTree(sourcePath(QStringLiteral("src")), QDir(clean.path()).filePath(QStringLiteral("src")));
    const LayerCheckRun passing = runLayerCheck(clean.path());
    EXPECT_EQ(passing.exitCode, 0) << passing.errors.toStdString();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir planted;
        const QString src = QDir(planted.path()).filePath(QStringLiteral("src"));
        copyLayerTree(sourcePath(QStringLiteral("src")), src);
        const QString file = QDir(src).filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(QFile::exists(file));
        appendIncludeLine(file, c.include);
        const LayerCheckRun failing = runLayerCheck(planted.path());
        EXPECT_EQ(failing.exitCode, 1);
        EXPECT_TRUE(failing.errors.contains(QString::fromLatin1(c.says))) << failing.errors.toStdString();
    }
}

} // namespace
} // namespace velotrine::test
