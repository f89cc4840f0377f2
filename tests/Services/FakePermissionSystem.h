#pragma once

#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/UserDefaults.h"
#include "Platform/Permissions/PermissionSystem.h"
#include "Services/PermissionService.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace velotrine::test {

// Answers like a system whose states the test sets; counts what was asked.
class FakePermissionSystem final : public PermissionSystem {
public:
    int failingListings = 0; // the first N listings fail (-1: all)
    bool preflight = false;
    bool trusted = false;
    bool promptGrantsTrust = false;
    bool requestGrantsCapture = false;
    CaptureAuthorization audio = CaptureAuthorization::authorized;
    CaptureAuthorization video = CaptureAuthorization::authorized;
    bool audioRequestAnswer = false;
    bool videoRequestAnswer = false;
    bool record = false;
    QString path = QStringLiteral("/usr/bin/zephyrcut");
    UserDefaults* defaults = nullptr;

    QList<QPair<bool, bool>> listings;
    int screenRequests = 0;
    bool preferenceSetBeforeRequest = false;
    int prompts = 0;
    QList<CaptureMedia> accessRequests;
    int recordRequests = 0;

    ShareableContent shareableContent(bool excludeDesktop, bool onScreenOnly) override
    {
        listings.append({ excludeDesktop, onScreenOnly });
        if (failingListings < 0 || listings.size() <= failingListings)
            throw SystemError(
                QStringLiteral("X11"), listings.size(), QStringLiteral("refused %1").arg(listings.size()));
        return { 1, 3 };
    }
    // Runs at the start of each snapshot (its first question).
    std::function<void()> duringPreflight;

    bool preflightScreenCapture() override
    {
        if (duringPreflight)
            duringPreflight();
        return preflight;
    }
    bool requestScreenCaptureAccess() override
    {
        ++screenRequests;
        preferenceSetBeforeRequest
            = defaults && defaults->boolValue(QString::fromLatin1(PermissionService::requestedScreenCaptureKey));
        if (requestGrantsCapture)
            failingListings = 0;
        return requestGrantsCapture;
    }
    bool isTrustedForAccessibility() override { return trusted; }
    bool promptForAccessibilityTrust() override
    {
        ++prompts;
        trusted = trusted || promptGrantsTrust;
        return trusted;
    }
    CaptureAuthorization authorizationStatus(CaptureMedia media) override
    {
        return media == CaptureMedia::audio ? audio : video;
    }
    bool requestAccess(CaptureMedia media) override
    {
        accessRequests.append(media);
        return media == CaptureMedia::audio ? audioRequestAnswer : videoRequestAnswer;
    }
    bool recordPermissionGranted() override { return record; }
    bool requestRecordPermission() override
    {
        ++recordRequests;
        return false;
    }
    QString applicationPath() override { return path; }
};

} // namespace velotrine::test
