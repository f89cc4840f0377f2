#include "Core/Utilities/Bookmark.h"
#include "Core/Utilities/UserDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(UserDefaults, valuesKeepTheirTypesThroughTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prefs.json"));
    {
        UserDefaults defaults(path);
        defaults.setValue(QStringLiteral("velotrine.editor.magnet"), false);
        defaults.setValue(QStringLiteral("velotrine.editor.proxyMaxEdge"), 640);
        defaults.setValue(QStringLiteral("velotrine.editor.defaultCursorScale"), 1.25);
        defaults.setValue(QStringLiteral("velotrine.appearance"), QStringLiteral("light"));
        defaults.setValue(QStringLiteral("velotrine.export.presets"), QByteArray("[{\"a\":1}]\0x", 12));
        defaults.setValue(QStringLiteral("velotrine.editor.hiddenTimelineToolbar"),
            QStringList { QStringLiteral("addZoom"), QStringLiteral("voiceover") });
    }
    // The file is plain JSON with the keys exactly as given.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_TRUE(root.value(QStringLiteral("velotrine.editor.magnet")).isBool());
    EXPECT_TRUE(root.value(QStringLiteral("velotrine.editor.hiddenTimelineToolbar")).isArray());

    UserDefaults reread(path);
    EXPECT_EQ(reread.value(QStringLiteral("velotrine.editor.magnet")).metaType().id(), QMetaType::Bool);
    EXPECT_FALSE(reread.boolValue(QStringLiteral("velotrine.editor.magnet")));
    EXPECT_TRUE(reread.contains(QStringLiteral("velotrine.editor.magnet")));
    EXPECT_EQ(reread.integerValue(QStringLiteral("velotrine.editor.proxyMaxEdge")), 640);
    EXPECT_EQ(reread.doubleValue(QStringLiteral("velotrine.editor.defaultCursorScale")), 1.25);
    EXPECT_EQ(reread.stringValue(QStringLiteral("velotrine.appearance")), QStringLiteral("light"));
    EXPECT_EQ(reread.dataValue(QStringLiteral("velotrine.export.presets")), QByteArray("[{\"a\":1}]\0x", 12));
    EXPECT_EQ(reread.stringArrayValue(QStringLiteral("velotrine.editor.hiddenTimelineToolbar")),
        (QStringList { QStringLiteral("addZoom"), QStringLiteral("voiceover") }));
    // A string is not data, and data is not a string.
    EXPECT_FALSE(reread.dataValue(QStringLiteral("velotrine.appearance")).has_value());
    EXPECT_FALSE(reread.stringValue(QStringLiteral("velotrine.export.presets")).has_value());

    reread.remove(QStringLiteral("velotrine.appearance"));
    EXPECT_FALSE(UserDefaults(path).contains(QStringLiteral("velotrine.appearance")));
}

TEST(UserDefaults, readingRules_followTheStoredType)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("prefs.json")));
    struct Case {
        QVariant stored;
        bool asBool;
        long long asInteger;
    };
    const Case cases[] = {
        { true, true, 0 },
        { 0, false, 0 },
        { 2.9, true, 2 },
        { -2.9, true, -2 },
        { 1e300, true, std::numeric_limits<long long>::max() },
        { QStringLiteral("YES"), true, 0 },
        { QStringLiteral("  +007"), true, 0 },
        { QStringLiteral("true"), true, 0 },
        { QStringLiteral("no"), false, 0 },
        { QStringLiteral("0"), false, 0 },
        { QStringLiteral("640"), true, 0 }, // text is not a number
        { QVariantList { 1, 2 }, false, 0 },
    };
    for (const Case& c : cases) {
        defaults.setValue(QStringLiteral("k"), c.stored);
        EXPECT_EQ(defaults.boolValue(QStringLiteral("k")), c.asBool) << c.stored.toString().toStdString();
        EXPECT_EQ(defaults.integerValue(QStringLiteral("k")), c.asInteger) << c.stored.toString().toStdString();
    }
    EXPECT_FALSE(defaults.boolValue(QStringLiteral("absent")));
    defaults.setValue(QStringLiteral("mixed"), QVariantList { QStringLiteral("camera"), 3 });
    EXPECT_FALSE(defaults.stringArrayValue(QStringLiteral("mixed")).has_value());
    defaults.setValue(QStringLiteral("empty"), QVariantList {});
    EXPECT_EQ(defaults.stringArrayValue(QStringLiteral("empty")), QStringList {});
}

TEST(Bookmark, isTheAbsolutePath_andIsStaleWhenTheFileIsGone)
{
    QTemporaryDir dir;
    const auto bookmark = makeBookmark(dir.path() + QStringLiteral("/./x/../"));
    ASSERT_TRUE(bookmark);
    EXPECT_EQ(*bookmark, dir.path().toUtf8());
    const auto live = resolveBookmark(*bookmark);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->path, dir.path());
    EXPECT_FALSE(live->isStale);
    const auto gone = resolveBookmark(dir.filePath(QStringLiteral("gone")).toUtf8());
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->isStale);

    EXPECT_FALSE(makeBookmark(QStringLiteral("relative/path")));
    for (const QByteArray& bad :
        { QByteArray(), QByteArray("relative"), QByteArray("/a\0b", 4), QByteArray("/\xff\xfe") })
        EXPECT_FALSE(resolveBookmark(bad)) << bad.toHex().toStdString();
}

} // namespace
} // namespace velotrine
