#include "Core/Utilities/JsonTextWriter.h"
#include "Core/Utilities/JsonWriter.h"
#include "Core/Utilities/ParallelParts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace velotrine {
namespace {

QByteArray qtText(const QJsonArray& array) { return QJsonDocument(array).toJson(QJsonDocument::Indented); }
QByteArray qtText(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Indented); }

// Names the first byte where two texts part.
void expectSameText(const QByteArray& own, const QByteArray& qt)
{
    if (own == qt)
        return;
    qsizetype at = 0;
    while (at < own.size() && at < qt.size() && own[at] == qt[at])
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 40);
    ADD_FAILURE() << "texts part at byte " << at << ": own \"" << own.mid(from, 80).toStdString() << "\" Qt \""
                  << qt.mid(from, 80).toStdString() << "\"";
}

QByteArray ownText(const QJsonArray& array)
{
    JsonTextWriter text;
    text.value(array);
    return text.takeDocument();
}

// Writes each double as this writer does and as Qt does, and names the first that differs.
void expectNumbersAsQt(const std::vector<double>& values)
{
    JsonTextWriter text;
    text.beginArray();
    QJsonArray array;
    for (double value : values) {
        text.value(value);
        array.append(value);
    }
    text.endArray();
    const QByteArray own = text.takeDocument();
    const QByteArray qt = qtText(array);
    if (own == qt)
        return;
    const QList<QByteArray> ownLines = own.split('\n');
    const QList<QByteArray> qtLines = qt.split('\n');
    for (qsizetype i = 0; i < std::min(ownLines.size(), qtLines.size()); ++i)
        if (ownLines[i] != qtLines[i]) {
            ADD_FAILURE() << "own " << ownLines[i].toStdString() << " Qt " << qtLines[i].toStdString();
            return;
        }
    ADD_FAILURE() << "texts differ in length";
}

TEST(JsonTextWriter, writesEveryNumberAsQtWrites)
{
    std::vector<double> values = { 0.0, -0.0, 1, -1, 10, 1e4, 1e5, 12e6, 125e5, 1e15, 1e16, 1e17, 1e21, 1e22, 0.1,
        0.001, 0.0001, 1.5e-5, 0.000123, 1e-7, 123.456, 1.0 / 3.0, 0.1 + 0.2, 5e-324, 2.2250738585072014e-308,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 9007199254740993.0, 4503599627370496.5,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), 1920, 1080, 59.94, 29.97, 0.52, 1e100, 1e-100 };
    for (int exponent = -30; exponent <= 30; ++exponent)
        for (double mantissa : { 1.0, 1.5, 1.25, 9.999, 7.0, 123.0, 12345678.0 })
            values.push_back(mantissa * std::pow(10.0, exponent));
    std::mt19937_64 random(20260317);
    for (int i = 0; i < 100000; ++i) {
        values.push_back(std::bit_cast<double>(random())); // any bit pattern
        values.push_back(double(std::int64_t(random() % 2000001) - 1000000) / 1000.0); // editor values
        values.push_back(double(random() % 100000) / 60.0); // times of recorded events
        values.push_back(double(std::int64_t(random() >> 1)) * (i % 2 ? 1 : -1)); // large integers
    }
    expectNumbersAsQt(values);
}

TEST(JsonTextWriter, escapesTextAsQtDoes)
{
    // Controls, quotes, slashes, the last ASCII, line separators, non-characters, pairs and
    // lone halves of surrogates.
    const char16_t pool[] = { u'a', u'Z', u' ', u'"', u'\\', u'/', 0x00, 0x01, 0x08, 0x09, 0x0a, 0x0c, 0x0d, 0x1f, 0x7f,
        0x80, 0xe9, 0x7ff, 0x800, 0x2028, 0x2318, 0xfffd, 0xfffe, 0xffff, 0xd83d, 0xde00, 0xdbff, 0xdc00 };
    std::mt19937 random(7);
    QJsonArray array;
    for (int i = 0; i < 3000; ++i) {
        QString text;
        const int length = int(random() % 12);
        for (int k = 0; k < length; ++k)
            text += QChar(pool[random() % std::size(pool)]);
        array.append(text);
    }
    array.append(QString::fromUtf16(u"\U0001F600 ⌘S — “quoted”"));
    EXPECT_EQ(ownText(array), qtText(array));
}

TEST(JsonTextWriter, nestsEmptyAndFullContainersAsQtIndents)
{
    QJsonObject inner { { "list", QJsonArray { 1, 2.5, QJsonArray(), QJsonObject() } }, { "empty", QJsonObject() } };
    QJsonObject root { { "b", inner }, { "a", QJsonArray { inner, true, false, QJsonValue() } },
        { "n", qint64(1) << 60 }, { "s", "text" } };
    JsonTextWriter text;
    text.value(root);
    EXPECT_EQ(text.takeDocument(), qtText(root));
    EXPECT_EQ(ownText(QJsonArray()), qtText(QJsonArray()));
    JsonTextWriter empty;
    empty.value(QJsonObject());
    EXPECT_EQ(empty.takeDocument(), qtText(QJsonObject()));
}

