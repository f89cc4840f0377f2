#include "Features/Editor/Voiceover/VoiceLists.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Voice = ElevenLabsVoices::Voice;

Voice accountVoice(const char* id, const char* language, bool favorite, bool saved)
{
    Voice voice;
    voice.id = QString::fromLatin1(id);
    voice.name = voice.id.toUpper();
    voice.labels.insert(QStringLiteral("language"), QString::fromLatin1(language));
    voice.isFavorite = favorite;
    voice.isSaved = saved;
    return voice;
}

// In picker order: two favourites, a saved voice, two others.
const QList<Voice>& account()
{
    static const QList<Voice> voices { accountVoice("ann", "en", true, false), accountVoice("bea", "fr", true, false),
        accountVoice("cal", "en", false, true), accountVoice("dan", "en", false, false),
        accountVoice("eve", "fr", false, false) };
    return voices;
}

QStringList ids(const QList<Voice>& voices)
{
    QStringList list;
    for (const Voice& voice : voices)
        list.append(voice.id);
    return list;
}

SystemVoice systemVoice(const char* id, const char* code, const char* title)
{
    SystemVoice voice;
    voice.id = QString::fromLatin1(id);
    voice.name = voice.id;
    voice.languageCode = QString::fromLatin1(code);
    voice.languageTitle = QString::fromLatin1(title);
    return voice;
}

QStringList sl(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list.append(QString::fromLatin1(item));
    return list;
}

TEST(VoiceLists, theSectionsFollowTheLanguageToggle_andFallBackToEveryVoiceWhenNoneMatches)
{
    const QList<Voice> noneMatch { accountVoice("ann", "en", true, false), accountVoice("dan", "en", false, false) };
    const struct {
        const char* name;
        QList<Voice> voices;
        VoiceLists::Filter filter;
        QStringList pinned;
        QStringList filtered;
        QStringList other;
        QStringList displayed;
    } cases[] = {
        { "toggle off", account(), { false, false, QStringLiteral("en") }, sl({ "ann", "bea", "cal" }),
            sl({ "ann", "bea", "cal", "dan", "eve" }), sl({ "dan", "eve" }),
            sl({ "ann", "bea", "cal", "dan", "eve" }) },
        // A pinned voice of another language is in neither section.
        { "toggle on, some match", account(), { true, false, QStringLiteral("en_US") }, sl({ "ann", "cal" }),
            sl({ "ann", "cal", "dan" }), sl({ "dan" }), sl({ "ann", "cal", "dan" }) },
        { "toggle on, none match", noneMatch, { true, false, QStringLiteral("ja") }, sl({ "ann" }),
            sl({ "ann", "dan" }), sl({ "dan" }), sl({ "ann", "dan" }) },
        { "toggle on, auto", account(), { true, false, QStringLiteral("auto") }, sl({ "ann", "bea", "cal" }),
            sl({ "ann", "bea", "cal", "dan", "eve" }), sl({ "dan", "eve" }),
            sl({ "ann", "bea", "cal", "dan", "eve" }) },
        { "favourites only", account(), { true, true, QStringLiteral("en") }, sl({ "ann", "cal" }),
            sl({ "ann", "cal", "dan" }), sl({ "dan" }), sl({ "ann", "cal" }) },
        { "favourites only without pinned voices", { accountVoice("dan", "en", false, false) },
            { false, true, QStringLiteral("en") }, {}, sl({ "dan" }), sl({ "dan" }), sl({ "dan" }) },
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(ids(VoiceLists::pinnedForPicker(entry.voices, entry.filter)), entry.pinned) << entry.name;
        EXPECT_EQ(ids(VoiceLists::languageFilteredVoices(entry.voices, entry.filter)), entry.filtered) << entry.name;
        EXPECT_EQ(ids(VoiceLists::otherForPicker(entry.voices, entry.filter)), entry.other) << entry.name;
        EXPECT_EQ(ids(VoiceLists::displayedVoices(entry.voices, entry.filter)), entry.displayed) << entry.name;
        // The menu offers exactly the displayed voices, in order.
        QStringList offered;
        for (const VelotrineMenuPicker::Option& option : VoiceLists::voiceMenuOptions(entry.voices, entry.filter))
            if (option.kind == VelotrineMenuPicker::Option::Kind::entry)
                offered.append(option.value.toString());
        EXPECT_EQ(offered, entry.displayed) << entry.name;
    }
}

