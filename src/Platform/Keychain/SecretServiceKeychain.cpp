#include "Platform/Keychain/SecretServiceKeychain.h"

#include <qt6keychain/keychain.h>

#include <QPromise>
#include <QStringDecoder>

#include <memory>

namespace velotrine {

namespace {

template <typename Job> Job* makeJob(const QString& account)
{
    auto* job = new Job(QString::fromLatin1(VelotrineKeychain::kService));
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

std::optional<QString> utf8Text(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QFuture<std::optional<QString>> SecretServiceKeychain::get(const QString& account)
{
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    auto* job = makeJob<QKeychain::ReadPasswordJob>(account);
    QObject::connect(job, &QKeychain::Job::finished, job, [promise](QKeychain::Job* finished) {
        auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
        promise->addResult(read->error() == QKeychain::NoError ? utf8Text(read->binaryData()) : std::nullopt);
        promise->finish();
    });
    job->start();
    return promise->future();
}

QFuture<VelotrineKeychain::WriteOutcome> SecretServiceKeychain::set(
    const std::optional<QString>& value, const QString& account)
{
    auto promise = std::make_shared<QPromise<WriteOutcome>>();
    promise->start();
    QKeychain::Job* job = nullptr;
    const bool removing = !value || value->isEmpty();
    if (removing) {
        job = makeJob<QKeychain::DeletePasswordJob>(account);
    } else {
        auto* write = makeJob<QKeychain::WritePasswordJob>(account);
        write->setTextData(*value);
        job = write;
    }
    QObject::connect(job, &QKeychain::Job::finished, job, [promise, removing](QKeychain::Job* finished) {
        WriteOutcome outcome;
        // Removing what is not there has done what was asked.
        const bool done
            = finished->error() == QKeychain::NoError || (removing && finished->error() == QKeychain::EntryNotFound);
        if (!done)
            outcome.failure = finished->errorString().isEmpty() ? QStringLiteral("the keyring did not answer")
                                                                : finished->errorString();
        promise->addResult(outcome);
        promise->finish();
    });
    job->start();
    return promise->future();
}

} // namespace velotrine
