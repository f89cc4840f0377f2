#include "Core/Media/TranscriptStore.h"

#include "Core/Utilities/VelotrineError.h"
#include "Support/HostilePackage.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace velotrine {
namespace {

ProjectTranscript fixture()
{
    TranscriptCue first;
    first.start = 0.5;
    first.end = 1.75;
    first.text = QStringLiteral("Open the file menu.");
    first.wordTimings = { { 0, 0.3 }, { 0.3, 0.5 }, { 0.5, 0.9 }, { 0.9, 1.25 } };
    TranscriptCue second;
    second.start = 2;
    second.end = 3;
    second.text = QStringLiteral("Then export");
    return { { first, second }, QStringLiteral("Edited timeline"), QStringLiteral("en_US") };
}

// The keys of the written text in the order they appear, against the sorted keys of every
// object of `transcript` (word timings included) in document order.
void expectSortedKeys(const QByteArray& text, const ProjectTranscript& transcript)
{
    static const QRegularExpression keyPattern(QStringLiteral(R"re("(\w+)":)re"));
    QStringList keys;
    for (auto it = keyPattern.globalMatch(QString::fromUtf8(text)); it.hasNext();)
        keys.append(it.next().captured(1));
    QStringList expected { QStringLiteral("cues") };
    for (const TranscriptCue& cue : transcript.cues) {
        expected << QStringLiteral("end") << QStringLiteral("id") << QStringLiteral("start") << QStringLiteral("text")
                 << QStringLiteral("wordTimings");
        for (qsizetype i = 0; i < cue.wordTimings.size(); ++i)
            expected << QStringLiteral("end") << QStringLiteral("start");
    }
    expected << QStringLiteral("language") << QStringLiteral("sourceLabel");
    EXPECT_EQ(keys, expected);
}

class TranscriptStoreTest : public ::testing::Test {
protected:
    QString package() const { return m_dir.filePath(QStringLiteral("Demo.zephyrcut")); }
    QString file() const { return QDir(package()).filePath(QStringLiteral("Transcript/transcript.json")); }
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(package())); }

    QTemporaryDir m_dir;
};

TEST_F(TranscriptStoreTest, save_writesSortedPrettyJsonWithUpperCaseIds_andLoadsEqual)
{
    const ProjectTranscript transcript = fixture();
    EXPECT_EQ(TranscriptStore::save(transcript, package()), QStringLiteral("Transcript/transcript.json"));
    const QByteArray text = test::readFileBytes(file());
    expectSortedKeys(text, transcript);
    EXPECT_TRUE(text.contains("\n    ")) << "pretty-printed";

    const QJsonObject root = QJsonDocument::fromJson(text).object();
    for (const QJsonValue cue : root.value(u"cues").toArray()) {
        const QString id = cue.toObject().value(u"id").toString();
        EXPECT_EQ(id.size(), 36);
        EXPECT_EQ(id, id.toUpper());
        EXPECT_TRUE(cue.toObject().value(u"wordTimings").isArray()) << "an empty list is written, not left out";
    }
    EXPECT_EQ(TranscriptStore::load(package(), QStringLiteral("Transcript/transcript.json")), transcript);
}

TEST_F(TranscriptStoreTest, emptyTranscript_writesEmptyCuesAndReadsBackEqual)
{
    const ProjectTranscript empty { {}, QStringLiteral("Microphone"), QStringLiteral("de_DE") };
    TranscriptStore::save(empty, package());
    const QJsonValue cues = QJsonDocument::fromJson(test::readFileBytes(file())).object().value(u"cues");
    EXPECT_TRUE(cues.isArray());
    EXPECT_EQ(cues.toArray().size(), 0);
    EXPECT_EQ(TranscriptStore::load(package(), QStringLiteral("Transcript/transcript.json")), empty);
}

TEST_F(TranscriptStoreTest, secondSave_replacesTheFirst_andANonFiniteTimeWritesNothing)
{
    TranscriptStore::save(fixture(), package());
    ProjectTranscript edited = fixture();
    edited.cues.removeLast();
    EXPECT_EQ(TranscriptStore::save(edited, package()), QStringLiteral("Transcript/transcript.json"));
    EXPECT_EQ(TranscriptStore::load(package(), QStringLiteral("Transcript/transcript.json")), edited);
    const QByteArray before = test::readFileBytes(file());

    for (const double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() }) {
        ProjectTranscript broken = fixture();
        broken.cues[0].end = bad;
        ProjectTranscript brokenWord = fixture();
        brokenWord.cues[0].wordTimings[2].start = bad;
        for (const ProjectTranscript& transcript : { broken, brokenWord }) {
            try {
                TranscriptStore::save(transcript, package());
                ADD_FAILURE() << "saved a time that is not a number";
            } catch (const VelotrineError& error) {
                EXPECT_EQ(error.kind(), VelotrineError::Kind::transcriptionFailed);
                EXPECT_EQ(
                    error.errorDescription(), QStringLiteral("The transcript holds a time that is not a number."));
            }
            EXPECT_EQ(test::readFileBytes(file()), before);
        }
    }
    EXPECT_EQ(QDir(QFileInfo(file()).path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("transcript.json") });
}

