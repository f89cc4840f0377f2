// The combine chip's menu and the keyframe list's modifier clicks on a real X server, driven
// with xdotool: the menu is a popup window of its own, and the modifiers are the clicks' own.

#include "App/DesignSystem/Motion/KeyframeBulkList.h"
#include "Features/Editor/Style/CombineOpControl.h"
#include "Features/Editor/Style/CombineOpIcon.h"
#include "Features/Recording/Pickers/PickerX11Child.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace velotrine {

namespace {

using test::waitUntil;
using namespace std::chrono_literals;

void runMotionXdotool(const QStringList& arguments)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(' ').toStdString();
}

void motionClickAt(QWidget* widget, QPoint local, const QString& modifier = {})
{
    const QPoint global = widget->mapToGlobal(local);
    runMotionXdotool({ QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()) });
    if (!modifier.isEmpty())
        runMotionXdotool({ QStringLiteral("keydown"), modifier });
    runMotionXdotool({ QStringLiteral("click"), QStringLiteral("1") });
    if (!modifier.isEmpty())
        runMotionXdotool({ QStringLiteral("keyup"), modifier });
}

void showMotionWindow(QWidget& window)
{
    window.move(40, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }, 30s));
    window.layout()->activate();
    QApplication::processEvents();
}

void aClickOpensTheChipsMenu_andChoosingIntersectEditsThenApplies()
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* control = new CombineOpControl(CombineOpControl::Style::toolbarChip, &window);
    column->addWidget(control);
    column->addStretch(1);
    window.resize(200, 240);
    QStringList log;
    QObject::connect(control, &CombineOpControl::selectedOpEdited,
        [&](ShapeBooleanOp op) { log << QStringLiteral("edited ") + CombineOpIcon::title(op); });
    QObject::connect(control, &CombineOpControl::applyRequested,
        [&](ShapeBooleanOp op) { log << QStringLiteral("apply ") + CombineOpIcon::title(op); });
    showMotionWindow(window);

    motionClickAt(control->chip(), control->chip()->rect().center());
    QMenu* menu = control->menu();
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }, 30s));
    QAction* intersect = menu->actions().at(2);
    ASSERT_EQ(intersect->text(), QStringLiteral("Intersect"));
    // Let the menu settle under the pointer before choosing.
    ASSERT_TRUE(waitUntil([&] { return !menu->actionGeometry(intersect).isEmpty(); }, 30s));
    motionClickAt(menu, menu->actionGeometry(intersect).center());
    ASSERT_TRUE(waitUntil([&] { return log.size() == 2; }, 30s));
    EXPECT_EQ(log, (QStringList { QStringLiteral("edited Intersect"), QStringLiteral("apply Intersect") }));
    EXPECT_EQ(control->chipTooltip(), QStringLiteral("Combine · Intersect"));
    EXPECT_FALSE(menu->isVisible());
}

void ctrlAndShiftClicksOnTheKeyframeList_toggleAndRange()
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* list = new KeyframeBulkList(&window);
    column->addWidget(list);
    window.resize(300, 600);
    QList<LayerKeyframe> keys;
    for (int i = 0; i < 5; ++i) {
        LayerKeyframe key;
        key.id = QUuid::createUuid();
        key.time = i;
        keys << key;
    }
    list->setKeys(keys);
    QSet<QUuid> selected;
    int edits = 0;
    QObject::connect(list, &KeyframeBulkList::selectionEdited, [&](const QSet<QUuid>& ids) {
        ++edits;
        selected = ids;
        list->setSelectedIDs(ids);
    });
    showMotionWindow(window);
    const auto clickRow = [&](int row, const QString& modifier) {
        const int before = edits;
        motionClickAt(list->rows(), list->rowRect(row).center(), modifier);
        ASSERT_TRUE(waitUntil([&] { return edits == before + 1; }, 30s));
    };
    clickRow(2, {});
    clickRow(4, QStringLiteral("ctrl"));
    EXPECT_EQ(selected, (QSet<QUuid> { keys[2].id, keys[4].id }));
    clickRow(0, QStringLiteral("shift"));
    EXPECT_EQ(selected, (QSet<QUuid> { keys[0].id, keys[1].id, keys[2].id, keys[3].id, keys[4].id }));
    // Alt means nothing: a plain click.
    clickRow(1, QStringLiteral("alt"));
    EXPECT_EQ(selected, (QSet<QUuid> { keys[1].id }));
}

[[maybe_unused]] const bool kMotionEditorsRegistered = test::isPickerChild()
    && test::registerPickerChild(
        "MotionEditorsUnderX", "chipMenu", aClickOpensTheChipsMenu_andChoosingIntersectEditsThenApplies)
    && test::registerPickerChild(
        "MotionEditorsUnderX", "modifierClicks", ctrlAndShiftClicksOnTheKeyframeList_toggleAndRange);

} // namespace

TEST(MotionEditorsX11, theChipsMenuAndTheListsModifierClicksOnARealServer)
{
    test::XvfbServer server(QSize(1280, 900));
    if (const char* missing = test::missingForPickers(server))
        VELOTRINE_SKIP_WITHOUT(missing);
    server.fillRoot(0x406080);
    test::runPickerChildren(server.displayName(), QStringLiteral("MotionEditorsUnderX.*"), 2);
}

} // namespace velotrine
