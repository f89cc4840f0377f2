#include "Services/ProjectPackageStoreServices.h"

#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/Uuid.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// A file moved out of Media/Imported/ is found again when the package is loaded.
TEST(ProjectPackageStoreServices, loadingAPackageRunsTheMediaRecovery)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const PackageMediaServices media = defaultProjectPackageStoreServices().media;

    const QString current = folder.filePath(QStringLiteral("Current.zephyrcut"));
    QDir().mkpath(current);
    test::writeFileBytes(QDir(current).filePath(QStringLiteral("Media/moved.mp4")), QByteArray(200, 'x'));
    VelotrineProject project;
    MediaReference reference;
    reference.id = makeUuid();
    reference.relativePath = QStringLiteral("Media/Imported/moved.mp4");
    project.media = { reference };
    ProjectPackageStore::writeProjectAtomically(project, current);
    const VelotrineProject loaded = ProjectPackageStore::loadPackage(current, media);
    ASSERT_EQ(loaded.media.size(), 1);
    EXPECT_EQ(loaded.media[0].relativePath, QStringLiteral("Media/moved.mp4"));
    EXPECT_EQ(loaded.timeline.clips.size(), 1) << "the empty timeline is rebuilt over the movie";
}

} // namespace
} // namespace velotrine
