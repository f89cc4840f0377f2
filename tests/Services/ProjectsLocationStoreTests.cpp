#include "Services/ProjectsLocationStore.h"

#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/UserDefaults.h"
#include "Services/FakeDesktopActions.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

class ProjectsLocationStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("share")).toUtf8());
        m_desktop = &test::FakeDesktopActions::install();
    }
    void TearDown() override { DesktopActions::install(nullptr); }

    QString defaultFolder() const { return m_home.filePath(QStringLiteral("share/Velotrine/Projects")); }
    QString bookmarkKey() const { return QString::fromLatin1(ProjectsLocationStore::bookmarkKey); }
    QString pathKey() const { return QString::fromLatin1(ProjectsLocationStore::pathKey); }

    QTemporaryDir m_home;
    UserDefaults m_defaults { m_home.filePath(QStringLiteral("prefs.json")) };
    test::FakeDesktopActions::State* m_desktop = nullptr;
};

TEST_F(ProjectsLocationStoreTest, withoutBookmark_usesTheCreatedDefaultFolder)
{
    ProjectsLocationStore store(m_defaults);
    EXPECT_EQ(store.displayPath(), defaultFolder());
    EXPECT_TRUE(QFileInfo(defaultFolder()).isDir());
    EXPECT_EQ(ProjectsLocationStore::defaultApplicationSupportDirectory(), defaultFolder());
}

TEST_F(ProjectsLocationStoreTest, staleBookmark_isRenewedAndItsFolderCreatedAgain)
{
    const QString chosen = m_home.filePath(QStringLiteral("mine/Projects"));
    m_defaults.setValue(bookmarkKey(), (chosen + QStringLiteral("/./")).toUtf8());
    ProjectsLocationStore store(m_defaults);
    EXPECT_EQ(store.displayPath(), chosen);
    EXPECT_TRUE(QFileInfo(chosen).isDir());
    EXPECT_EQ(m_defaults.dataValue(bookmarkKey()), chosen.toUtf8());

    // Deleted while running: the remembered folder is not trusted, the bookmark brings it back.
    ASSERT_TRUE(QDir(chosen).removeRecursively());
    EXPECT_EQ(store.resolvedDirectory(), chosen);
    EXPECT_TRUE(QFileInfo(chosen).isDir());
}

TEST_F(ProjectsLocationStoreTest, unresolvableBookmark_throwsAndShowsUnavailable)
{
    m_defaults.setValue(bookmarkKey(), QByteArray("not/absolute"));
    m_defaults.setValue(pathKey(), m_home.path()); // the path key never decides the folder
    ProjectsLocationStore store(m_defaults);
    EXPECT_EQ(store.displayPath(), QStringLiteral("(unavailable)"));
    EXPECT_THROW(store.resolvedDirectory(), SystemError);
    store.revealInFinder();
    EXPECT_TRUE(m_desktop->revealed.isEmpty());
}

TEST_F(ProjectsLocationStoreTest, folderInTheWayOfCreation_showsUnavailable)
{
    ASSERT_TRUE(QDir().mkpath(m_home.filePath(QStringLiteral("share/Velotrine"))));
    QFile blocker(defaultFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ProjectsLocationStore store(m_defaults);
    EXPECT_EQ(store.displayPath(), QStringLiteral("(unavailable)"));
    try {
        store.resolvedDirectory();
        FAIL() << "expected a failure";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.domain(), QStringLiteral("POSIX"));
    }
}

TEST_F(ProjectsLocationStoreTest, choosingSetsBothKeys_resetRemovesThem_cancelChangesNothing)
{
    ProjectsLocationStore store(m_defaults);
    int displayChanges = 0;
    QObject::connect(&store, &ProjectsLocationStore::displayPathChanged, [&] { ++displayChanges; });

    store.chooseFolder(); // cancelled
    ASSERT_EQ(m_desktop->folderRequests.size(), 1);
    EXPECT_EQ(m_desktop->folderRequests[0].prompt, QStringLiteral("Choose"));
    EXPECT_EQ(
        m_desktop->folderRequests[0].message, QStringLiteral("Choose where Zephyrcut should save .zephyrcut projects"));
    EXPECT_EQ(m_desktop->folderRequests[0].startDirectory, defaultFolder());
    EXPECT_FALSE(m_defaults.contains(bookmarkKey()));
    EXPECT_FALSE(m_defaults.contains(pathKey()));
    EXPECT_EQ(displayChanges, 0);

    const QString chosen = m_home.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    m_desktop->chosen = chosen;
    store.chooseFolder();
    EXPECT_EQ(m_defaults.dataValue(bookmarkKey()), chosen.toUtf8());
    EXPECT_EQ(m_defaults.stringValue(pathKey()), chosen);
    EXPECT_EQ(store.displayPath(), chosen);
    EXPECT_EQ(ProjectsLocationStore(m_defaults).resolvedDirectory(), chosen); // next launch

    store.resetToDefault();
    EXPECT_FALSE(m_defaults.contains(bookmarkKey()));
    EXPECT_FALSE(m_defaults.contains(pathKey()));
    EXPECT_EQ(store.displayPath(), defaultFolder());
    EXPECT_EQ(displayChanges, 2);
    store.revealInFinder();
    EXPECT_EQ(m_desktop->revealed, QStringList { defaultFolder() });
}

} // namespace
} // namespace velotrine
