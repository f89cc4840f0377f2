// Measuring and clearing the rebuildable caches from the Settings window: on a projects folder
// with nested and older packages, hidden files and links that leave a package.

#include "Features/Settings/SettingsCacheMaintenance.h"

#include "Features/Settings/SettingsWindowFixture.h"
#include "Platform/Media/BackgroundDecodePriority.h"
#include "Support/EventLoopWait.h"
#include "Support/HostilePackage.h"
#include "Support/TestSupport.h"
#include "Support/ThreadNiceness.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

namespace velotrine {
namespace {

using test::SettingsWindowFixture;

// Fills a package's two cache folders (100 bytes of timeline cache, 200 of proxies, and a
// hidden file that is not counted) and the files that must stay.
void fillPackage(const QString& package, bool proxies = true)
{
    QDir().mkpath(package);
    test::writeFileBytes(QDir(package).filePath(QStringLiteral("project.json")), "{}");
    QDir().mkpath(QDir(package).filePath(QStringLiteral("Media")));
    test::writeFileBytes(QDir(package).filePath(QStringLiteral("Media/screen.mov")), "media");
    QDir().mkpath(QDir(package).filePath(QStringLiteral("Transcripts")));
    test::writeFileBytes(QDir(package).filePath(QStringLiteral("Transcripts/t.json")), "words");
    QDir().mkpath(QDir(package).filePath(QStringLiteral("Cache/Timeline/Filmstrips")));
    test::writeFileBytes(
        QDir(package).filePath(QStringLiteral("Cache/Timeline/Filmstrips/a.bin")), QByteArray(100, 'f'));
    test::writeFileBytes(QDir(package).filePath(QStringLiteral("Cache/Timeline/.hidden")), QByteArray(50, 'h'));
    if (proxies) {
        QDir().mkpath(QDir(package).filePath(QStringLiteral("Proxies")));
        test::writeFileBytes(
            QDir(package).filePath(QStringLiteral("Proxies/screen_proxy_720.mov")), QByteArray(200, 'p'));
    }
}

bool hasCaches(const QString& package)
{
    return QFileInfo::exists(QDir(package).filePath(QStringLiteral("Cache/Timeline")))
        || QFileInfo::exists(QDir(package).filePath(QStringLiteral("Proxies")));
}

void expectKeptFiles(const QString& package)
{
    for (const char* kept : { "project.json", "Media/screen.mov", "Transcripts/t.json" })
        EXPECT_TRUE(QFileInfo::exists(QDir(package).filePath(QString::fromLatin1(kept)))) << kept;
}

TEST(SettingsCacheMaintenance, measuresOnlyTheVisibleFilesOfTheTwoFoldersInsideThePackage)
{
    QTemporaryDir root;
    const QString full = root.filePath(QStringLiteral("Full.zephyrcut"));
    fillPackage(full);
    const QString noProxies = root.filePath(QStringLiteral("NoProxies.zephyrcut"));
    fillPackage(noProxies, false);
    const QString empty = root.filePath(QStringLiteral("Empty.zephyrcut"));
    QDir().mkpath(empty);
    test::HostilePackage hostile;
    fillPackage(hostile.package(), false);
    test::writeFileBytes(hostile.outsideFolder() + QStringLiteral("/big.bin"), QByteArray(4000, 'x'));
    hostile.plant(QStringLiteral("Proxies"), test::HostilePackage::Target::outsideFolder);

    const struct {
        QString package;
        std::int64_t bytes;
    } cases[] = { { full, 300 }, { noProxies, 100 }, { empty, 0 }, { hostile.package(), 100 } };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsCacheMaintenance::measurePackage(c.package), c.bytes) << c.package.toStdString();
}

// Confirms the dialog the button opened with its destructive button.
void confirmWith(SettingsWindowFixture& fixture, const char* button, const QString& action)
{
    fixture.find<QAbstractButton>(button)->click();
    auto* box = fixture.window->findChild<QMessageBox*>(QStringLiteral("cacheConfirmation"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    QPushButton* destructive = nullptr;
    for (QAbstractButton* candidate : box->buttons()) {
        if (box->buttonRole(candidate) == QMessageBox::DestructiveRole)
            destructive = qobject_cast<QPushButton*>(candidate);
    }
    ASSERT_NE(destructive, nullptr);
    EXPECT_EQ(destructive->text(), action);
    destructive->click();
}

TEST(SettingsCacheMaintenance, clearingTheOpenProjectRemovesOnlyItsTwoFolders_andShowsTheMeasuredRest)
{
    SettingsWindowFixture fixture;
    VelotrineProject project = test::titledProject(QStringLiteral("Open"));
    fixture.harness.openWith(QStringLiteral("Open.zephyrcut"), project);
    const QString open = *fixture.harness.state->currentPackageURL();
    fillPackage(open);
    const QString other = fixture.harness.packageURL(QStringLiteral("Other.zephyrcut"));
    fillPackage(other);
    fixture.window->show();
    SettingsCacheMaintenance& caches = fixture.window->caches();
    ASSERT_TRUE(test::waitUntil([&] { return caches.currentBytes() == 300; }));
    auto* size = fixture.find<QLabel>("cacheSize");
    EXPECT_EQ(size->text(), QLocale().formattedDataSize(300));
    EXPECT_TRUE(fixture.find<QAbstractButton>("clearCurrentCache")->isEnabled());

    const std::uint64_t revision = fixture.harness.state->previewRevision();
    confirmWith(fixture, "clearCurrentCache", QStringLiteral("Clear Cache"));
    ASSERT_TRUE(test::waitUntil([&] { return !caches.isBusy() && caches.currentBytes() == 0; }));
    EXPECT_FALSE(hasCaches(open));
    expectKeptFiles(open);
    EXPECT_TRUE(hasCaches(other)) << "only the open project";
    EXPECT_EQ(fixture.harness.state->previewRevision(), revision + 1);
    EXPECT_EQ(size->text(), QLocale().formattedDataSize(0));
    EXPECT_FALSE(fixture.find<QAbstractButton>("clearCurrentCache")->isEnabled()) << "nothing left to clear";
}

// The walks run below the canvas's paint, on the maintenance's own thread (which stays a while
// after its walk); the window's thread keeps its own priority.
TEST(SettingsCacheMaintenance, theWalksRunAtTheBackgroundNiceness)
{
    const int asking = test::threadNiceness();
    SettingsWindowFixture fixture;
    fixture.harness.openWith(QStringLiteral("Open.zephyrcut"), test::titledProject(QStringLiteral("Open")));
    fillPackage(*fixture.harness.state->currentPackageURL());
    fixture.window->show();
    SettingsCacheMaintenance& caches = fixture.window->caches();
    ASSERT_TRUE(test::waitUntil([&] { return !caches.isBusy() && caches.currentBytes() == 300; }));
    const std::vector<int> niceness = test::nicenessOfThreadsNamed("cache-upkeep");
    ASSERT_EQ(niceness.size(), 1u);
    EXPECT_GE(niceness[0], kBackgroundDecodeNiceness);
    EXPECT_EQ(test::threadNiceness(), asking);
}

TEST(SettingsCacheMaintenance, aClearThatFailsShowsWhatIsStillThere)
{
    if (::geteuid() != 0)
        VELOTRINE_SKIP_WITHOUT("mounting a read-only folder needs root");
    SettingsWindowFixture fixture;
    fixture.harness.openWith(QStringLiteral("Stuck.zephyrcut"), test::titledProject(QStringLiteral("Stuck")));
    const QString open = *fixture.harness.state->currentPackageURL();
    fillPackage(open);
    // Cache/Timeline becomes a read-only file system holding one 100-byte file.
    const QByteArray timeline = QFile::encodeName(QDir(open).filePath(QStringLiteral("Cache/Timeline")));
    QDir(QString::fromLocal8Bit(timeline)).removeRecursively();
    QDir().mkpath(QString::fromLocal8Bit(timeline));
    if (::mount("tmpfs", timeline.constData(), "tmpfs", 0, "size=65536") != 0)
        VELOTRINE_SKIP_WITHOUT("tmpfs cannot be mounted here");
    test::writeFileBytes(QString::fromLocal8Bit(timeline) + QStringLiteral("/stuck.bin"), QByteArray(100, 's'));
    const bool readOnly = ::mount(nullptr, timeline.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    fixture.window->show();
    SettingsCacheMaintenance& caches = fixture.window->caches();
    if (readOnly) {
        ASSERT_TRUE(test::waitUntil([&] { return caches.currentBytes() == 300; }));
        confirmWith(fixture, "clearCurrentCache", QStringLiteral("Clear Cache"));
        ASSERT_TRUE(test::waitUntil([&] { return !caches.isBusy(); }));
        // Cache/Timeline could not go, so Proxies was not tried: both still count.
        EXPECT_EQ(caches.currentBytes(), 300);
        EXPECT_EQ(fixture.find<QLabel>("cacheSize")->text(), QLocale().formattedDataSize(300));
    }
    ::umount2(timeline.constData(), MNT_DETACH);
    if (!readOnly)
        VELOTRINE_SKIP_WITHOUT("the tmpfs cannot be made read-only here");
}

TEST(SettingsCacheMaintenance, clearAllClearsEveryPackageBelowTheFolder_neverWalkingInsideOneOrThroughALink)
{
    SettingsWindowFixture fixture;
    const QString projects = fixture.location->resolvedDirectory();
    const QString top = QDir(projects).filePath(QStringLiteral("Top.zephyrcut"));
    const QString nested = QDir(projects).filePath(QStringLiteral("Clients/Acme/Nested.zephyrcut"));
    const QString older = QDir(projects).filePath(QStringLiteral("Older.VELOTRINE"));
    const QString inner = QDir(top).filePath(QStringLiteral("Media/Inner.zephyrcut"));
    const QString linked = QDir(projects).filePath(QStringLiteral("Linked.zephyrcut"));
    for (const QString& package : { top, nested, older, inner })
        fillPackage(package);
    fillPackage(linked, false);
    test::HostilePackage hostile;
    ASSERT_TRUE(QFile::link(hostile.outsideFolder(), QDir(linked).filePath(QStringLiteral("Proxies"))));

    fixture.window->show();
    SettingsCacheMaintenance& caches = fixture.window->caches();
    const std::uint64_t revision = fixture.harness.state->previewRevision();
    EXPECT_FALSE(fixture.find<QAbstractButton>("clearCurrentCache")->isEnabled()) << "no project open";
    EXPECT_TRUE(fixture.find<QAbstractButton>("clearAllCaches")->isEnabled());
    EXPECT_EQ(fixture.find<QLabel>("cacheSize")->text(), QLocale().formattedDataSize(0));
    confirmWith(fixture, "clearAllCaches", QStringLiteral("Clear All Caches"));
    ASSERT_TRUE(test::waitUntil([&] { return fixture.harness.state->previewRevision() == revision + 1; }));
    ASSERT_TRUE(test::waitUntil([&] { return !caches.isBusy(); }));
    for (const QString& package : { top, nested, older }) {
        EXPECT_FALSE(hasCaches(package)) << package.toStdString();
        expectKeptFiles(package);
    }
    EXPECT_TRUE(hasCaches(inner)) << "a package is never walked into";
    hostile.expectUntouched();
    EXPECT_EQ(caches.currentBytes(), 0);
}

} // namespace
} // namespace velotrine
