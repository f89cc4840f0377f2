// The open project when its package can no longer be written: the alert says so and where,
// the edits stay, nothing replaces the project, and Save As puts it in a new package.
#include "App/ProjectPackageNames.h"
#include "App/RootView.h"
#include "Core/Commands/AddZoomCommand.h"

#include "AppStateTestHarness.h"
#include "Core/Commands/CommandTestSupport.h"
#include "Support/FullDisk.h"
#include "Support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>

#include <sys/stat.h>

namespace velotrine::test {

namespace {

VelotrineProject screenProjectForSaving(const QString& title)
{
    VelotrineProject project = titledProject(title);
    project.timeline.clips = { numberedScreenClip(1, 0, 10) };
    return project;
}

std::shared_ptr<EditorCommand> zoomForSaving(double start)
{
    return std::make_shared<AddZoomCommand>(zoomBlock(int(start * 10), start, start + 1));
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(AppStateSaveFailure, aPackageRemovedWhileOpen_raisesTheAlertFromTheAutosave_andKeepsTheProjectOpen)
{
    AppStateHarness harness;
    AppState& state
        = harness.openWith(QStringLiteral("Gone.zephyrcut"), screenProjectForSaving(QStringLiteral("Gone")));
    await(state.saveCurrent());
    const QString folder = *state.currentPackageURL();
    const QString other
        = harness.writePackage(QStringLiteral("Other.zephyrcut"), screenProjectForSaving(QStringLiteral("Other")));
    const std::uint64_t writes = harness.store->writeCount();
    ASSERT_TRUE(QDir(folder).removeRecursively());

    // The edit's own autosave finds the package gone.
    ASSERT_TRUE(state.perform(zoomForSaving(1)));
    ASSERT_TRUE(state.isAutosavePending());
    ASSERT_TRUE(waitUntil([&] { return state.errorMessage().has_value(); }, 30000));
    EXPECT_TRUE(state.errorMessage()->contains(QStringLiteral("could not be saved")))
        << state.errorMessage()->toStdString();
    EXPECT_TRUE(state.errorMessage()->contains(folder)) << "the alert says where";
    EXPECT_TRUE(state.errorMessage()->contains(QStringLiteral("Save As…")));
    EXPECT_EQ(state.saveFailurePackage(), folder);
    EXPECT_EQ(harness.store->writeCount(), writes);
    EXPECT_FALSE(QFileInfo::exists(folder)) << "no skeleton of the package is made again";
    EXPECT_EQ(state.currentProject()->timeline.zooms.size(), 1) << "the edit stays in the editor";

    // Nothing takes its place while its edits are nowhere else.
    state.setErrorMessage(std::nullopt);
    EXPECT_FALSE(QCoro::waitFor(state.trySaveCurrent()));
    await(state.openProject(other));
    EXPECT_EQ(state.currentPackageURL(), folder);
    await(state.createBlankProject({ QStringLiteral("Fresh"), 640, 360, 5 }));
    EXPECT_EQ(state.currentPackageURL(), folder);
    EXPECT_EQ(state.currentProject()->timeline.zooms.size(), 1);
    EXPECT_TRUE(state.errorMessage().has_value());
}

TEST(AppStateSaveFailure, saveAs_writesEveryEditToANewPackage_thatOpensAndTakesTheNextAutosave)
{
    AppStateHarness harness;
    AppState& state
        = harness.openWith(QStringLiteral("Gone.zephyrcut"), screenProjectForSaving(QStringLiteral("Gone")));
    const QString folder = *state.currentPackageURL();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(state.perform(zoomForSaving(1)));
    ASSERT_TRUE(state.perform(zoomForSaving(4)));
    EXPECT_FALSE(QCoro::waitFor(state.trySaveCurrent()));
    state.setErrorMessage(std::nullopt); // the user read the alert
    const VelotrineProject edited = *state.currentProject();

    // The extension comes by itself.
    const QString chosen = QDir(harness.projectsFolder()).filePath(QStringLiteral("Rescued"));
    ASSERT_TRUE(QCoro::waitFor(state.saveCurrentAs(chosen)));
    const QString rescued = chosen + QStringLiteral(".zephyrcut");
    EXPECT_EQ(state.currentPackageURL(), rescued);
    EXPECT_FALSE(state.saveFailurePackage().has_value());
    const VelotrineProject written = harness.readPackage(rescued);
    EXPECT_EQ(written.timeline, edited.timeline);
    EXPECT_EQ(written.id, edited.id);
    // The title was the package's name: it follows the new name, in the editor and the file.
    EXPECT_EQ(written.metadata.title, QStringLiteral("Rescued"));
    EXPECT_EQ(state.currentProject()->metadata.title, QStringLiteral("Rescued"));
    for (const QString& layout : ProjectPackageStore::packageFolders())
        EXPECT_TRUE(QFileInfo(QDir(rescued).filePath(layout)).isDir()) << layout.toStdString();
    const auto listed = std::find_if(state.projects().cbegin(), state.projects().cend(),
        [&](const ProjectSummary& row) { return row.url == rescued; });
    EXPECT_NE(listed, state.projects().cend()) << "the library lists the new package";

    // It opens as any package, and later edits go there.
    ASSERT_TRUE(state.perform(zoomForSaving(7)));
    ASSERT_TRUE(waitUntil([&] { return harness.readPackage(rescued).timeline.zooms.size() == 3; }, 30000));
    EXPECT_FALSE(state.errorMessage().has_value());
    AppStateHarness reopened;
    reopened.start();
    await(reopened.state->openProject(rescued));
    ASSERT_TRUE(reopened.state->currentProject().has_value());
    EXPECT_EQ(reopened.state->currentProject()->timeline.zooms.size(), 3);
}

// A title that is the package's name (or its name with the number of a taken one) becomes the
// new package's name; any other title stays as the user wrote it.
TEST(AppStateSaveFailure, saveAs_givesTheNewNameOnlyToATitleThatWasTheOldName)
{
    struct Case {
        const char* title;
        const char* oldPackage;
        const char* expected;
    };
    const Case cases[] = {
        { "Gone", "/p/Gone.zephyrcut", "Rescued" },
        { "Gone", "/p/Gone 2.zephyrcut", "Rescued" },
        { "Gone/Back", "/p/Gone-Back.zephyrcut", "Rescued" },
        { "Gone", "/p/Gone two.zephyrcut", "Gone" },
        { "My demo", "/p/Recording-DE13D15E.zephyrcut", "My demo" },
        { "Old", "/p/Old.velotrine", "Rescued" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProjectPackageNames::titleAfterSaveAs(QString::fromUtf8(c.title), QString::fromUtf8(c.oldPackage),
                      QStringLiteral("/q/Rescued.zephyrcut")),
            QString::fromUtf8(c.expected))
            << c.title << " in " << c.oldPackage;
}

TEST(AppStateSaveFailure, aPackageThatCannotBeWritten_isCopiedWholeBySaveAs_withoutLinksOrFifos)
{
    AppStateHarness harness;
    AppState& state
        = harness.openWith(QStringLiteral("Stuck.zephyrcut"), screenProjectForSaving(QStringLiteral("Stuck")));
    const QString folder = *state.currentPackageURL();
    const QString outside = harness.packageURL(QStringLiteral("outside.txt"));
    writeFileBytes(outside, "outside");
    writeFileBytes(QDir(folder).filePath(QStringLiteral("Media/screen.mov")), QByteArray(70000, 'm'));
    writeFileBytes(QDir(folder).filePath(QStringLiteral("Audio/Imported/voice.m4a")), "voice");
    ASSERT_TRUE(QFile::link(outside, QDir(folder).filePath(QStringLiteral("Media/link.mov"))));
    ASSERT_TRUE(QFile::link(
        QDir(folder).filePath(QStringLiteral("Audio")), QDir(folder).filePath(QStringLiteral("Media/folderLink"))));
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(QDir(folder).filePath(QStringLiteral("Media/pipe.mov"))).constData(), 0600), 0);
    blockProjectFile(folder);

    ASSERT_TRUE(state.perform(zoomForSaving(2)));
    ASSERT_TRUE(waitUntil([&] { return state.errorMessage().has_value(); }, 30000));
    EXPECT_TRUE(state.errorMessage()->contains(folder));
    EXPECT_FALSE(state.errorMessage()->contains(QStringLiteral("no longer there"))) << "the write's own reason";
    EXPECT_EQ(state.saveFailurePackage(), folder);

    const QString target = harness.packageURL(QStringLiteral("Copy.zephyrcut"));
    state.setErrorMessage(std::nullopt);
    ASSERT_TRUE(QCoro::waitFor(state.saveCurrentAs(target))) << state.errorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(state.currentPackageURL(), target);
    EXPECT_EQ(harness.readPackage(target).timeline.zooms.size(), 1);
    EXPECT_EQ(bytesOf(QDir(target).filePath(QStringLiteral("Media/screen.mov"))), QByteArray(70000, 'm'));
    EXPECT_EQ(bytesOf(QDir(target).filePath(QStringLiteral("Audio/Imported/voice.m4a"))), "voice");
    for (const char* left : { "Media/link.mov", "Media/pipe.mov", "Media/folderLink" })
        EXPECT_FALSE(QFileInfo(QDir(target).filePath(QLatin1String(left))).exists()
            || QFileInfo(QDir(target).filePath(QLatin1String(left))).isSymLink())
            << left;
    // The old package is only read.
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QStringLiteral("project.json"))).isDir());
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QStringLiteral("Media/link.mov"))).isSymLink());
    EXPECT_EQ(bytesOf(outside), "outside");
}