TEST(VoiceLists, theMenuHeadsItsTwoSectionsOnlyWhenPinnedVoicesShowBesideTheOthers)
{
    const auto titles = [](const std::vector<VelotrineMenuPicker::Option>& options) {
        QStringList list;
        for (const VelotrineMenuPicker::Option& option : options)
            list.append(
                (option.kind == VelotrineMenuPicker::Option::Kind::sectionHeader ? QStringLiteral("# ") : QString())
                + option.title);
        return list;
    };
    const VoiceLists::Filter english { true, false, QStringLiteral("en") };
    EXPECT_EQ(titles(VoiceLists::voiceMenuOptions(account(), english)),
        (QStringList { QStringLiteral("# Favorites & saved"), QStringLiteral("\u2605 ANN \u2014 Favorite \u00B7 en"),
            QStringLiteral("\u2605 CAL \u2014 Saved \u00B7 en"), QStringLiteral("# All voices"),
            QStringLiteral("DAN \u2014 en") }));
    EXPECT_EQ(titles(VoiceLists::voiceMenuOptions(account(), { true, true, QStringLiteral("en") })).first(),
        QStringLiteral("\u2605 ANN \u2014 Favorite \u00B7 en"));

    const QList<SystemVoice> system { systemVoice("flite/slt", "en-us", "English (United States)"),
        systemVoice("espeak/de", "de", "German"), systemVoice("flite/rms", "en-us", "English (United States)") };
    const QList<VoiceLists::MacVoiceSection> sections
        = VoiceLists::macVoiceSections(system, { false, false, QStringLiteral("auto") });
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].title, QStringLiteral("English (United States)"));
    EXPECT_EQ(sections[0].voices, (QList<SystemVoice> { system[0], system[2] }));
    EXPECT_EQ(sections[1].voices, (QList<SystemVoice> { system[1] }));
    EXPECT_EQ(titles(VoiceLists::macVoiceMenuOptions(system, { true, false, QStringLiteral("de_DE") })),
        (QStringList { QStringLiteral("# German"), QStringLiteral("espeak/de \u00B7 German") }));
}

TEST(VoiceLists, favoritesOnlyAfterALoad_followsTheFiveRules)
{
    const QList<Voice> unpinned { accountVoice("dan", "en", false, false) };
    const struct {
        const char* name;
        QList<Voice> voices;
        QString selected;
        bool on;
    } cases[] = {
        { "no pinned voice", unpinned, QStringLiteral("dan"), false },
        { "the chosen voice is pinned", account(), QStringLiteral("cal"), true },
        { "nothing chosen", account(), QString(), true },
        { "an unpinned voice of the account", account(), QStringLiteral("eve"), false },
        { "a voice the account lacks", account(), QStringLiteral("gone"), true },
    };
    for (const auto& entry : cases)
        EXPECT_EQ(VoiceLists::favoritesOnlyAfterLoad(entry.voices, entry.selected), entry.on) << entry.name;
}

TEST(VoiceLists, theChoiceStaysOffered_selectedThenRememberedThenDefaultThenFirst)
{
    const QList<Voice> displayed { account()[3], account()[2], account()[4] }; // dan, cal (pinned), eve
    const auto choice = [&](const char* selected, const char* remembered) {
        return VoiceLists::visibleVoiceChoice(
            displayed, QString::fromLatin1(selected), QString::fromLatin1(remembered));
    };
    EXPECT_EQ(choice("eve", "dan"), std::nullopt);
    EXPECT_EQ(choice("gone", "eve"), QStringLiteral("eve"));
    EXPECT_EQ(choice("gone", "gone"), QStringLiteral("cal")) << "the first pinned voice";
    EXPECT_EQ(
        VoiceLists::visibleVoiceChoice({ account()[3], account()[4] }, QString(), QString()), QStringLiteral("dan"));
    EXPECT_EQ(VoiceLists::visibleVoiceChoice({}, QString(), QStringLiteral("dan")), std::nullopt);

    const QList<SystemVoice> system { systemVoice("espeak/de", "de", "German"),
        systemVoice("flite/slt", "en-us", "English"), systemVoice("flite/rms", "en-us", "English") };
    const auto mac = [&](const char* selected, const char* remembered, const char* fallback) {
        return VoiceLists::visibleMacVoiceChoice(
            system, QString::fromLatin1(selected), QString::fromLatin1(remembered), QString::fromLatin1(fallback));
    };
    EXPECT_EQ(mac("flite/rms", "espeak/de", "flite/slt"), std::nullopt);
    EXPECT_EQ(mac("gone", "flite/rms", "flite/slt"), QStringLiteral("flite/rms"));
    EXPECT_EQ(mac("gone", "gone", "flite/slt"), QStringLiteral("flite/slt"));
    EXPECT_EQ(mac("gone", "gone", "gone"), QStringLiteral("espeak/de"));
}

TEST(VoiceLists, theCountsReadAsTheStatusLineShowsThem)
{
    EXPECT_EQ(VoiceLists::loadedVoicesStatus(account()), QStringLiteral("5 voices \u00B7 2 favorites \u00B7 1 saved."));
    EXPECT_EQ(VoiceLists::loadedVoicesStatus({ account()[0] }), QStringLiteral("1 voices \u00B7 1 favorite."));
    const QList<Voice> three { account()[3], account()[4], accountVoice("fay", "de", false, false) };
    EXPECT_EQ(VoiceLists::loadedVoicesStatus(three), QStringLiteral("3 voices available."));
    EXPECT_EQ(VoiceLists::loadedVoicesStatus({ account()[3] }), QStringLiteral("1 voice available."));
    EXPECT_EQ(VoiceLists::loadedVoicesStatus({}), QStringLiteral("0 voices available."));
    EXPECT_EQ(VoiceLists::macVoicesStatus(1), QStringLiteral("1 system voice on this computer."));
    EXPECT_EQ(VoiceLists::macVoicesStatus(0), QStringLiteral("0 system voices on this computer."));
}

} // namespace
} // namespace velotrine
