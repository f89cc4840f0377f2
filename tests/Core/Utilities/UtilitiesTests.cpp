#include "Core/Utilities/LruCache.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/VelotrineError.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace velotrine {
namespace {

TEST(NumberText, staysLocaleFreeUnderAGermanLocale)
{
    test::ScopedLocale german("de_DE.UTF-8");
    if (!german.active())
        VELOTRINE_SKIP_WITHOUT("de_DE.UTF-8 is not installed");
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.2f", 1.5);
    ASSERT_STREQ(printed, "1,50") << "the locale did not take effect";
    EXPECT_EQ(fixedText(1.5, 2), "1.50");
    EXPECT_EQ(fixedText(-0.125, 1), "-0.1");
    EXPECT_EQ(shortestText(0.1), "0.1");
    EXPECT_EQ(shortestText(2.0), "2");
    EXPECT_EQ(fixedQText(1234.5, 3), QStringLiteral("1234.500"));
    EXPECT_EQ(integerText(-42), "-42");
}

TEST(NumberText, parseCNumberReadsOnlyWholeNumbersWhateverTheLocale)
{
    test::ScopedLocale german("de_DE.UTF-8");
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        { "1.5", 1.5 },
        { "-2e3", -2000 },
        { "+.5", 0.5 },
        { "0x10", 16 },
        { "1e999", inf },
        { "-inf", -inf },
        { "1,5", std::nullopt },
        { " 1", std::nullopt },
        { "1 ", std::nullopt },
        { "1px", std::nullopt },
        { "", std::nullopt },
        { "abc", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseCNumber(QString::fromLatin1(c.text)), c.value) << c.text;
    const auto nan = parseCNumber(QStringLiteral("nan"));
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
}

TEST(PackagePath, refusesEveryPathThatLeavesThePackage)
{
    QTemporaryDir outside;
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid() && outside.isValid());
    QDir(package.path()).mkpath(QStringLiteral("Media/Imported"));
    QFile(package.filePath(QStringLiteral("Media/screen.mov"))).open(QIODevice::WriteOnly);
    QFile::link(outside.path(), package.filePath(QStringLiteral("Media/escape")));
    QFile::link(
        package.filePath(QStringLiteral("Media/screen.mov")), package.filePath(QStringLiteral("Media/alias.mov")));

    struct Case {
        QString path;
        bool accepted;
    };
    const Case cases[] = {
        { QStringLiteral("Media/screen.mov"), true },
        { QStringLiteral("Media/alias.mov"), true },
        { QStringLiteral("Media/Imported/not-yet.mov"), true },
        { QStringLiteral("Media/New/Deeper/file.mov"), true },
        { QString(), false },
        { QStringLiteral("/etc/passwd"), false },
        { QStringLiteral("../x"), false },
        { QStringLiteral("Media/../../x"), false },
        { QStringLiteral("Media//screen.mov"), false },
        { QStringLiteral("./Media/screen.mov"), false },
        { QStringLiteral("Media/screen.mov") + QChar(0), false },
        { QStringLiteral("Media/escape/file"), false },
        { QStringLiteral("Media/escape"), false },
        // PATH_MAX bytes of UTF-8 at most: counted in bytes, not characters.
        { QStringLiteral("Media/") + QString(PATH_MAX - 6, u'a'), true },
        { QStringLiteral("Media/") + QString(PATH_MAX - 5, u'a'), false },
        { QStringLiteral("Media/") + QString(PATH_MAX / 2, QChar(0xE9)), false },
        { QStringLiteral("a/").repeated(300000) + QStringLiteral("x.mov"), false },
    };
    for (const Case& c : cases) {
        const auto resolved = resolvePackagePath(package.path(), c.path);
        EXPECT_EQ(resolved.has_value(), c.accepted) << c.path.toStdString();
        if (resolved) {
            EXPECT_TRUE(isInsideFolder(package.path(), *resolved));
        }
    }
    EXPECT_FALSE(isInsideFolder(package.path(), outside.path()));
}

TEST(LruCache, evictsLeastRecentByCountAndCost)
{
    LruCache<int, int> cache(3, 100);
    cache.insert(1, 10, 10);
    cache.insert(2, 20, 10);
    cache.insert(3, 30, 10);
    EXPECT_EQ(cache.get(1).value_or(0), 10); // 1 is now the most recent
    cache.insert(4, 40, 10);
    EXPECT_FALSE(cache.get(2).has_value());
    EXPECT_TRUE(cache.get(1).has_value());
    cache.insert(5, 50, 90); // over the cost budget with the others: evicts until it fits
    EXPECT_LE(cache.cost(), 100u);
    EXPECT_TRUE(cache.get(5).has_value());
    cache.insert(6, 60, 101); // alone too costly: not kept
    EXPECT_FALSE(cache.get(6).has_value());
}

