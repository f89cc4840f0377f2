#include "App/OutsidePackageOpener.h"

#include "AppStateTestHarness.h"
#include "Support/TestSupport.h"

#include <QJsonDocument>

namespace velotrine::test {
namespace {

// Packages in a folder of their own, outside the projects folder, as a user keeps them.
struct OutsideFolder {
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    QString package(const QString& name, const QString& title) const
    {
        const QString folder = path(name);
        QDir().mkpath(folder);
        ProjectPackageStore::writeProjectAtomically(titledProject(title), folder);
        return folder;
    }
};

TEST(OutsidePackageOpener, refusal_acceptsPackagesAndTheirProjectFile_only)
{
    OutsideFolder outside;
    const QString demo = outside.package("My Demo.zephyrcut", "Demo");
    const QString legacy = outside.package("Old.VELOTRINE", "Old");
    const QString plain = outside.package("Plain folder", "Plain");
    writeFileBytes(outside.path("File.zephyrcut"), "not a folder");
    struct Case {
        QString path;
        bool opens;
        QString folder;
    };
    const QList<Case> cases {
        { demo, true, demo },
        { demo + "/project.json", true, demo },
        { demo + "/", true, demo },
        { legacy, true, legacy },
        { "/etc", false, "/etc" },
        { plain, false, plain },
        { plain + "/project.json", false, plain },
        { outside.path("File.zephyrcut"), false, outside.path("File.zephyrcut") },
        { outside.path("missing.zephyrcut"), false, outside.path("missing.zephyrcut") },
        { "relative.zephyrcut", false, "relative.zephyrcut" },
        { "https://example.com/x.zephyrcut", false, "https://example.com/x.zephyrcut" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!OutsidePackageOpener::refusal(c.path).has_value(), c.opens) << c.path.toStdString();
        EXPECT_EQ(OutsidePackageOpener::packageFolder(c.path), QDir::cleanPath(c.folder)) << c.path.toStdString();
    }
    EXPECT_EQ(OutsidePackageOpener::refusal(outside.path("missing.zephyrcut")),
        QStringLiteral("“%1” could not be found.").arg(outside.path("missing.zephyrcut")));
    EXPECT_EQ(OutsidePackageOpener::refusal("/etc"),
        QStringLiteral("“/etc” is not a Zephyrcut project. A project is a folder whose name ends in .zephyrcut."));
}

TEST(OutsidePackageOpener, open_goesThroughAppStatesOpen_andOpensNothingItRefuses)
{
    OutsideFolder outside;
    const QString demo = outside.package("Demo.zephyrcut", "Demo");
    AppStateHarness harness;
    AppState& state = harness.start();

    // Refused and missing paths: the alert, and nothing opened.
    await(OutsidePackageOpener::open(state, { "/etc", outside.path("missing.zephyrcut") }));
    EXPECT_FALSE(state.currentProject().has_value());
    EXPECT_EQ(state.route(), AppRoute::library);
    ASSERT_TRUE(state.errorMessage().has_value());
    EXPECT_TRUE(state.errorMessage()->contains("“/etc” is not a Zephyrcut project"))
        << state.errorMessage()->toStdString();
    EXPECT_TRUE(state.errorMessage()->contains("missing.zephyrcut” could not be found"));
    state.setErrorMessage(std::nullopt);

    // A package of a newer schema: AppState's own alert, the library's text.
    QJsonObject newer = titledProject("Newer").toJson();
    newer["schemaVersion"] = 3;
    writeFileBytes(outside.path("Newer.zephyrcut/project.json"), QJsonDocument(newer).toJson());
    await(OutsidePackageOpener::open(state, { outside.path("Newer.zephyrcut") }));
    EXPECT_EQ(state.errorMessage(),
        QStringLiteral("Project could not be opened: This project requires a newer Zephyrcut (schema 3)."));
    EXPECT_FALSE(state.currentProject().has_value());
    state.setErrorMessage(std::nullopt);

    // A package by its project.json opens in the editor, as a click in the library does.
    await(OutsidePackageOpener::open(state, { demo + "/project.json" }));
    EXPECT_EQ(state.errorMessage(), std::nullopt);
    ASSERT_TRUE(state.currentProject().has_value());
    EXPECT_EQ(state.currentProject()->metadata.title, "Demo");
    EXPECT_EQ(state.currentPackageURL(), demo);
    EXPECT_EQ(state.route(), AppRoute::editor);
}

TEST(OutsidePackageOpener, open_keepsTheOpenPackagesHistory_andEndsOnTheLastThatOpens)
{
    OutsideFolder outside;
    const QString first = outside.package("First.zephyrcut", "First");
    const QString second = outside.package("Second.zephyrcut", "Second");
    AppStateHarness harness;
    AppState& state = harness.start();
    await(OutsidePackageOpener::open(state, { first }));
    ASSERT_EQ(state.currentPackageURL(), first);
    const std::uint64_t generation = state.openProjectGeneration();

    // Naming the open package again (a second "Open With") does not open it anew.
    await(OutsidePackageOpener::open(state, { first + "/project.json" }));
    EXPECT_EQ(state.openProjectGeneration(), generation);

    // Several at once: the refused one is told, the last good one is in the editor.
    await(OutsidePackageOpener::open(state, { second, "/etc", first }));
    EXPECT_EQ(state.currentPackageURL(), first);
    EXPECT_GT(state.openProjectGeneration(), generation + 1);
    ASSERT_TRUE(state.errorMessage().has_value());
    EXPECT_TRUE(state.errorMessage()->contains("/etc"));
}

} // namespace
} // namespace velotrine::test
