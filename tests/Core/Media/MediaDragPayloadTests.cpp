#include "Core/Media/MediaDragPayload.h"

#include "Core/Utilities/Uuid.h"
#include "Support/TestSupport.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace MediaImportService;

TEST(MediaDragPayload, writesEachIdOnceInUpperCase)
{
    const QUuid a = makeUuid();
    const QUuid b = makeUuid();
    EXPECT_EQ(mediaDragPayload({}), QStringLiteral("velotrine-media:"));
    const QString payload = mediaDragPayload({ a, b, a });
    EXPECT_EQ(payload, QStringLiteral("velotrine-media:") + uuidString(a) + u',' + uuidString(b));
    EXPECT_EQ(
        payload, payload.toUpper().replace(QStringLiteral("VELOTRINE-MEDIA:"), QStringLiteral("velotrine-media:")));
    EXPECT_EQ(mediaIDs(payload), (QList<QUuid> { a, b }));
}

TEST(MediaDragPayload, readsLenientlyButOnlyBehindTheExactPrefix)
{
    const QUuid a = makeUuid();
    const QUuid b = makeUuid();
    const QString lowerA = uuidString(a).toLower();
    const QString upperB = uuidString(b);
    const std::pair<QString, QList<QUuid>> cases[] = {
        { QStringLiteral("velotrine-media:") + lowerA, { a } },
        { QStringLiteral("velotrine-media: \t") + lowerA + QStringLiteral("\t ,,") + upperB + QStringLiteral(","),
            { a, b } },
        { QStringLiteral("velotrine-media:") + lowerA + QStringLiteral("\n,") + upperB, { b } },
        { QStringLiteral("velotrine-media:") + upperB + QStringLiteral(",nonsense,") + upperB, { b, b } },
        { QStringLiteral("VELOTRINE-MEDIA:") + upperB, {} },
        { QStringLiteral(" velotrine-media:") + upperB, {} },
        { upperB, {} },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(mediaIDs(text), expected) << text.toStdString();
}

TEST(MediaDragPayload, dropsGiveLocalFilesThatExistAndEachIdOnce)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    test::writeFileBytes(folder.filePath(QStringLiteral("b.mov")), "x");
    test::writeFileBytes(folder.filePath(QStringLiteral("a.mov")), "x");
    QMimeData files;
    files.setUrls({ QUrl(QStringLiteral("http://example.invalid/a.mov")),
        QUrl::fromLocalFile(folder.filePath(QStringLiteral("b.mov"))), QUrl(QStringLiteral("smb://server/share/c.mov")),
        QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.mov"))),
        QUrl::fromLocalFile(folder.filePath(QStringLiteral("a.mov"))) });
    EXPECT_EQ(loadFileURLs(files),
        (QStringList { folder.filePath(QStringLiteral("b.mov")), folder.filePath(QStringLiteral("a.mov")) }));
    EXPECT_TRUE(loadMediaIDs(files).isEmpty());

    const QUuid a = makeUuid();
    const QUuid b = makeUuid();
    QMimeData items;
    items.setText(QStringLiteral("velotrine-media:") + uuidString(a) + u',' + uuidString(b) + u',' + uuidString(a));
    EXPECT_EQ(loadMediaIDs(items), (QList<QUuid> { a, b }));
    EXPECT_TRUE(loadFileURLs(items).isEmpty());
}

} // namespace
} // namespace velotrine
