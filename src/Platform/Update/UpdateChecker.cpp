#include "Platform/Update/UpdateChecker.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QXmlStreamReader>

#include <memory>

namespace velotrine {

namespace {

QString feedFailure() { return UpdateChecker::tr("The update feed could not be read."); }

std::optional<UpdateChecker::Release> readItem(QXmlStreamReader& xml)
{
    UpdateChecker::Release release;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1String("enclosure")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            for (const QXmlStreamAttribute& attribute : attributes) {
                if (attribute.name() == QLatin1String("shortVersionString")
                    || (attribute.name() == QLatin1String("version") && release.version.isEmpty()))
                    release.version = attribute.value().toString().trimmed();
            }
            xml.skipCurrentElement();
        } else if (name == QLatin1String("shortVersionString")) {
            release.version = xml.readElementText().trimmed();
        } else if (name == QLatin1String("version")) {
            const QString version = xml.readElementText().trimmed();
            if (release.version.isEmpty())
                release.version = version;
        } else if (name == QLatin1String("link")) {
            release.link = QUrl(xml.readElementText().trimmed(), QUrl::StrictMode);
        } else {
            xml.skipCurrentElement();
        }
    }
    if (release.version.isEmpty())
        return std::nullopt;
    return release;
}

} // namespace

UpdateChecker::UpdateChecker(QString currentVersion, QUrl feed, Fetch fetch, QObject* parent)
    : QObject(parent)
    , m_currentVersion(std::move(currentVersion))
    , m_feed(std::move(feed))
    , m_fetch(std::move(fetch))
{
}

int UpdateChecker::compareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.split(u'.');
    const QStringList right = b.split(u'.');
    for (qsizetype index = 0; index < std::max(left.size(), right.size()); ++index) {
        const long long x = index < left.size() ? left[index].toLongLong() : 0;
        const long long y = index < right.size() ? right[index].toLongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

UpdateChecker::Outcome UpdateChecker::evaluate(const QByteArray& feed, const QString& currentVersion)
{
    QXmlStreamReader xml(feed);
    std::optional<Release> newest;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // A feed with a document type could declare entities: such a feed is refused whole.
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return { Outcome::Kind::failed, std::nullopt, feedFailure() };
        if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("item")) {
            const std::optional<Release> release = readItem(xml);
            // Only a release page the browser may open safely is offered.
            if (release && release->link.scheme() == QLatin1String("https") && release->link.isValid()
                && (!newest || compareVersions(release->version, newest->version) > 0))
                newest = release;
        }
    }
    if (xml.hasError())
        return { Outcome::Kind::failed, std::nullopt, feedFailure() };
    if (newest && compareVersions(newest->version, currentVersion) > 0)
        return { Outcome::Kind::newer, newest, {} };
    return { Outcome::Kind::upToDate, std::nullopt, {} };
}

void UpdateChecker::check(std::function<void(Outcome)> done)
{
    const QString current = m_currentVersion;
    auto finish = [done = std::move(done), current](std::optional<QByteArray> bytes, const QString& failure) {
        if (!bytes)
            done({ Outcome::Kind::failed, std::nullopt, failure });
        else if (bytes->size() > kMaxFeedBytes)
            done({ Outcome::Kind::failed, std::nullopt, tr("The update feed is too large.") });
        else
            done(evaluate(*bytes, current));
    };
    if (m_feed.scheme() != QLatin1String("https") || !m_feed.isValid()) {
        finish(std::nullopt, tr("The update address is not a secure address."));
        return;
    }
    if (m_fetch)
        m_fetch(m_feed, std::move(finish));
    else
        fetchOverNetwork(m_feed, std::move(finish));
}

void UpdateChecker::fetchOverNetwork(
    const QUrl& feed, std::function<void(std::optional<QByteArray>, const QString&)> done)
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(feed);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    auto finished = std::make_shared<bool>(false);
    auto complete = [reply, done = std::move(done), finished](std::optional<QByteArray> bytes, const QString& failure) {
        if (*finished)
            return;
        *finished = true;
        reply->deleteLater();
        done(std::move(bytes), failure);
    };
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, complete](qint64 received, qint64 total) {
        if (received > kMaxFeedBytes || total > kMaxFeedBytes) {
            complete(std::nullopt, tr("The update feed is too large."));
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, reply, [reply, complete] {
        if (reply->error() != QNetworkReply::NoError) {
            complete(std::nullopt, reply->errorString());
            return;
        }
        if (reply->url().scheme() != QLatin1String("https")) {
            complete(std::nullopt, tr("The update address is not a secure address."));
            return;
        }
        const QByteArray bytes = reply->read(kMaxFeedBytes + 1);
        if (bytes.size() > kMaxFeedBytes)
            complete(std::nullopt, tr("The update feed is too large."));
        else
            complete(bytes, {});
    });
}

} // namespace velotrine

#include "moc_UpdateChecker.cpp"
