#include "Core/Utilities/BinaryPropertyList.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <bit>

using namespace velotrine;
namespace bpl = velotrine::BinaryPropertyList;

namespace {

QByteArray sample()
{
    return bpl::write(
        { { QStringLiteral("samples"), std::vector<float> { 0.25f, 1.0f } }, { QStringLiteral("duration"), 2.5 } });
}

void setBigEndian(QByteArray& data, qsizetype at, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        data[at + i] = char((value >> (8 * (bytes - 1 - i))) & 0xFF);
}

} // namespace

TEST(BinaryPropertyList, WritesAndReadsBackListsAndRealsOfAnySize)
{
    std::vector<float> many(1536);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = std::bit_cast<float>(quint32(0x3e000000u + quint32(i) * 977u));
    const QByteArray data = bpl::write({ { QStringLiteral("samples"), many }, { QStringLiteral("duration"), 1.0 / 3.0 },
        { QStringLiteral("naïve"), 7.0 } });
    ASSERT_TRUE(data.startsWith("bplist00"));
    const auto read = bpl::read(data);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 3u);
    const auto& list = read->at(QStringLiteral("samples"));
    ASSERT_TRUE(list.isList);
    ASSERT_EQ(list.numbers.size(), many.size());
    for (size_t i = 0; i < many.size(); ++i)
        ASSERT_EQ(float(list.numbers[i]), many[i]) << i;
    EXPECT_EQ(read->at(QStringLiteral("duration")).number, 1.0 / 3.0);
    EXPECT_EQ(read->at(QStringLiteral("naïve")).number, 7.0);
}

TEST(BinaryPropertyList, ReadsTheXmlForm)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>samples</key><array><real>0.5</real><integer>1</integer></array>
  <key>name</key><string>x</string>
  <key>duration</key><real>12.25</real>
</dict></plist>)";
    const auto read = bpl::read(xml);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at(QStringLiteral("samples")).numbers, (std::vector<double> { 0.5, 1.0 }));
    EXPECT_TRUE(read->at(QStringLiteral("name")).other);
    EXPECT_EQ(read->at(QStringLiteral("duration")).number, 12.25);

    EXPECT_FALSE(bpl::read("<plist><dict><key>a</key><dict/></dict></plist>"));
    EXPECT_FALSE(bpl::read("<plist><dict><key>a</key><real>1"));
}

TEST(BinaryPropertyList, RefusesDamagedAndCraftedFiles)
{
    const QByteArray good = sample();
    const qsizetype trailer = good.size() - 32;
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
    };
    const std::vector<Case> cases = {
        { "truncated trailer", [](QByteArray& d) { d.chop(1); } },
        { "header", [](QByteArray& d) { d[7] = '1'; } },
        { "offset width 3", [&](QByteArray& d) { d[trailer + 6] = 3; } },
        { "reference width 0", [&](QByteArray& d) { d[trailer + 7] = 0; } },
        { "object count past the table", [&](QByteArray& d) { setBigEndian(d, trailer + 8, 1000, 8); } },
        { "huge object count", [&](QByteArray& d) { setBigEndian(d, trailer + 8, ~0ull / 2, 8); } },
        { "top object out of range", [&](QByteArray& d) { setBigEndian(d, trailer + 16, 99, 8); } },
        { "table past the end", [&](QByteArray& d) { setBigEndian(d, trailer + 24, quint64(d.size()), 8); } },
        { "offset into the trailer",
            [&](QByteArray& d) {
                const qsizetype table = qsizetype(quint8(d[trailer + 31]));
                d[table] = char(trailer + 4);
            } },
        { "dictionary count too large", [](QByteArray& d) { d[8] = char(0xDE); } },
        { "top is a list", [](QByteArray& d) { d[8] = char(0xA2); } },
    };
    for (const Case& c : cases) {
        QByteArray data = good;
        c.damage(data);
        EXPECT_FALSE(bpl::read(data)) << c.name;
    }

    // A list inside a list is deeper than any file of ours.
    QByteArray nested = bpl::write({ { QStringLiteral("samples"), std::vector<float> { 0.5f } } });
    // Objects: 0 dict, 1 key, 2 list, 3 real; make the list refer to itself.
    const qsizetype table = qsizetype(quint8(nested[nested.size() - 1]));
    const qsizetype listAt = qsizetype(quint8(nested[table + 2]));
    nested[listAt + 1] = 2;
    EXPECT_FALSE(bpl::read(nested));
}

TEST(BinaryPropertyList, SurvivesRandomDamage)
{
    const QByteArray good = sample();
    QRandomGenerator random(7);
    for (int round = 0; round < 3000; ++round) {
        QByteArray data = good;
        const int flips = 1 + int(random.bounded(3));
        for (int i = 0; i < flips; ++i)
            data[qsizetype(random.bounded(quint32(data.size())))] = char(random.bounded(256));
        const auto read = bpl::read(data);
        if (read) {
            EXPECT_LE(read->size(), 2u);
        }
    }
}
