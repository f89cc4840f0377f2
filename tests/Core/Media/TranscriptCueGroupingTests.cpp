#include "Core/Media/TranscriptCueGrouping.h"

#include <gtest/gtest.h>

namespace velotrine {

using namespace Qt::StringLiterals;
namespace {

TranscriptCue word(double start, double end, const QString& text, QList<CaptionWordTiming> timings = {})
{
    TranscriptCue cue;
    cue.start = start;
    cue.end = end;
    cue.text = text;
    cue.wordTimings = std::move(timings);
    return cue;
}

QStringList textsOf(const QList<TranscriptCue>& cues)
{
    QStringList texts;
    for (const TranscriptCue& cue : cues)
        texts.append(cue.text);
    return texts;
}

TEST(TranscriptCueGrouping, groupsBySentenceSpanAndLength)
{
    const QString eightyNine(89, u'a');
    const QString emoji = QStringLiteral("\U0001F600"); // two UTF-16 units, one character
    struct Case {
        const char* name;
        QList<TranscriptCue> words;
        QStringList expected;
    };
    const Case cases[] = {
        { "a full stop closes", { word(0, 0.4, u"Hello."_s), word(0.5, 0.9, u"world"_s) },
            { u"Hello."_s, u"world"_s } },
        { "only the last character counts", { word(0, 0.4, u"Hello. "_s), word(0.5, 0.9, u"world"_s) },
            { u"Hello.  world"_s } },
        { "exclamation and question marks close",
            { word(0, 0.3, u"Yes!"_s), word(0.4, 0.6, u"Why?"_s), word(0.7, 0.9, u"No"_s) },
            { u"Yes!"_s, u"Why?"_s, u"No"_s } },
        { "a span of exactly 4.2 s joins", { word(1, 2, u"one"_s), word(4.5, 5.2, u"two"_s) }, { u"one two"_s } },
        { "4.21 s starts a new cue", { word(1, 2, u"one"_s), word(4.5, 5.21, u"two"_s) }, { u"one"_s, u"two"_s } },
        { "90 characters join", { word(0, 0.5, QString(88, u'a')), word(0.5, 1, u"b"_s) },
            { QString(88, u'a') + u" b"_s } },
        { "91 characters do not", { word(0, 0.5, eightyNine), word(0.5, 1, u"b"_s) }, { eightyNine, u"b"_s } },
        { "an emoji counts once", { word(0, 0.5, QString(87, u'a')), word(0.5, 1, u"b"_s + emoji) },
            { QString(87, u'a') + u" b"_s + emoji } },
        { "start order, empty texts vanish, blanks stay",
            { word(2, 2.5, u"later"_s), word(0, 0.5, u"first"_s), word(1, 1.2, QString()), word(1.5, 1.7, u"  "_s) },
            { u"first    later"_s } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(textsOf(TranscriptCueGrouping::groupedCues(c.words)), c.expected) << c.name;
    EXPECT_TRUE(TranscriptCueGrouping::groupedCues({}).isEmpty());
}

TEST(TranscriptCueGrouping, groupedCueKeepsItsFirstIdAndStart_andJoinsTheWordTimings)
{
    const TranscriptCue first = word(1.0, 1.4, u"Open"_s, { { 0, 0.4 } });
    const TranscriptCue second = word(1.5, 2.3, u"the file"_s); // no timings: an even split
    const TranscriptCue third = word(2.3, 2.6, u"menu."_s, { { 0.05, 0.3 } });
    const auto grouped = TranscriptCueGrouping::groupedCues({ third, first, second });
    ASSERT_EQ(grouped.size(), 1);
    EXPECT_EQ(grouped[0].id, first.id);
    EXPECT_EQ(grouped[0].start, 1.0);
    EXPECT_EQ(grouped[0].end, 2.6);
    EXPECT_EQ(grouped[0].text, u"Open the file menu."_s);
    const QList<CaptionWordTiming> expected { { 0, 0.4 }, { 0.5, 0.9 }, { 0.9, 1.3 }, { 1.35, 1.6 } };
    ASSERT_EQ(grouped[0].wordTimings.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(grouped[0].wordTimings[i].start, expected[i].start, 1e-9) << i;
        EXPECT_NEAR(grouped[0].wordTimings[i].end, expected[i].end, 1e-9) << i;
    }

    // A lone word cue without timings gets an even split of its own.
    const auto alone = TranscriptCueGrouping::groupedCues({ word(3, 4, u"two words"_s) });
    EXPECT_EQ(alone[0].wordTimings, (QList<CaptionWordTiming> { { 0, 0.5 }, { 0.5, 1.0 } }));
    // An earlier end inside the group does not shorten it.
    const auto longer = TranscriptCueGrouping::groupedCues({ word(0, 3, u"long"_s), word(1, 2, u"short"_s) });
    EXPECT_EQ(longer[0].end, 3.0);
}

TEST(TranscriptCueGrouping, userPerceivedLength_countsGraphemes)
{
    EXPECT_EQ(TranscriptCueGrouping::userPerceivedLength(QString()), 0);
    EXPECT_EQ(TranscriptCueGrouping::userPerceivedLength(u"abc"_s), 3);
    EXPECT_EQ(TranscriptCueGrouping::userPerceivedLength(QStringLiteral("e\u0301t\U0001F600")), 3);
}

} // namespace
} // namespace velotrine
