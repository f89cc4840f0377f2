#include "Services/ProjectPackageStoreServices.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/Uuid.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// A file moved out of Media/Imported/ is found again when the package is loaded, whether
// project.json is a current document or one of the older format that the importer reads.
TEST(ProjectPackageStoreServices, bothLoadRoadsRunTheMediaRecovery)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const PackageMediaServices media = defaultProjectPackageStoreServices().media;
    MediaReference reference;
    reference.id = makeUuid();
    reference.relativePath = QStringLiteral("Media/Imported/moved.mp4");

    const struct {
        const char* name;
        bool older;
    } roads[] = { { "Current", false }, { "Older", true } };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        const QString package = folder.filePath(QString::fromLatin1(road.name) + QStringLiteral(".zephyrcut"));
        QDir().mkpath(package);
        test::writeFileBytes(QDir(package).filePath(QStringLiteral("Media/moved.mp4")), QByteArray(200, 'x'));
        if (road.older) {
            const QJsonObject root { { QStringLiteral("name"), QStringLiteral("Old") },
                { QStringLiteral("assets"), QJsonArray { reference.toJson() } } };
            test::writeFileBytes(QDir(package).filePath(QStringLiteral("project.json")), QJsonDocument(root).toJson());
        } else {
            VelotrineProject project;
            project.media = { reference };
            ProjectPackageStore::writeProjectAtomically(project, package);
        }
        const VelotrineProject loaded = ProjectPackageStore::loadPackage(package, media);
        const auto entry = std::find_if(loaded.media.cbegin(), loaded.media.cend(),
            [&](const MediaReference& item) { return item.id == reference.id; });
        ASSERT_NE(entry, loaded.media.cend());
        EXPECT_EQ(entry->relativePath, QStringLiteral("Media/moved.mp4"));
        EXPECT_EQ(loaded.timeline.clips.size(), 1) << "the empty timeline is rebuilt over the movie";
    }
}

} // namespace
} // namespace velotrine
