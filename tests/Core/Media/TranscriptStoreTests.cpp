#include "Core/Media/TranscriptStore.h"

#include "Core/Utilities/VelotrineError.h"
#include "Support/HostilePackage.h"
#include "Support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#include <sys/stat.h>

namespace velotrine {
namespace {

// The length of the project the fixtures belong to.
constexpr double kLength = 60;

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
    EXPECT_EQ(TranscriptStore::save(transcript, package(), kLength), QStringLiteral("Transcript/transcript.json"));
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
    EXPECT_EQ(
        TranscriptStore::read(package(), QStringLiteral("Transcript/transcript.json"), kLength).transcript, transcript);
}

TEST_F(TranscriptStoreTest, emptyTranscript_writesEmptyCuesAndReadsBackEqual)
{
    const ProjectTranscript empty { {}, QStringLiteral("Microphone"), QStringLiteral("de_DE") };
    TranscriptStore::save(empty, package(), kLength);
    const QJsonValue cues = QJsonDocument::fromJson(test::readFileBytes(file())).object().value(u"cues");
    EXPECT_TRUE(cues.isArray());
    EXPECT_EQ(cues.toArray().size(), 0);
    EXPECT_EQ(
        TranscriptStore::read(package(), QStringLiteral("Transcript/transcript.json"), kLength).transcript, empty);
}

TEST_F(TranscriptStoreTest, secondSave_replacesTheFirst_andANonFiniteTimeWritesNothing)
{
    TranscriptStore::save(fixture(), package(), kLength);
    ProjectTranscript edited = fixture();
    edited.cues.removeLast();
    EXPECT_EQ(TranscriptStore::save(edited, package(), kLength), QStringLiteral("Transcript/transcript.json"));
    EXPECT_EQ(
        TranscriptStore::read(package(), QStringLiteral("Transcript/transcript.json"), kLength).transcript, edited);
    const QByteArray before = test::readFileBytes(file());

    for (const double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() }) {
        ProjectTranscript broken = fixture();
        broken.cues[0].end = bad;
        ProjectTranscript brokenWord = fixture();
        brokenWord.cues[0].wordTimings[2].start = bad;
        for (const ProjectTranscript& transcript : { broken, brokenWord }) {
            try {
                TranscriptStore::save(transcript, package(), kLength);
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
    EXPECT_FALSE(TranscriptStore::read(package(), QString(), kLength).transcript);
    EXPECT_FALSE(TranscriptStore::read(package(), QStringLiteral("Transcript/transcript.json"), kLength).transcript);
    QDir(package()).mkpath(QStringLiteral("Transcript"));
    const QByteArray cases[] = {
        "{",
        "[]",
        R"({"cues": [{"id": "0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D", "start": 1, "end": 2, "text": "Hi"}],
            "sourceLabel": "Microphone", "language": "en_US"})",
    };
    for (const QByteArray& text : cases) {
        test::writeFileBytes(file(), text);
        EXPECT_FALSE(TranscriptStore::read(package(), QStringLiteral("Transcript/transcript.json"), kLength).transcript)
            << text.data();
    }
    EXPECT_FALSE(TranscriptStore::read(package(), QStringLiteral("Transcript"), kLength).transcript);
}

TEST_F(TranscriptStoreTest, load_refusesAFileLargerThanTheLimit)
{
    const ProjectTranscript transcript = fixture(); // the ids are new on every call
    TranscriptStore::save(transcript, package(), kLength);
    QFile big(file());
    ASSERT_TRUE(big.open(QIODevice::Append));
    // Blanks after the object keep the JSON valid: only the size refuses it.
    ASSERT_TRUE(big.resize(TranscriptStore::kMaximumBytes + 1));
    big.close();
    QByteArray padded = test::readFileBytes(file());
    padded.replace('\0', ' ');
    test::writeFileBytes(file(), padded);
    EXPECT_FALSE(TranscriptStore::read(package(), QStringLiteral("Transcript/transcript.json"), kLength).transcript);
    padded.chop(1);
    test::writeFileBytes(file(), padded);
    EXPECT_EQ(
        TranscriptStore::read(package(), QStringLiteral("Transcript/transcript.json"), kLength).transcript, transcript);
}

TEST(TranscriptStoreHostile, linkAtTheTranscriptFolder_failsTheSaveAndTouchesNothing)
{
    for (const auto target : test::HostilePackage::kTargets) {
        test::HostilePackage hostile;
        hostile.plant(QStringLiteral("Transcript"), target);
        try {
            TranscriptStore::save(fixture(), hostile.package(), kLength);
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
    // A link out reads as damage: it is kept beside as the link, and a new file takes its place.
    EXPECT_EQ(
        TranscriptStore::save(fixture(), hostile.package(), kLength), QStringLiteral("Transcript/transcript.json"));
    EXPECT_FALSE(QFileInfo(hostile.at(QStringLiteral("Transcript/transcript.json"))).isSymLink());
    const QFileInfoList entries = QDir(hostile.at(QStringLiteral("Transcript")))
                                      .entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].fileName().startsWith(QStringLiteral("transcript-damaged-")));
    EXPECT_TRUE(entries[0].isSymLink());
    hostile.expectUntouched();
}

TEST(TranscriptStoreHostile, pathsFromTheProjectOutsideThePackage_loadNothing)
{
    test::HostilePackage hostile;
    const QByteArray valid = R"({"cues": [], "sourceLabel": "Microphone", "language": "en_US"})";
    test::writeFileBytes(hostile.outsideFile(), valid);
    EXPECT_FALSE(TranscriptStore::read(hostile.package(), QStringLiteral("../outside.txt"), kLength).transcript);
    EXPECT_FALSE(TranscriptStore::read(hostile.package(), hostile.outsideFile(), kLength).transcript);
    hostile.plant(QStringLiteral("Transcript/transcript.json"), test::HostilePackage::Target::outsideFile);
    EXPECT_FALSE(
        TranscriptStore::read(hostile.package(), QStringLiteral("Transcript/transcript.json"), kLength).transcript);
    // The same bytes inside the package do load: the refusals are about the place.
    QFile::remove(hostile.at(QStringLiteral("Transcript/transcript.json")));
    test::writeFileBytes(hostile.at(QStringLiteral("Transcript/transcript.json")), valid);
    EXPECT_TRUE(
        TranscriptStore::read(hostile.package(), QStringLiteral("Transcript/transcript.json"), kLength).transcript);
}

TEST_F(TranscriptStoreTest, read_saysInWordsWhyADamagedFileCannotBeRead)
{
    QDir(package()).mkpath(QStringLiteral("Transcript"));
    TranscriptStore::save(fixture(), package(), kLength);
    const QByteArray whole = test::readFileBytes(file());
    const auto cue = [](const char* start, const char* end, const char* words = "[]") {
        return QStringLiteral(R"({"cues": [{"id": "0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D", "start": %1, "end": %2,
            "text": "Hi", "wordTimings": %3}], "sourceLabel": "Microphone", "language": "en_US"})")
            .arg(QLatin1String(start), QLatin1String(end), QLatin1String(words))
            .toUtf8();
    };
    const struct {
        QByteArray text;
        QString damage;
    } cases[] = {
        { "{", "it is not valid JSON (it may be cut short)" },
        { whole.left(whole.size() / 2), "it is not valid JSON (it may be cut short)" },
        { cue("NaN", "2"), "it is not valid JSON (it may be cut short)" },
        { "[]", "it is not a transcript" },
        { cue("\"1\"", "2"), QStringLiteral("\u201ccues[0].start\u201d has the wrong type") },
        { cue("null", "2"), QStringLiteral("\u201ccues[0].start\u201d is null") },
        { R"({"cues": [], "language": "en_US"})", QStringLiteral("it lacks \u201csourceLabel\u201d") },
        { cue("1e300", "2"), QStringLiteral("a line\u2019s start (1e+300 s) lies outside the project (0 to 60 s)") },
        { cue("-1", "2"), QStringLiteral("a line\u2019s start (-1 s) lies outside the project (0 to 60 s)") },
        { cue("61", "62"), QStringLiteral("a line\u2019s start (61 s) lies outside the project (0 to 60 s)") },
        { cue("1", "1e300"), QStringLiteral("a line\u2019s end (1e+300 s) lies outside the project (0 to 60 s)") },
        { cue("1", "2", R"([{"start": 0, "end": 1e9}])"),
            QStringLiteral("a word\u2019s end (1e+09 s) lies outside the project (0 to 60 s)") },
    };
    for (const auto& test : cases) {
        test::writeFileBytes(file(), test.text);
        const TranscriptStore::Reading reading
            = TranscriptStore::read(package(), QStringLiteral("Transcript/transcript.json"), kLength);
        EXPECT_FALSE(reading.transcript) << test.text.left(60).data();
        EXPECT_EQ(reading.damage, test.damage) << test.text.left(60).data();
    }
    // A line may end past the project's end (a trimmed tail), though never later than its length after its start.
    test::writeFileBytes(file(), cue("59", "61.5"));
    EXPECT_TRUE(TranscriptStore::read(package(), QStringLiteral("Transcript/transcript.json"), kLength).transcript);

    QFile::remove(file());
    const auto damageAt = [&] {
        return TranscriptStore::read(package(), QStringLiteral("Transcript/transcript.json"), kLength).damage;
    };
    EXPECT_EQ(damageAt(), QStringLiteral("it is missing"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file()).constData(), 0600), 0);
    EXPECT_EQ(damageAt(), QStringLiteral("it is not a regular file")) << "read without waiting for a writer";
    QFile::remove(file());
    QDir().mkpath(file());
    EXPECT_EQ(damageAt(), QStringLiteral("it is a folder"));
    EXPECT_EQ(TranscriptStore::read(package(), QStringLiteral("../elsewhere.json"), kLength).damage,
        QStringLiteral("its path leads outside the project"));
    const TranscriptStore::Reading none = TranscriptStore::read(package(), QString(), kLength);
    EXPECT_FALSE(none.transcript);
    EXPECT_TRUE(none.damage.isEmpty()) << "no transcript recorded is no damage";
}

