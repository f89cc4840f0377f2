#include "Features/Editor/Inspector/ProjectEffects/ProjectEffectMenus.h"

#include "App/DesignSystem/Inspector/InspectorSmallButton.h"

#include <QFileInfo>
#include <QMenu>

namespace velotrine::ProjectEffectMenus {

QString entryText(QString name) { return name.replace(u'&', QStringLiteral("&&")); }

void fillDropLibraryMenu(QMenu* menu, const QList<DropAssetLibrary::Item>& items, const QString& openFolderTitle,
    const std::function<void(const DropAssetLibrary::Item& item)>& pick, const std::function<void()>& reveal)
{
    menu->clear();
    const auto addReveal = [&](const QString& title) {
        QObject::connect(menu->addAction(entryText(title)), &QAction::triggered, menu, [reveal] {
            if (reveal)
                reveal();
        });
    };
    if (items.isEmpty()) {
        addReveal(QString::fromUtf16(kEmptyLibraryTitle));
        return;
    }
    for (const DropAssetLibrary::Item& item : items) {
        QAction* entry = menu->addAction(entryText(QFileInfo(item.path).fileName()));
        QObject::connect(entry, &QAction::triggered, menu, [pick, item] {
            if (pick)
                pick(item);
        });
    }
    menu->addSeparator();
    addReveal(openFolderTitle);
}

InspectorSmallButton* menuButton(const QString& title, QMenu* menu)
{
    auto* button = new InspectorSmallButton(title);
    QObject::connect(button, &QAbstractButton::clicked, button,
        [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
    return button;
}

} // namespace velotrine::ProjectEffectMenus
