#include "Core/Media/AssetLibraryCatalog.h"

#include "Core/Utilities/JsonReader.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Category = AssetLibraryCategory;
using Kind = MediaImportService::Kind;

AssetLibraryItem entry(QString name, QString path, QDateTime created, std::optional<double> seconds = std::nullopt)
{
    AssetLibraryItem item;
    item.id = QUuid::createUuid();
    item.displayName = std::move(name);
    item.category = Category::sfx;
    item.relativePath = std::move(path);
    if (seconds)
        item.duration = MediaTime(*seconds);
    item.byteCount = 1234;
    item.createdAt = std::move(created);
    return item;
}

TEST(AssetLibraryCatalog, roundTrip_keepsSortedKeysIsoDatesUpperIdsAndDurationOnlyWhenKnown)
{
    const QDateTime created(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
    AssetLibraryItem known = entry(QStringLiteral("Kick"), QStringLiteral("Files/SFX/kick.wav"), created, 1.25);
    known.width = 640;
    known.height = 360;
    const AssetLibraryItem unknown = entry(QStringLiteral("Pad"), QStringLiteral("Files/Music/pad.wav"), created);
    const QByteArray text = AssetLibraryCatalog::encode({ known, unknown });

    EXPECT_EQ(AssetLibraryCatalog::decode(text), (QList<AssetLibraryItem> { known, unknown }));
    const QString expected = QStringLiteral("[\n"
                                            "    {\n"
                                            "        \"byteCount\": 1234,\n"
                                            "        \"category\": \"sfx\",\n"
                                            "        \"createdAt\": \"2026-03-04T05:06:07Z\",\n"
                                            "        \"displayName\": \"Kick\",\n"
                                            "        \"duration\": {\n"
                                            "            \"seconds\": 1.25\n"
                                            "        },\n"
                                            "        \"height\": 360,\n"
                                            "        \"id\": \"%1\",\n"
                                            "        \"relativePath\": \"Files/SFX/kick.wav\",\n"
                                            "        \"width\": 640\n"
                                            "    },\n")
                                 .arg(known.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_TRUE(QString::fromUtf8(text).startsWith(expected)) << text.constData();
    const QString second = QString::fromUtf8(text).sliced(expected.size());
    EXPECT_FALSE(second.contains(QLatin1String("duration")));
    EXPECT_FALSE(second.contains(QLatin1String("width")));
}

TEST(AssetLibraryCatalog, decode_acceptsNullOptionalsAndUnknownKeys_andRejectsEveryOtherDefect)
{
    const char* valid = R"([{"id":"0b1c2d3e-0000-4000-8000-000000000001","displayName":"A","category":"music",
        "relativePath":"Files/Music/a.wav","duration":null,"width":null,"byteCount":0,
        "createdAt":"2026-01-31T09:05:00Z","somethingNew":true}])";
    const auto items = AssetLibraryCatalog::decode(QByteArray(valid));
    ASSERT_EQ(items.size(), 1);
    EXPECT_FALSE(items[0].duration);
    EXPECT_EQ(items[0].category, Category::music);

    const struct {
        const char* name;
        QByteArray from;
        QByteArray to;
    } defects[] = {
        { "unknown category", "\"music\"", "\"audio\"" },
        { "category in another case", "\"music\"", "\"Music\"" },
        { "date without zone", "09:05:00Z", "09:05:00" },
        { "missing byteCount", "\"byteCount\":0,", "" },
        { "id not a uuid", "0b1c2d3e-0000-4000-8000-000000000001", "nope" },
        { "width not integral", "\"width\":null", "\"width\":2.5" },
    };
    for (const auto& defect : defects) {
        QByteArray text(valid);
        text.replace(defect.from, defect.to);
        EXPECT_THROW(AssetLibraryCatalog::decode(text), JsonError) << defect.name;
    }
    EXPECT_THROW(AssetLibraryCatalog::decode("{\"items\": []}"), JsonError);
    EXPECT_THROW(AssetLibraryCatalog::decode("[], \"x\": 1"), JsonError);
}