TEST_F(TranscriptStoreTest, load_givesNoneForMissingBrokenOrIncompleteFiles)
{
    EXPECT_FALSE(TranscriptStore::load(package(), QString()));
    EXPECT_FALSE(TranscriptStore::load(package(), QStringLiteral("Transcript/transcript.json")));
    QDir(package()).mkpath(QStringLiteral("Transcript"));
    const QByteArray cases[] = {
        "{",
        "[]",
        R"({"cues": [{"id": "0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D", "start": 1, "end": 2, "text": "Hi"}],
            "sourceLabel": "Microphone", "language": "en_US"})",
    };
    for (const QByteArray& text : cases) {
        test::writeFileBytes(file(), text);
        EXPECT_FALSE(TranscriptStore::load(package(), QStringLiteral("Transcript/transcript.json"))) << text.data();
    }
    EXPECT_FALSE(TranscriptStore::load(package(), QStringLiteral("Transcript")));
}

TEST_F(TranscriptStoreTest, load_refusesAFileLargerThanTheLimit)
{
    const ProjectTranscript transcript = fixture(); // the ids are new on every call
    TranscriptStore::save(transcript, package());
    QFile big(file());
    ASSERT_TRUE(big.open(QIODevice::Append));
    // Blanks after the object keep the JSON valid: only the size refuses it.
    ASSERT_TRUE(big.resize(TranscriptStore::kMaximumBytes + 1));
    big.close();
    QByteArray padded = test::readFileBytes(file());
    padded.replace('\0', ' ');
    test::writeFileBytes(file(), padded);
    EXPECT_FALSE(TranscriptStore::load(package(), QStringLiteral("Transcript/transcript.json")));
    padded.chop(1);
    test::writeFileBytes(file(), padded);
    EXPECT_EQ(TranscriptStore::load(package(), QStringLiteral("Transcript/transcript.json")), transcript);
}

TEST(TranscriptStoreHostile, linkAtTheTranscriptFolder_failsTheSaveAndTouchesNothing)
{
    for (const auto target : test::HostilePackage::kTargets) {
        test::HostilePackage hostile;
        hostile.plant(QStringLiteral("Transcript"), target);
        try {
            TranscriptStore::save(fixture(), hostile.package());
            ADD_FAILURE() << "saved through a link";
        } catch (const VelotrineError& error) {
            EXPECT_EQ(
                error.errorDescription(), QStringLiteral("The transcript could not be saved inside the project."));
        }
        hostile.expectUntouched();
    }
}

TEST(TranscriptStoreHostile, linkAtTheTranscriptFile_isNotWrittenThrough)
{
    test::HostilePackage hostile;
    hostile.plant(QStringLiteral("Transcript/transcript.json"), test::HostilePackage::Target::outsideFile);
    EXPECT_THROW(TranscriptStore::save(fixture(), hostile.package()), VelotrineError);
    hostile.expectUntouched();
}

TEST(TranscriptStoreHostile, pathsFromTheProjectOutsideThePackage_loadNothing)
{
    test::HostilePackage hostile;
    const QByteArray valid = R"({"cues": [], "sourceLabel": "Microphone", "language": "en_US"})";
    test::writeFileBytes(hostile.outsideFile(), valid);
    EXPECT_FALSE(TranscriptStore::load(hostile.package(), QStringLiteral("../outside.txt")));
    EXPECT_FALSE(TranscriptStore::load(hostile.package(), hostile.outsideFile()));
    hostile.plant(QStringLiteral("Transcript/transcript.json"), test::HostilePackage::Target::outsideFile);
    EXPECT_FALSE(TranscriptStore::load(hostile.package(), QStringLiteral("Transcript/transcript.json")));
    // The same bytes inside the package do load: the refusals are about the place.
    QFile::remove(hostile.at(QStringLiteral("Transcript/transcript.json")));
    test::writeFileBytes(hostile.at(QStringLiteral("Transcript/transcript.json")), valid);
    EXPECT_TRUE(TranscriptStore::load(hostile.package(), QStringLiteral("Transcript/transcript.json")));
}

} // namespace
} // namespace velotrine
