#include "Core/Media/TranscriptLanguages.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using TranscriptLanguages::RecognizerAvailability;

const RecognizerAvailability kNoneAvailable = [](const QString&) { return false; };

TEST(TranscriptLanguages, resolvedLocale_table)
{
    const QString current = SpeechLocale::current().identifier;
    ASSERT_FALSE(current.isEmpty());
    if (QLocale::system().language() == QLocale::C)
        EXPECT_EQ(current, QStringLiteral("en_US"));

    struct Case {
        QString stored;
        QStringList supported;
        QString expected;
    };
    const QStringList filipinoIDs { QStringLiteral("fil"), QStringLiteral("fil_PH"), QStringLiteral("FIL-ph"),
        QStringLiteral("Filipino"), QStringLiteral("tl"), QStringLiteral("tl_PH"), QStringLiteral("tlx") };
    std::vector<Case> cases {
        { QString(), {}, current },
        { QStringLiteral("   "), {}, current },
        { QStringLiteral(" auto "), {}, current },
        { QStringLiteral("Auto"), {}, QStringLiteral("Auto") },
        { QStringLiteral("en_US"), { QStringLiteral("en-US") }, QStringLiteral("en_US") },
        { QStringLiteral(" de-DE\n"), {}, QStringLiteral("de-DE") },
    };
    for (const QString& id : filipinoIDs) {
        cases.push_back({ id, { QStringLiteral("en_US"), QStringLiteral("fil_PH") }, QStringLiteral("fil_PH") });
        cases.push_back({ id, { QStringLiteral("tl_PH") }, QStringLiteral("tl_PH") });
        cases.push_back({ id, {}, QStringLiteral("fil-PH") });
    }
    for (const Case& c : cases) {
        EXPECT_EQ(TranscriptLanguages::resolvedLocale(c.stored, c.supported, kNoneAvailable).identifier, c.expected)
            << '"' << c.stored.toStdString() << '"';
    }
}

TEST(TranscriptLanguages, filipinoSearch_triesSupportedThenAvailableCandidatesInOrder)
{
    // fil-PH and fil_PH share a key: the supported spelling wins over the candidate's.
    EXPECT_EQ(TranscriptLanguages::preferredFilipinoLocale(
                  { QStringLiteral("tl-ph"), QStringLiteral("FIL-PH") }, kNoneAvailable)
                  .identifier,
        QStringLiteral("FIL-PH"));
    QStringList asked;
    const RecognizerAvailability onlyTagalog = [&](const QString& id) {
        asked.append(id);
        return id == u"tl_PH";
    };
    EXPECT_EQ(TranscriptLanguages::preferredFilipinoLocale({}, onlyTagalog).identifier, QStringLiteral("tl_PH"));
    EXPECT_EQ(asked,
        (QStringList {
            QStringLiteral("fil-PH"), QStringLiteral("fil_PH"), QStringLiteral("tl-PH"), QStringLiteral("tl_PH") }));
}

TEST(TranscriptLanguages, pickerItems_fixedEntriesThenSupportedSortedWithoutDuplicates)
{
    const QList<TranscriptLanguage> items
        = TranscriptLanguages::languagePickerItems({ QStringLiteral("xx_YY"), QStringLiteral("en_US"),
            QStringLiteral("en"), QStringLiteral("fil_PH"), QStringLiteral("tl_PH"), QStringLiteral("de_DE") });
    const QList<TranscriptLanguage> expected {
        { QStringLiteral("auto"), QStringLiteral("Auto (system language)") },
        { QStringLiteral("fil-PH"), QStringLiteral("Filipino") },
        { QStringLiteral("en-US"), QStringLiteral("English (US)") },
        { QStringLiteral("de_DE"), QStringLiteral("German (Germany)") },
        { QStringLiteral("xx_YY"), QStringLiteral("xx_YY") },
    };
    ASSERT_EQ(items.size(), expected.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, expected[i].id) << i;
        EXPECT_EQ(items[i].title, expected[i].title) << i;
    }
    EXPECT_EQ(TranscriptLanguages::languagePickerItems({}).size(), 3);
}

TEST(TranscriptLanguages, unavailableMessage_namesTheLanguageOrTheIdentifier)
{
    EXPECT_EQ(TranscriptLanguages::unavailableLanguageMessage({ QStringLiteral("de_DE") }),
        QStringLiteral("German (Germany) speech recognition is not available on this computer. Install a speech "
                       "model for it, or add an ElevenLabs key for cloud transcription."));
    EXPECT_TRUE(TranscriptLanguages::unavailableLanguageMessage({ QStringLiteral("xx_YY") })
                    .startsWith(u"xx_YY speech recognition is not available on this computer."));
    EXPECT_EQ(SpeechLocale { QStringLiteral("fr") }.displayName(), QStringLiteral("French"));
    EXPECT_EQ(SpeechLocale { QStringLiteral("Auto") }.displayName(), QStringLiteral("Auto"));
}

} // namespace
} // namespace velotrine
