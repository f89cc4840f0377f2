#include "Core/Utilities/JsonSettingsFormat.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

namespace velotrine {
namespace {

// The file as the settings tree gave it: each value as a Qt tree, the whole object
// pretty-printed.
QJsonValue treeOf(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::ULongLong: {
        const qulonglong wide = value.toULongLong();
        return wide > qulonglong(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                     : qint64(wide);
    }
    case QMetaType::QByteArray:
        return QJsonObject { { QStringLiteral("@bytes"), QString::fromLatin1(value.toByteArray().toBase64()) } };
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& element : value.toList())
            array.append(treeOf(element));
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), treeOf(it.value()));
        return object;
    }
    default:
        return QJsonValue::fromVariant(value);
    }
}

QByteArray written(const QSettings::SettingsMap& map)
{
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writeJsonSettings(buffer, map));
    return text;
}

std::optional<QSettings::SettingsMap> read(QByteArray text)
{
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    QSettings::SettingsMap map;
    if (!readJsonSettings(buffer, map))
        return std::nullopt;
    return map;
}

QSettings::SettingsMap everyKind()
{
    QSettings::SettingsMap map;
    map.insert(QStringLiteral("flag"), true);
    map.insert(QStringLiteral("count"), 42);
    map.insert(QStringLiteral("wide"), qulonglong(std::numeric_limits<qulonglong>::max()));
    map.insert(QStringLiteral("scale"), 1.25);
    map.insert(QStringLiteral("whole"), 3.0);
    map.insert(QStringLiteral("name"), QStringLiteral("Vidéo \"one\"\n"));
    map.insert(QStringLiteral("bytes"), QByteArray("\x00\xff bookmark", 11));
    map.insert(QStringLiteral("names"), QStringList { QStringLiteral("a"), QStringLiteral("⌘") });
    map.insert(QStringLiteral("mixed"), QVariantList { 1, 2.5, QStringLiteral("x"), QVariantList {} });
    map.insert(QStringLiteral("group"),
        QVariantMap { { QStringLiteral("z"), false }, { QStringLiteral("a"), QVariantMap {} },
            { QStringLiteral("b"), QByteArray("x") } });
    return map;
}

TEST(JsonSettingsFormat, writesTheTextTheSettingsTreeGave)
{
    const QSettings::SettingsMap map = everyKind();
    QJsonObject root;
    for (auto it = map.begin(); it != map.end(); ++it)
        root.insert(it.key(), treeOf(it.value()));
    EXPECT_EQ(written(map), QJsonDocument(root).toJson(QJsonDocument::Indented));
}

TEST(JsonSettingsFormat, valuesReadBackWithTheirTypes)
{
    const auto reread = read(written(everyKind()));
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->value("flag").typeId(), QMetaType::Bool);
    EXPECT_EQ(reread->value("count"), QVariant(qlonglong(42)));
    EXPECT_EQ(reread->value("wide"), QVariant(qlonglong(std::numeric_limits<qint64>::max())));
    EXPECT_EQ(reread->value("scale"), QVariant(1.25));
    EXPECT_EQ(reread->value("whole").typeId(), QMetaType::LongLong);
    EXPECT_EQ(reread->value("name").toString(), QStringLiteral("Vidéo \"one\"\n"));
    EXPECT_EQ(reread->value("bytes").toByteArray(), QByteArray("\x00\xff bookmark", 11));
    EXPECT_EQ(reread->value("names").toList().size(), 2);
    EXPECT_EQ(reread->value("group").toMap().value("b").toByteArray(), QByteArray("x"));
    EXPECT_EQ(written(*reread), written(everyKind()));
}

TEST(JsonSettingsFormat, wholeNumbersPastSixtyFourBitsWriteTextThatReadsBack)
{
    for (const char* number : { "29223372372072854775.807", "18446744073709551616", "-9223372036854775809", "1e300",
             "-1.5e19", "9223372023854775.807" }) {
        SCOPED_TRACE(number);
        const auto map = read(QByteArray("{\"n\": ") + number + "}");
        ASSERT_TRUE(map);
        const QByteArray text = written(*map);
        const auto reread = read(text);
        ASSERT_TRUE(reread) << text.toStdString();
        EXPECT_EQ(reread->value("n").toDouble(), map->value("n").toDouble()) << text.toStdString();
        EXPECT_EQ(written(*reread), text);
    }

    // Digits in strings, fractions and exponents stay as they are; 64-bit integers stay integers.
    const auto mixed = read("{\"s\": \"123456789012345678901234\", \"f\": 1.123456789012345678901234, "
                            "\"e\": 1e-123456789012345678901234, \"i\": 18446744073709551615, "
                            "\"m\": -9223372036854775808, \"w\": [123456789012345678901234]}");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->value("s").toString(), QStringLiteral("123456789012345678901234"));
    EXPECT_DOUBLE_EQ(mixed->value("f").toDouble(), 1.1234567890123457);
    EXPECT_EQ(mixed->value("e").toDouble(), 0.0);
    EXPECT_EQ(mixed->value("i").toDouble(), 18446744073709551615.0);
    EXPECT_EQ(mixed->value("m"), QVariant(qlonglong(std::numeric_limits<qint64>::min())));
    EXPECT_EQ(mixed->value("w").toList().value(0).toDouble(), 123456789012345678901234.0);
}

TEST(JsonSettingsFormat, bytesGivenTwiceKeepTheLastAndWriteBackTheSame)
{
    const auto map = read("{\"b\": {\"@bytes\": \"AAH/IGJ5dGVz\", \"@bytes\": \"eA==\"},"
                          " \"m\": {\"@bytes\": \"eA==\", \"other\": 1}}");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->value("b"), QVariant(QByteArray("x")));
    EXPECT_EQ(map->value("m").typeId(), QMetaType::QVariantMap);
    const QByteArray text = written(*map);
    const auto reread = read(text);
    ASSERT_TRUE(reread);
    EXPECT_EQ(written(*reread), text);
}

TEST(JsonSettingsFormat, emptyTextIsNoSettingsAndOtherTextMustBeAnObject)
{
    const struct {
        const char* text;
        bool reads;
        int keys;
    } cases[] = {
        { "", true, 0 },
        { " \n", true, 0 },
        { "{}", true, 0 },
        { "{\"a\": 1, \"n\": null, \"a\": 2, \"m\": 3, \"m\": null}", true, 1 },
        { "[1]", false, 0 },
        { "{\"a\": ", false, 0 },
        { "42", false, 0 },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        const auto map = read(QByteArray(row.text));
        ASSERT_EQ(map.has_value(), row.reads);
        if (map) {
            EXPECT_EQ(map->size(), row.keys);
            if (row.keys) {
                EXPECT_EQ(map->value("a"), QVariant(qlonglong(2))); // the last of a twice given key
            }
        }
    }
}

} // namespace
} // namespace velotrine