TEST(AppStateSaveFailure, aRefusedOrFailedSaveAs_leavesTheProjectWhereItWas_andNoHalfPackage)
{
    AppStateHarness harness;
    AppState& state
        = harness.openWith(QStringLiteral("Stay.zephyrcut"), screenProjectForSaving(QStringLiteral("Stay")));
    const QString folder = *state.currentPackageURL();
    writeFileBytes(QDir(folder).filePath(QStringLiteral("Media/screen.mov")), QByteArray(256 * 1024, 's'));
    blockProjectFile(folder);
    ASSERT_TRUE(state.perform(zoomForSaving(3)));
    EXPECT_FALSE(QCoro::waitFor(state.trySaveCurrent()));
    writeFileBytes(harness.packageURL(QStringLiteral("plain-file")), "x");

    SmallTmpfs small(128 * 1024);
    struct Case {
        const char* name;
        QString target;
    };
    QList<Case> cases {
        { "inside its own package", QDir(folder).filePath(QStringLiteral("Media/Inner.zephyrcut")) },
        { "under a file", harness.packageURL(QStringLiteral("plain-file/Nested.zephyrcut")) },
    };
    if (small.isMounted())
        cases.append({ "on a disk too small for its media", small.filePath(QStringLiteral("Small.zephyrcut")) });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.setErrorMessage(std::nullopt);
        EXPECT_FALSE(QCoro::waitFor(state.saveCurrentAs(c.target)));
        EXPECT_EQ(state.currentPackageURL(), folder);
        EXPECT_EQ(state.saveFailurePackage(), folder);
        EXPECT_EQ(state.currentProject()->timeline.zooms.size(), 1);
        ASSERT_TRUE(state.errorMessage().has_value());
        EXPECT_TRUE(state.errorMessage()->contains(QStringLiteral("could not be saved")));
        EXPECT_FALSE(QFileInfo::exists(c.target)) << "nothing is left at the chosen place";
    }
    if (!small.isMounted())
        VELOTRINE_SKIP_WITHOUT("no small tmpfs here (needs root): the full disk was not tried");
}