TEST(AssetLibraryCatalog, sortNewestFirst_keepsTheOrderOfEqualDates)
{
    const QDateTime early(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime late = early.addSecs(60);
    QList<AssetLibraryItem> items { entry("b", "Files/b.wav", early), entry("c", "Files/c.wav", late),
        entry("d", "Files/d.wav", early), entry("e", "Files/e.wav", late) };
    AssetLibraryCatalog::sortNewestFirst(items);
    QStringList names;
    for (const auto& item : items)
        names << item.displayName;
    EXPECT_EQ(names, (QStringList { "c", "e", "b", "d" }));
}

TEST(AssetLibraryCatalog, sanitizedFileBase_cleansNamesByCodePoint)
{
    const struct {
        QString name;
        QString base;
    } cases[] = {
        { QStringLiteral(" Big Boom!! "), QStringLiteral("Big-Boom-") },
        { QStringLiteral("!!!"), QStringLiteral("--") },
        { QStringLiteral("----"), QStringLiteral("--") },
        { QStringLiteral("Café crème_2"), QStringLiteral("Café-crème_2") },
        { QStringLiteral("e\u0301t\u00e9"), QStringLiteral("e\u0301t\u00e9") }, // a combining mark stays
        { QStringLiteral("Rain 🌧 on roof"), QStringLiteral("Rain--on-roof") }, // "---" folds once
        { QStringLiteral("a/b\\c"), QStringLiteral("a-b-c") },
        { QString(60, u'x'), QString(48, u'x') },
        { QStringLiteral("𝒜") + QString(50, u'b'), QStringLiteral("𝒜") + QString(47, u'b') },
    };
    for (const auto& test : cases)
        EXPECT_EQ(AssetLibraryCatalog::sanitizedFileBase(test.name), test.base) << test.name.toStdString();
    const QRegularExpression generated(QStringLiteral("^generated-[0-9A-F]{8}$"));
    for (const QString& blank : { QString(), QStringLiteral("  \n ") })
        EXPECT_TRUE(generated.match(AssetLibraryCatalog::sanitizedFileBase(blank)).hasMatch());
}

TEST(AssetLibraryCatalog, uniqueGeneratedName_countsAfterTheBaseOnAClash)
{
    QTemporaryDir folder;
    EXPECT_EQ(AssetLibraryCatalog::uniqueGeneratedName("Big-Boom-", ".MP3.", folder.path()), "Big-Boom-.mp3");
    test::writeFileBytes(folder.filePath("Big-Boom-.mp3"), "x");
    EXPECT_EQ(AssetLibraryCatalog::uniqueGeneratedName("Big-Boom-", "mp3", folder.path()), "Big-Boom--2.mp3");
    test::writeFileBytes(folder.filePath("Big-Boom--2.mp3"), "x");
    EXPECT_EQ(AssetLibraryCatalog::uniqueGeneratedName("Big-Boom-", "mp3", folder.path()), "Big-Boom--3.mp3");
}

TEST(AssetLibraryCategories, diskPathsAndImportsGetTheirCategories)
{
    const struct {
        const char* path;
        Kind kind;
        Category category;
    } disk[] = {
        { "Files/SFX/boom.wav", Kind::audio, Category::sfx },
        { "Files/sfx/boom.wav", Kind::audio, Category::music },
        { "Files/x.SVG", Kind::image, Category::graphics },
        { "Files/x.png", Kind::image, Category::image },
        { "Files/Music/Loops/a.wav", Kind::audio, Category::music },
        { "Files/Images/logo.svg", Kind::image, Category::image },
        { "Files/clip.mov", Kind::video, Category::video },
    };
    for (const auto& test : disk)
        EXPECT_EQ(AssetLibraryCategories::forDiskPath(test.path, test.kind), test.category) << test.path;

    const struct {
        Kind kind;
        std::optional<Category> preferred;
        const char* extension;
        Category category;
    } imports[] = {
        { Kind::audio, Category::sfx, "wav", Category::sfx },
        { Kind::audio, std::nullopt, "wav", Category::music },
        { Kind::audio, Category::video, "wav", Category::music },
        { Kind::video, Category::sfx, "mov", Category::video },
        { Kind::image, Category::image, "svg", Category::image },
        { Kind::image, std::nullopt, "svg", Category::graphics },
        { Kind::image, Category::graphics, "png", Category::graphics },
    };
    for (const auto& test : imports)
        EXPECT_EQ(AssetLibraryCategories::inferred(test.kind, test.preferred, test.extension), test.category);
}

} // namespace
} // namespace velotrine
