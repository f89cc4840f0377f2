#include "Core/Models/VelotrineProject.h"
#include "Support/DocumentFixtures.h"

#include <QCryptographicHash>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The project.json text of each fixture as the store has always written it (pretty-printed,
// keys sorted, as Qt's tree writer gave it): every byte is kept, and reading the text and
// writing it again gives the same bytes. A record that stores a new key on purpose changes
// these sizes and hashes: print the new ones and replace them.
TEST(ProjectDocumentBytes, filesWrittenBeforeReadAndWriteBackByteIdentical)
{
    const struct {
        const char* name;
        qsizetype size;
        const char* hash;
    } expected[] = {
        { "blank", 5882, "3552dd3dee31a27c5c6bb02eca0159a1bfb3a1be10db297afe78e557f5b0ad06" },
        { "full", 25752, "2b8971331c85577c94463665068590beda947f23824794b88340a09926b0d60c" },
        { "large", 53076073, "dd9df4d25711b5e78c318436ecee2dd2f07cba09ad69b5632ceac6d367f739a6" },
    };
    const auto fixtures = test::documentFixtures();
    ASSERT_EQ(fixtures.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < fixtures.size(); ++i) {
        const auto& [name, project] = fixtures[i];
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(name, QLatin1String(expected[i].name));
        const QByteArray text = project.toDocumentData();
        EXPECT_EQ(text.size(), expected[i].size);
        EXPECT_EQ(sha256(text), QByteArray(expected[i].hash));
        const QByteArray again = VelotrineProject::fromDocumentData(text).toDocumentData();
        EXPECT_TRUE(again == text) << "reading and writing back changed the text";
    }
}

// Written straight as text, every record gives the text Qt writes for its tree form.
TEST(ProjectDocumentBytes, theTextIsWhatQtWritesForTheTree)
{
    for (const auto& [name, project] : test::documentFixtures()) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray text = project.toDocumentData();
        const QByteArray qt = QJsonDocument(project.toJson()).toJson(QJsonDocument::Indented);
        if (text == qt)
            continue;
        qsizetype at = 0;
        while (at < text.size() && at < qt.size() && text[at] == qt[at])
            ++at;
        ADD_FAILURE() << "first difference at byte " << at << ": written \"" << text.mid(at - 60, 120).toStdString()
                      << "\" Qt \"" << qt.mid(at - 60, 120).toStdString() << "\"";
    }
}

} // namespace
} // namespace velotrine
