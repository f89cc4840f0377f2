#pragma once

#include "Platform/Keychain/VelotrineKeychain.h"

#include <QFuture>
#include <QHash>
#include <QPromise>

#include <memory>

namespace velotrine::test {

// An in-memory keychain. Answers at once (ready futures), unless `holdAnswers` is set: then
// each call waits in `pending` until `answerAll()`. `failWrites` makes writes fail with that
// reason and leave the items as they were.
class FakeKeychain final : public VelotrineKeychain {
public:
    QHash<QString, QString> items;
    QString failWrites;
    bool holdAnswers = false;
    int reads = 0;
    int writes = 0;

    QFuture<std::optional<QString>> get(const QString& account) override
    {
        ++reads;
        auto promise = std::make_shared<QPromise<std::optional<QString>>>();
        promise->start();
        m_pending.push_back([this, promise, account] {
            promise->addResult(items.contains(account) ? std::optional<QString>(items.value(account)) : std::nullopt);
            promise->finish();
        });
        return answerUnlessHeld(promise->future());
    }

    QFuture<WriteOutcome> set(const std::optional<QString>& value, const QString& account) override
    {
        ++writes;
        auto promise = std::make_shared<QPromise<WriteOutcome>>();
        promise->start();
        m_pending.push_back([this, promise, value, account] {
            if (failWrites.isEmpty()) {
                if (value && !value->isEmpty())
                    items.insert(account, *value);
                else
                    items.remove(account);
            }
            promise->addResult(WriteOutcome { failWrites });
            promise->finish();
        });
        return answerUnlessHeld(promise->future());
    }

    void answerAll()
    {
        auto pending = std::move(m_pending);
        m_pending.clear();
        for (auto& answer : pending)
            answer();
    }
    qsizetype pendingCount() const { return m_pending.size(); }

private:
    template <typename T> QFuture<T> answerUnlessHeld(QFuture<T> future)
    {
        if (!holdAnswers)
            answerAll();
        return future;
    }

    std::vector<std::function<void()>> m_pending;
};

} // namespace velotrine::test
