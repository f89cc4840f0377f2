#include "Features/Settings/SettingsGeneralCards.h"

#include "App/AppState.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "App/DesignSystem/LucideLabel.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Utilities/EnumNames.h"
#include "Features/Settings/SettingsCard.h"
#include "Features/Settings/SettingsCardContext.h"
#include "Features/Settings/SettingsControls.h"
#include "Features/Settings/SettingsPathLine.h"
#include "Services/DropAssetLibrary.h"
#include "Services/ProjectsLocationStore.h"

#include <QAbstractButton>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velotrine::SettingsGeneralCards {

namespace {

using namespace SettingsControls;

SettingsCard* updatesCard(const SettingsCardContext& context, QWidget* parent)
{
    auto* card = new SettingsCard(
        QObject::tr("Updates"), QObject::tr("Zephyrcut checks the product's web site for new versions."), parent);
    auto* row = new QHBoxLayout();
    row->addWidget(secondaryCaption(QObject::tr("Update check"), card), 1);
    QAbstractButton* check = button(QObject::tr("Check for Updates…"), card);
    check->setObjectName(QStringLiteral("checkForUpdates"));
    row->addWidget(check);
    card->content()->addLayout(row);
    QObject::connect(check, &QAbstractButton::clicked, card, [run = context.checkForUpdates] {
        if (run)
            run();
    });
    addCaption(card,
        QObject::tr("Zephyrcut checks once a day and opens the new version's page; packages from your distribution "
                    "update through its package manager instead."));
    return card;
}

SettingsCard* projectsCard(const SettingsCardContext& context, QWidget* parent)
{
    auto* card = new SettingsCard(
        QObject::tr("Projects folder"), QObject::tr("Where new .zephyrcut packages are saved."), parent);
    auto* path = new SettingsPathLine(card);
    path->setObjectName(QStringLiteral("projectsPath"));
    card->content()->addWidget(path);
    ProjectsLocationStore& location = context.location;
    path->setPath(location.displayPath());
    QObject::connect(&location, &ProjectsLocationStore::displayPathChanged, path, &SettingsPathLine::setPath);
    QAbstractButton* choose = button(QObject::tr("Choose…"), card);
    QAbstractButton* reveal = button(QObject::tr("Show in File Manager"), card);
    QAbstractButton* reset = button(QObject::tr("Reset to Default"), card);
    reveal->setObjectName(QStringLiteral("revealProjects"));
    card->content()->addLayout(buttonRow({ choose, reveal, reset }));
    QObject::connect(choose, &QAbstractButton::clicked, card, [&location] { location.chooseFolder(); });
    QObject::connect(reveal, &QAbstractButton::clicked, card, [&location] { location.revealInFinder(); });
    QObject::connect(reset, &QAbstractButton::clicked, card, [&location] { location.resetToDefault(); });
    return card;
}

// The library folder with the home folder written "~".
QString dropFolderCaption(DropAssetLibrary& drops)
{
    QString root;
    try {
        root = drops.rootDirectory();
    } catch (const std::exception&) {
        return QObject::tr("Default path: %1").arg(QString::fromLatin1(ProjectsLocationStore::unavailableText));
    }
    const QString home = QDir::homePath();
    if (root == home || root.startsWith(home + u'/'))
        root = u'~' + root.mid(home.size());
    return QObject::tr("Default path: %1/").arg(root);
}

SettingsCard* dropFoldersCard(const SettingsCardContext& context, QWidget* parent)
{
    auto* card = new SettingsCard(QObject::tr("Drop folders"),
        QObject::tr("Drop backgrounds and custom cursors in your file manager — pick them in the editor and they copy "
                    "into the project."),
        parent);
    auto* path = new SettingsPathLine(card);
    path->setObjectName(QStringLiteral("dropPath"));
    card->content()->addWidget(path);
    DropAssetLibrary& drops = context.drops;
    path->setPath(drops.displayPath());
    QObject::connect(&drops, &DropAssetLibrary::displayPathChanged, path, &SettingsPathLine::setPath);
    QAbstractButton* library = button(QObject::tr("Open Library"), card);
    QAbstractButton* backgrounds = button(QObject::tr("Backgrounds"), card);
    QAbstractButton* cursors = button(QObject::tr("Cursors"), card);
    card->content()->addLayout(buttonRow({ library, backgrounds, cursors }));
    QObject::connect(library, &QAbstractButton::clicked, card, [&drops] { drops.revealInFinder(); });
    QObject::connect(backgrounds, &QAbstractButton::clicked, card,
        [&drops] { drops.revealInFinder(DropAssetLibrary::Kind::backgrounds); });
    QObject::connect(
        cursors, &QAbstractButton::clicked, card, [&drops] { drops.revealInFinder(DropAssetLibrary::Kind::cursors); });
    addCaption(card, dropFolderCaption(drops));
    return card;
}

SettingsCard* exportFolderCard(const SettingsCardContext& context, QWidget* parent)
{
    auto* card = new SettingsCard(
        QObject::tr("Export folder"), QObject::tr("Optional default destination for exports."), parent);
    auto* path = new SettingsPathLine(card);
    path->setObjectName(QStringLiteral("exportPath"));
    card->content()->addWidget(path);
    EditorSettingsStore& settings = context.state.editorSettings();
    QAbstractButton* choose = button(QObject::tr("Choose…"), card);
    QAbstractButton* reveal = button(QObject::tr("Show in File Manager"), card);
    QAbstractButton* reset = button(QObject::tr("Ask Every Time"), card);
    reveal->setObjectName(QStringLiteral("revealExport"));
    card->content()->addLayout(buttonRow({ choose, reveal, reset }));
    const auto refresh = [&settings, path, reveal] {
        path->setPath(settings.exportFolderDisplayPath());
        reveal->setEnabled(settings.resolvedExportDirectory().has_value());
    };
    refresh();
    QObject::connect(&settings, &EditorSettingsStore::exportFolderDisplayPathChanged, card, refresh);
    if (context.whenShown)
        context.whenShown(card, refresh);
    QObject::connect(choose, &QAbstractButton::clicked, card, [&settings] { settings.chooseExportFolder(); });
    QObject::connect(reveal, &QAbstractButton::clicked, card, [&settings] { settings.revealExportFolder(); });
    QObject::connect(reset, &QAbstractButton::clicked, card, [&settings] { settings.resetExportFolder(); });
    return card;
}

SettingsCard* appearanceCard(const SettingsCardContext& context, QWidget* parent)
{
    auto* card = new SettingsCard(
        QObject::tr("Appearance"), QObject::tr("App chrome only — project canvas and exports are unchanged."), parent);
    auto* theme = new InspectorSegmentedPicker(QObject::tr("Theme"),
        { { QVariant::fromValue(int(AppearanceMode::system)), QObject::tr("Match System") },
            { QVariant::fromValue(int(AppearanceMode::light)), QObject::tr("Light") },
            { QVariant::fromValue(int(AppearanceMode::dark)), QObject::tr("Dark") } },
        card);
    theme->setObjectName(QStringLiteral("theme"));
    card->content()->addWidget(theme);
    EditorSettingsStore& settings = context.state.editorSettings();
    const auto refresh = [&settings, theme] {
        const QSignalBlocker quiet(theme);
        theme->setSelection(QVariant::fromValue(int(settings.appearanceMode())));
    };
    refresh();
    QObject::connect(&settings, &EditorSettingsStore::appearanceModeChanged, theme, refresh);
    QObject::connect(theme, &InspectorChoiceBar::picked, card,
        [&settings](const QVariant& value) { settings.setAppearanceMode(AppearanceMode(value.toInt())); });
    addCaption(card, QObject::tr("Dark is the default. Match System follows your desktop's light/dark setting."));
    return card;
}

// A switch that shows `read` as the store signals it and writes `write` on the user's clicks.
template <typename Signal>
void bindToggle(InspectorToggleSwitch* toggle, EditorSettingsStore& settings, Signal changed,
    bool (EditorSettingsStore::*read)() const, void (EditorSettingsStore::*write)(bool))
{
    const auto refresh = [toggle, &settings, read] {
        const QSignalBlocker quiet(toggle);
        toggle->setChecked((settings.*read)());
    };
    refresh();
    QObject::connect(&settings, changed, toggle, refresh);
    QObject::connect(toggle, &QAbstractButton::clicked, toggle, [&settings, write](bool on) { (settings.*write)(on); });
}

SettingsCard* timelineCard(const SettingsCardContext& context, QWidget* parent)
{
    auto* card = new SettingsCard(
        QObject::tr("Timeline defaults"), QObject::tr("Applied in the editor for every project."), parent);
    EditorSettingsStore& settings = context.state.editorSettings();
    InspectorToggleSwitch* ripple
        = addToggle(card, new LucideLabel(QObject::tr("Ripple edits"), Lucide::Icon::unfoldHorizontal, 14),
            QStringLiteral("rippleEdits"));
    bindToggle(ripple, settings, &EditorSettingsStore::rippleEditsEnabledChanged,
        &EditorSettingsStore::rippleEditsEnabled, &EditorSettingsStore::setRippleEditsEnabled);
    InspectorToggleSwitch* snap = addToggle(
        card, new LucideLabel(QObject::tr("Snap (while dragging)"), Lucide::Icon::magnet, 14), QStringLiteral("snap"));
    bindToggle(snap, settings, &EditorSettingsStore::snapEnabledChanged, &EditorSettingsStore::snapEnabled,
        &EditorSettingsStore::setSnapEnabled);
    addCaption(card,
        QObject::tr(
            "Ripple shifts later clips when you delete, trim, or change speed. Snap sticks edges to cuts and the "
            "playhead while dragging. Ctrl+M or Remove gaps packs holes manually."));
    return card;
}

} // namespace

QList<SettingsCard*> make(const SettingsCardContext& context, QWidget* parent)
{
    return { updatesCard(context, parent), projectsCard(context, parent), dropFoldersCard(context, parent),
        exportFolderCard(context, parent), appearanceCard(context, parent), timelineCard(context, parent) };
}

} // namespace velotrine::SettingsGeneralCards