TEST_F(TranscriptStoreTest, read_givesRepeatedCueIdsNewOnes)
{
    ProjectTranscript transcript = fixture();
    TranscriptCue third = transcript.cues[0];
    third.text = QStringLiteral("Then close it.");
    transcript.cues.append(third);
    transcript.cues[1].id = QUuid();
    TranscriptStore::save(transcript, package(), kLength);
    TranscriptStore::Reading reading
        = TranscriptStore::read(package(), QStringLiteral("Transcript/transcript.json"), kLength);
    ASSERT_TRUE(reading.transcript);
    EXPECT_TRUE(reading.repairedIDs);
    const QList<TranscriptCue>& cues = reading.transcript->cues;
    ASSERT_EQ(cues.size(), 3);
    EXPECT_EQ(cues[0].id, transcript.cues[0].id) << "the first keeps its id";
    EXPECT_FALSE(cues[1].id.isNull());
    EXPECT_NE(cues[2].id, cues[0].id);
    EXPECT_NE(cues[2].id, cues[1].id);
    for (qsizetype index = 0; index < 3; ++index)
        EXPECT_EQ(cues[index].text, transcript.cues[index].text);

    TranscriptStore::save(*reading.transcript, package(), kLength);
    reading = TranscriptStore::read(package(), QStringLiteral("Transcript/transcript.json"), kLength);
    EXPECT_FALSE(reading.repairedIDs) << "the repair is saved with the next write";
}

