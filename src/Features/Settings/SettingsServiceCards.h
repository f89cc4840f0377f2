#pragma once

#include <QList>

class QWidget;

namespace velotrine {

class SettingsCard;
struct SettingsCardContext;

// The last four cards: Optimization (edit proxies and the caches), Voice & Captions (the
// speech service key and the transcript engine), Permissions (opens the setup panel) and
// Privacy.
namespace SettingsServiceCards {

QList<SettingsCard*> make(const SettingsCardContext& context, QWidget* parent);

} // namespace SettingsServiceCards

} // namespace velotrine
