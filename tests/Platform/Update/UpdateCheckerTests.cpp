#include "Platform/Update/UpdateChecker.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

QByteArray feedWith(const QString& items)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
<channel><title>Velotrine</title>%1</channel></rss>)")
        .arg(items)
        .toUtf8();
}

QString item(const char* version, const char* link)
{
    return QStringLiteral("<item><title>Velotrine %1</title><sparkle:version>%1</sparkle:version>"
                          "<link>%2</link></item>")
        .arg(QString::fromLatin1(version), QString::fromLatin1(link));
}

UpdateChecker::Outcome checkWith(const QByteArray& feed, const char* current = "0.1")
{
    UpdateChecker checker(QString::fromLatin1(current), QUrl(QStringLiteral("https://velotrine.app/appcast.xml")),
        [feed](const QUrl&, auto done) { done(feed, QString()); });
    UpdateChecker::Outcome outcome;
    bool called = false;
    checker.check([&](UpdateChecker::Outcome result) {
        outcome = result;
        called = true;
    });
    EXPECT_TRUE(called);
    return outcome;
}

TEST(UpdateChecker, offersTheNewestHttpsRelease)
{
    const UpdateChecker::Outcome outcome = checkWith(feedWith(item("0.9", "https://velotrine.app/releases/0.9")
        + item("0.10", "https://velotrine.app/releases/0.10") + item("0.05", "https://velotrine.app/old")));
    ASSERT_EQ(outcome.kind, UpdateChecker::Outcome::Kind::newer);
    EXPECT_EQ(outcome.release->version, QStringLiteral("0.10"));
    EXPECT_EQ(outcome.release->link, QUrl(QStringLiteral("https://velotrine.app/releases/0.10")));
    EXPECT_EQ(checkWith(feedWith(item("0.1", "https://velotrine.app/r")), "0.1").kind,
        UpdateChecker::Outcome::Kind::upToDate);
}

TEST(UpdateChecker, refusesUnsafeFeedsAndLinks)
{
    // A newer version behind a plain http or a script link is not offered.
    for (const char* link : { "http://velotrine.app/releases/2.0", "javascript:alert(1)", "file:///etc/passwd" })
        EXPECT_EQ(checkWith(feedWith(item("2.0", link))).kind, UpdateChecker::Outcome::Kind::upToDate) << link;
    // Too large, malformed, or with a document type that could declare entities.
    const struct {
        QByteArray feed;
        const char* reason;
    } failures[] = {
        { QByteArray(2 << 20, ' ') + feedWith(item("2.0", "https://velotrine.app/r")), "too large" },
        { QByteArray("<rss><channel><item>"), "could not be read" },
        { QByteArray("<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY e \"x\">]><rss><channel><item>"
                     "<sparkle:version>&e;</sparkle:version></item></channel></rss>"),
            "could not be read" },
    };
    for (const auto& row : failures) {
        const UpdateChecker::Outcome outcome = checkWith(row.feed);
        EXPECT_EQ(outcome.kind, UpdateChecker::Outcome::Kind::failed) << row.reason;
        EXPECT_TRUE(outcome.failure.contains(QString::fromLatin1(row.reason))) << outcome.failure.toStdString();
    }
    UpdateChecker insecure(QStringLiteral("0.1"), QUrl(QStringLiteral("http://velotrine.app/appcast.xml")),
        [](const QUrl&, auto) { ADD_FAILURE() << "an http feed must not be fetched"; });
    bool failed = false;
    insecure.check(
        [&](UpdateChecker::Outcome outcome) { failed = outcome.kind == UpdateChecker::Outcome::Kind::failed; });
    EXPECT_TRUE(failed);
}

TEST(UpdateChecker, comparesVersionsNumberByNumber)
{
    EXPECT_GT(UpdateChecker::compareVersions("1.10", "1.9"), 0);
    EXPECT_EQ(UpdateChecker::compareVersions("1.0", "1"), 0);
    EXPECT_LT(UpdateChecker::compareVersions("0.1", "0.1.1"), 0);
}

} // namespace
} // namespace velotrine