TEST_F(TranscriptStoreTest, save_keepsADamagedFileBesideUnderADatedName_andReplacesAGoodOne)
{
    QDir(package()).mkpath(QStringLiteral("Transcript"));
    const QDir folder(QFileInfo(file()).path());
    test::writeFileBytes(file(), "{\"cues\": [");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    TranscriptStore::save(fixture(), package(), kLength);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    QStringList entries = folder.entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(entries.size(), 2) << entries.join(u' ').toStdString();
    EXPECT_EQ(entries[1], QStringLiteral("transcript.json"));
    const QRegularExpressionMatch dated
        = QRegularExpression(QStringLiteral("^transcript-damaged-(\\d{8}-\\d{6})\\.json$")).match(entries[0]);
    ASSERT_TRUE(dated.hasMatch()) << entries[0].toStdString();
    const QDateTime stamp = QDateTime::fromString(dated.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
    EXPECT_TRUE(stamp >= before && stamp <= after) << entries[0].toStdString();
    EXPECT_EQ(test::readFileBytes(folder.filePath(entries[0])), "{\"cues\": [");
    EXPECT_TRUE(TranscriptStore::read(package(), QStringLiteral("Transcript/transcript.json"), kLength).transcript);

    // A readable transcript is simply replaced; a second damaged one gets a name of its own.
    TranscriptStore::save(fixture(), package(), kLength);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 2);
    test::writeFileBytes(file(), "garbage");
    TranscriptStore::save(fixture(), package(), kLength);
    entries = folder.entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(entries.size(), 3) << entries.join(u' ').toStdString();

    // A folder in the transcript's place goes aside the same way, with what it holds.
    ASSERT_TRUE(QFile::remove(file()));
    ASSERT_TRUE(QDir().mkpath(file() + QStringLiteral("/notes")));
    EXPECT_EQ(TranscriptStore::read(package(), QStringLiteral("Transcript/transcript.json"), kLength).setAside,
        TranscriptStore::SetAside::folder);
    EXPECT_EQ(TranscriptStore::save(fixture(), package(), kLength), QStringLiteral("Transcript/transcript.json"));
    EXPECT_TRUE(TranscriptStore::read(package(), QStringLiteral("Transcript/transcript.json"), kLength).transcript);
    const QStringList folders = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    EXPECT_TRUE(folders[0].startsWith(QStringLiteral("transcript-damaged-"))) << folders[0].toStdString();
    EXPECT_TRUE(QFileInfo(folder.filePath(folders[0] + QStringLiteral("/notes"))).isDir());
}

} // namespace
} // namespace velotrine