TEST(LruCache, insertOrKeptGoesOnWithTheValueAlreadyKept)
{
    LruCache<int, int> cache(2, 100);
    EXPECT_EQ(cache.insertOrKept(1, 10, 10), 10);
    EXPECT_EQ(cache.insertOrKept(1, 11, 10), 10) << "the first value made stays";
    EXPECT_EQ(cache.get(1).value_or(0), 10);
    EXPECT_EQ(cache.cost(), 10u);

    cache.insert(2, 20, 10);
    EXPECT_EQ(cache.insertOrKept(1, 12, 10), 10); // 1 is now the most recent
    cache.insert(3, 30, 10);
    EXPECT_TRUE(cache.get(1).has_value());
    EXPECT_FALSE(cache.get(2).has_value());

    EXPECT_EQ(cache.insertOrKept(4, 40, 101), 40) << "too costly: given back, not kept";
    EXPECT_FALSE(cache.get(4).has_value());
}

TEST(LruCache, theValueInUseIsKeptBeyondTheBudget_oneAtATime)
{
    LruCache<int, int> cache(4, 100);
    cache.insert(1, 10, 60);
    EXPECT_EQ(cache.insertOrKeptInUse(2, 20, 150), 20);
    EXPECT_EQ(cache.insertOrKeptInUse(2, 21, 150), 20) << "the first value made stays";
    EXPECT_EQ(cache.get(2).value_or(0), 20);
    EXPECT_TRUE(cache.get(1).has_value()) << "what the budget holds stays beside it";
    EXPECT_EQ(cache.cost(), 210u);
    EXPECT_EQ(cache.insertOrKept(2, 22, 150), 20);

    // Another such value replaces it: one beyond the budget, never more.
    EXPECT_EQ(cache.insertOrKeptInUse(3, 30, 200), 30);
    EXPECT_FALSE(cache.contains(2));
    EXPECT_EQ(cache.peek(3).value_or(0), 30);
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.cost(), 260u);

    // One that fits is kept within the budget, and insert, remove and clear reach both.
    EXPECT_EQ(cache.insertOrKeptInUse(4, 40, 30), 40);
    EXPECT_EQ(cache.cost(), 290u);
    cache.insert(3, 31, 10);
    EXPECT_EQ(cache.get(3).value_or(0), 31);
    EXPECT_EQ(cache.cost(), 100u);
    EXPECT_EQ(cache.insertOrKeptInUse(5, 50, 500), 50);
    cache.remove(5);
    EXPECT_FALSE(cache.get(5).has_value());
    EXPECT_EQ(cache.insertOrKeptInUse(6, 60, 500), 60);
    cache.clear();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.cost(), 0u);
}

TEST(VelotrineError, messagesCarryTheirPrefixes)
{
    struct Case {
        VelotrineError error;
        QString message;
    };
    const Case cases[] = {
        { VelotrineError::recordingFailed(QStringLiteral("x")), QStringLiteral("Recording failed: x") },
        { VelotrineError::projectCorrupt(QStringLiteral("x")), QStringLiteral("Project could not be opened: x") },
        { VelotrineError::missingMedia(QStringLiteral("x")), QStringLiteral("Missing media file: x") },
        { VelotrineError::exportFailed(QString()), QStringLiteral("Export failed: ") },
        { VelotrineError::transcriptionFailed(QStringLiteral("x")), QStringLiteral("x") },
        { VelotrineError::speechFailed(QStringLiteral("x")), QStringLiteral("x") },
        { VelotrineError::unreadableMedia(QStringLiteral("x")), QStringLiteral("x") },
        { VelotrineError::commandValidation(QStringLiteral("x")), QStringLiteral("Edit could not be applied: x") },
        { VelotrineError::deviceDisconnected(QStringLiteral("Cam")),
            QStringLiteral("Cam disconnected during capture.") },
        { VelotrineError::diskFull(), QStringLiteral("Not enough disk space to continue recording or saving.") },
        { VelotrineError::cancelled(), QStringLiteral("Cancelled.") },
        { VelotrineError::permissionDenied(VelotrineError::PermissionKind::systemAudio),
            QStringLiteral("System Audio permission is required.") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.error.errorDescription(), c.message);
    EXPECT_EQ(permissionKindFromName(u"camera"), VelotrineError::PermissionKind::camera);
    EXPECT_FALSE(permissionKindFromName(u"Camera").has_value());
}

} // namespace
} // namespace velotrine
