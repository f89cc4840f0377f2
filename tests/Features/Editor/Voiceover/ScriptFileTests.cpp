#include "Features/Editor/Voiceover/ScriptFile.h"

#include "Core/Utilities/VelotrineError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace velotrine {
namespace {

QByteArray utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

// An RTF document nested `depth` groups deep around one word.
QByteArray deepRtf(int depth) { return "{\\rtf1 " + QByteArray(depth, '{') + "deep" + QByteArray(depth, '}') + "}"; }

struct LoadCase {
    const char* name;
    QString fileName;
    QByteArray bytes;
    std::optional<QString> text; // none: fails
    QString error;
};

TEST(ScriptFile, loadScript_readsEachKindOfFile_andRefusesWhatIsNoScript)
{
    const QString corrupt = QStringLiteral(
        "The file \u201Cbad.txt\u201D couldn\u2019t be opened because it isn\u2019t in the correct format.");
    const QList<LoadCase> cases = {
        { "UTF-8 with a BOM", QStringLiteral("bom.txt"), QByteArray("\xEF\xBB\xBFHello w\xC3\xB6rld\n"),
            QStringLiteral("Hello w\u00F6rld"), {} },
        { "UTF-16 little-endian", QStringLiteral("le.txt"), utf16(QStringLiteral("Caf\u00E9 \u2603 ok"), false),
            QStringLiteral("Caf\u00E9 \u2603 ok"), {} },
        { "UTF-16 big-endian", QStringLiteral("be.txt"), utf16(QStringLiteral("Caf\u00E9 \u2603 ok"), true),
            QStringLiteral("Caf\u00E9 \u2603 ok"), {} },
        { "RTF in capitals, \\'e9 and \\u233?", QStringLiteral("Notes.RTF"),
            QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Helvetica;}}{\\colortbl;\\red0\\green0\\blue0;}"
                       "{\\*\\generator Writer;}\\f0 caf\\'e9 and caf\\u233?\\par next\\tab line \\{x\\}\\\\}"),
            QStringLiteral("caf\u00E9 and caf\u00E9\nnext\tline {x}\\"), {} },
        { "Markdown keeps its markup", QStringLiteral("notes.md"), QByteArray("# Title\n\nSome *x* here"),
            QStringLiteral("# Title\n\nSome *x* here"), {} },
        { "blank lines around the text", QStringLiteral("blank.txt"), QByteArray("\n\n  \nline one\nline two\n\n\n"),
            QStringLiteral("line one\nline two"), {} },
        { "neither UTF-8 nor UTF-16", QStringLiteral("bad.txt"), QByteArray("\xC3\x28\xA0", 3), std::nullopt, corrupt },
        { "RTF without its header", QStringLiteral("bad.txt.rtf"), QByteArray("plain words"), std::nullopt,
            QStringLiteral("The file \u201Cbad.txt.rtf\u201D couldn\u2019t be opened because it isn\u2019t in the "
                           "correct format.") },
        { "RTF nested 10,000 deep", QStringLiteral("deep.rtf"), deepRtf(10000), std::nullopt,
            QStringLiteral(
                "The file \u201Cdeep.rtf\u201D couldn\u2019t be opened because it isn\u2019t in the correct format.") },
        { "RTF nested as deep as allowed", QStringLiteral("deep-ok.rtf"), deepRtf(ScriptFile::kMaxRtfDepth - 1),
            QStringLiteral("deep"), {} },
    };
    QTemporaryDir folder;
    for (const LoadCase& entry : cases) {
        const QString path = folder.filePath(entry.fileName);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(entry.bytes);
        file.close();
        if (entry.text) {
            EXPECT_EQ(ScriptFile::loadScript(path), *entry.text) << entry.name;
            continue;
        }
        try {
            ScriptFile::loadScript(path);
            ADD_FAILURE() << entry.name << " loaded";
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.payload(), entry.error) << entry.name;
        }
    }
}

TEST(ScriptFile, aFileOverSixteenMebibytesIsRefusedBeforeItIsRead)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("huge.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(17ll * 1024 * 1024));
    file.close();
    try {
        ScriptFile::loadScript(path);
        ADD_FAILURE() << "a 17 MiB file loaded";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.payload(), QStringLiteral("That file is too large for a script."));
    }
}

TEST(ScriptFile, countsWordsAtEveryKindOfSpace_andCharactersAsTheUserSeesThem)
{
    const struct {
        QString script;
        qsizetype words;
        qsizetype characters;
        QString text;
    } cases[] = {
        { QStringLiteral("hello world"), 2, 11, QStringLiteral("2 words \u00B7 11 chars") },
        { QStringLiteral("a"), 1, 1, QStringLiteral("1 word \u00B7 1 char") },
        { QStringLiteral("  one\ttwo\n\nthree  "), 3, 14, QStringLiteral("3 words \u00B7 14 chars") },
        { QStringLiteral("one\u0085two\u2028three\u2029four"), 4, 18, QStringLiteral("4 words \u00B7 18 chars") },
        { QStringLiteral("e\u0301"), 1, 1, QStringLiteral("1 word \u00B7 1 char") },
        { QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"), 1, 1, QStringLiteral("1 word \u00B7 1 char") },
        { QStringLiteral(" \n\t "), 0, 0, QStringLiteral("0 words \u00B7 0 chars") },
    };
    for (const auto& entry : cases) {
        const qsizetype words = ScriptFile::wordCount(entry.script);
        const qsizetype characters = ScriptFile::characterCount(entry.script);
        EXPECT_EQ(words, entry.words) << entry.script.toStdString();
        EXPECT_EQ(characters, entry.characters) << entry.script.toStdString();
        EXPECT_EQ(ScriptFile::countsText(words, characters), entry.text);
    }
}

} // namespace
} // namespace velotrine
