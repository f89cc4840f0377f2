#include "App/UpdatePrompt.h"

#include "App/ProductIdentity.h"
#include "Core/Utilities/UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace velotrine::UpdatePrompt {

namespace {

constexpr qint64 kQuietIntervalSeconds = 24 * 60 * 60;

} // namespace

void showOutcome(const UpdateChecker::Outcome& outcome, const QString& currentVersion, QWidget* parent, bool quiet)
{
    using Kind = UpdateChecker::Outcome::Kind;
    if (quiet && outcome.kind != Kind::newer)
        return;
    auto* box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("updateDialog"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QCoreApplication::translate("UpdatePrompt", "Software Update"));
    box->setTextFormat(Qt::PlainText);
    if (outcome.kind == Kind::newer) {
        box->setIcon(QMessageBox::Information);
        box->setText(QCoreApplication::translate("UpdatePrompt", "%1 %2 is available. You have %3.")
                         .arg(QLatin1String(ProductIdentity::kDisplayName), outcome.release->version, currentVersion));
        box->setInformativeText(
            QCoreApplication::translate("UpdatePrompt", "Its page opens in your browser; %1 installs nothing itself.")
                .arg(QLatin1String(ProductIdentity::kDisplayName)));
        ;
        QPushButton* open = box->addButton(
            QCoreApplication::translate("UpdatePrompt", "Open Download Page"), QMessageBox::AcceptRole);
        box->addButton(QCoreApplication::translate("UpdatePrompt", "Later"), QMessageBox::RejectRole);
        box->setDefaultButton(open);
        const QUrl link = outcome.release->link;
        QObject::connect(open, &QPushButton::clicked, box, [link] {
            // Only https links reach here.
            QDesktopServices::openUrl(link);
        });
    } else if (outcome.kind == Kind::upToDate) {
        box->setIcon(QMessageBox::Information);
        box->setText(QCoreApplication::translate("UpdatePrompt", "%1 %2 is up to date.")
                         .arg(QLatin1String(ProductIdentity::kDisplayName), currentVersion));
        box->addButton(QMessageBox::Ok);
    } else {
        box->setIcon(QMessageBox::Warning);
        box->setText(QCoreApplication::translate("UpdatePrompt", "The update check failed."));
        box->setInformativeText(outcome.failure);
        box->addButton(QMessageBox::Ok);
    }
    box->open();
}

void checkForUpdates(UpdateChecker& checker, QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    const QString version = QCoreApplication::applicationVersion();
    checker.check([owner, version](UpdateChecker::Outcome outcome) { showOutcome(outcome, version, owner, false); });
}

void checkQuietlyAtLaunch(UpdateChecker& checker, UserDefaults& defaults, QWidget* parent)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 last = defaults.integerValue(QLatin1String(kLastCheckKey));
    if (last > 0 && now - last < kQuietIntervalSeconds && last <= now)
        return;
    defaults.setValue(QLatin1String(kLastCheckKey), now);
    QPointer<QWidget> owner(parent);
    const QString version = QCoreApplication::applicationVersion();
    checker.check([owner, version](UpdateChecker::Outcome outcome) { showOutcome(outcome, version, owner, true); });
}

} // namespace velotrine::UpdatePrompt