// The alert of a failed save offers Save As; choosing a place moves the project there. An
// alert of anything else has only OK.
TEST(AppStateSaveFailure, theAlertOffersSaveAs_onlyWhileTheOpenProjectCannotBeWritten)
{
    AppStateHarness harness;
    AppState& state
        = harness.openWith(QStringLiteral("Gone.zephyrcut"), screenProjectForSaving(QStringLiteral("Gone")));
    QStringList suggestions;
    RootView::Factories factories;
    const QString chosen = harness.packageURL(QStringLiteral("Chosen.zephyrcut"));
    factories.chooseSaveAsPath = [&](QWidget*, const QString& suggested) -> std::optional<QString> {
        suggestions.append(suggested);
        return chosen;
    };
    RootView root(state, factories);
    root.resize(800, 600);
    root.show();
    state.setErrorMessage(QStringLiteral("Something else"));
    QApplication::processEvents();
    ASSERT_NE(root.alert(), nullptr);
    EXPECT_EQ(root.saveAsButton(), nullptr);
    EXPECT_EQ(root.alert()->buttons().size(), 1);
    root.alert()->buttons().first()->click();
    QApplication::processEvents();

    const QString folder = *state.currentPackageURL();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(state.perform(zoomForSaving(1)));
    ASSERT_TRUE(waitUntil([&] { return root.alert() && root.saveAsButton(); }, 30000));
    EXPECT_EQ(root.saveAsButton()->text(), QStringLiteral("Save As…"));
    EXPECT_EQ(root.alert()->text(), *state.errorMessage());
    root.saveAsButton()->click();
    ASSERT_TRUE(waitUntil([&] { return state.currentPackageURL() == chosen; }, 30000));
    EXPECT_EQ(suggestions, QStringList { folder }) << "offered beside the old package, under its name";
    EXPECT_EQ(harness.readPackage(chosen).timeline.zooms.size(), 1);
    EXPECT_FALSE(state.errorMessage().has_value());
    EXPECT_EQ(root.alert(), nullptr);
}

} // namespace velotrine::test