// Keys written in any order come out in Qt's order (UTF-16 order, so a character past
// U+FFFF sorts before U+FFFF), and a key written twice keeps its last value, as a tree does.
TEST(JsonTextWriter, sortsKeysAndKeepsTheLastOfATwiceWrittenKey)
{
    const QString keys[] = { QStringLiteral("zeta"), QStringLiteral("alpha"), QStringLiteral("Beta"),
        QStringLiteral("_x"), QString::fromUtf16(u"\uffff"), QString::fromUtf16(u"\U0001F600"),
        QStringLiteral("quote\"d"), QStringLiteral("tab\t"), QStringLiteral("alpha"), QStringLiteral("é"),
        QStringLiteral("a\\b"), QStringLiteral("mid") };
    QJsonObject tree;
    JsonTextWriter text;
    text.beginObject();
    int n = 0;
    for (const QString& key : keys) {
        QJsonObject nested { { "n", n }, { key, key } };
        tree.insert(key, nested);
        text.key(key);
        text.beginObject();
        text.key(key);
        text.value(QStringView(key));
        text.key("n");
        text.value(std::int64_t(n));
        text.endObject();
        ++n;
    }
    text.endObject();
    expectSameText(text.takeDocument(), qtText(tree));
}

struct WrittenSample {
    double x = 0;
    std::optional<QString> label;
    QList<QUuid> ids;
    void writeJson(JsonWriter& writer) const
    {
        writer.set("x", x);
        writer.setOptional("label", label);
        writer.set("ids", ids);
        writer.set("count", qsizetype(ids.size()));
        writer.set("flag", x > 1);
    }
};

// The same members written as text and into a tree give the text Qt writes for the tree.
TEST(JsonTextWriter, aRecordWritesTheSameAsTextAndAsATree)
{
    const QList<WrittenSample> samples = { { 0.5, std::nullopt, {} },
        { 2, QStringLiteral("Ünïcode \"label\""),
            { QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}")), QUuid() } } };
    for (const WrittenSample& sample : samples) {
        const QJsonObject tree = jsonObjectOf(sample);
        EXPECT_EQ(jsonDocumentText(sample), qtText(tree));
    }
    EXPECT_EQ(jsonObjectOf(samples[1]).value("ids").toArray().at(0).toString(),
        QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
}

// Keys written out of order, so that the objects of every part are put in order.
struct Unsorted {
    qsizetype n = 0;
    void writeJson(JsonWriter& writer) const
    {
        writer.set("z", n);
        writer.set("a", double(n) / 3);
        writer.setOptional("label", n % 7 == 0 ? std::optional<QString>(QStringLiteral("é%1").arg(n)) : std::nullopt);
    }
};

struct LongList {
    QList<Unsorted> items;
    void writeJson(JsonWriter& writer) const { writer.set("items", items); }
};

struct Holder {
    LongList inner;
    QList<Unsorted> shortList;
    void writeJson(JsonWriter& writer) const
    {
        writer.set("inner", inner);
        writer.set("short", shortList);
    }
};

// Lists long enough to be written in parts at once give the text of their tree, at any depth,
// with as many reordered objects as written one after another.
TEST(JsonTextWriter, aLongListWrittenInPartsIsTheTextOfItsTree)
{
    for (const qsizetype count : { kParallelListMinimum - 1, kParallelListMinimum, 3 * kParallelListMinimum + 5 }) {
        Holder holder;
        for (qsizetype i = 0; i < count; ++i)
            holder.inner.items.append(Unsorted { i });
        holder.shortList = { Unsorted { 1 }, Unsorted { 2 } };
        JsonTextWriter text;
        JsonWriter::write(text, holder);
        EXPECT_EQ(text.reorderedObjects(), count + 2);
        expectSameText(text.takeDocument(), qtText(jsonObjectOf(holder)));
    }
}

// The compact form is Qt's compact text of the same tree, keys sorted (also when they came
// unsorted, in nested objects and next to a value spliced in), with no whitespace at all.
TEST(JsonTextWriter, theCompactFormIsQtsCompactTextWithSortedKeys)
{
    JsonTextWriter inner(JsonTextWriter::Form::compact);
    inner.beginArray();
    inner.value(1.5);
    inner.value(QStringView(u"a b"));
    inner.endArray();
    const QByteArray spliced = inner.takeDocument();
    EXPECT_EQ(spliced, QByteArray(R"([1.5,"a b"])"));

    JsonTextWriter text(JsonTextWriter::Form::compact);
    text.beginObject();
    text.key("z");
    text.value(std::int64_t(1));
    text.key("b");
    text.rawValue(std::string_view(spliced.constData(), std::size_t(spliced.size())));
    text.key("m");
    text.beginObject();
    text.key("y");
    text.value(true);
    text.key("x");
    text.beginArray();
    text.endArray();
    text.endObject();
    text.key("a");
    text.beginObject();
    text.endObject();
    text.endObject();
    const QByteArray own = text.takeDocument();
    const QJsonObject tree { { "z", 1 }, { "b", QJsonArray { 1.5, "a b" } },
        { "m", QJsonObject { { "y", true }, { "x", QJsonArray {} } } }, { "a", QJsonObject {} } };
    expectSameText(own, QJsonDocument(tree).toJson(QJsonDocument::Compact));
    EXPECT_EQ(own, QByteArray(R"({"a":{},"b":[1.5,"a b"],"m":{"x":[],"y":true},"z":1})"));
    EXPECT_FALSE(text.hadNonFiniteNumber());
}

TEST(JsonTextWriter, aNumberThatIsNotFiniteIsRecorded)
{
    for (const double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() }) {
        JsonTextWriter text(JsonTextWriter::Form::compact);
        text.beginArray();
        text.value(2.0);
        EXPECT_FALSE(text.hadNonFiniteNumber());
        text.value(bad);
        text.endArray();
        EXPECT_TRUE(text.hadNonFiniteNumber());
        EXPECT_EQ(text.takeDocument(), QByteArray("[2,null]"));
    }
}

} // namespace
} // namespace velotrine
