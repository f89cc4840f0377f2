#include "App/DesignSystem/Motion/KeyframeBulkList.h"

#include <QAbstractButton>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

QList<LayerKeyframe> keyframesAt(std::initializer_list<double> times)
{
    QList<LayerKeyframe> keys;
    for (double time : times) {
        LayerKeyframe key;
        key.id = QUuid::createUuid();
        key.time = time;
        keys.append(key);
    }
    return keys;
}

// A list 300 wide whose host keeps the selection and passes it back.
struct EchoList {
    explicit EchoList(const QList<LayerKeyframe>& keys)
        : keys(keys)
    {
        list.setKeys(keys);
        QObject::connect(&list, &KeyframeBulkList::selectionEdited, [this](const QSet<QUuid>& ids) {
            log << QStringLiteral("selection");
            selected = ids;
            list.setSelectedIDs(ids);
        });
        QObject::connect(&list, &KeyframeBulkList::jumpRequested, [this](const QUuid& id) {
            log << QStringLiteral("jump");
            jumps << id;
        });
        list.resize(300, 500);
        list.show();
        list.layout()->activate();
    }

    void clickRow(int index, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(list.rows(), Qt::LeftButton, modifiers, list.rowRect(index).center());
    }

    QList<LayerKeyframe> keys;
    KeyframeBulkList list;
    QSet<QUuid> selected;
    QList<QUuid> jumps;
    QStringList log;
};

TEST(KeyframeBulkList, everyRowClickEditsTheSelectionThenJumps_withTheClicksOwnModifiers)
{
    EchoList host(keyframesAt({ 0, 1, 2, 3, 4 }));
    host.clickRow(1);
    host.clickRow(3, Qt::ShiftModifier);
    EXPECT_EQ(host.selected, (QSet<QUuid> { host.keys[1].id, host.keys[2].id, host.keys[3].id }));
    host.clickRow(2, Qt::ControlModifier); // removes the row, still jumps
    EXPECT_EQ(host.selected, (QSet<QUuid> { host.keys[1].id, host.keys[3].id }));
    EXPECT_EQ(host.list.anchor(), host.keys[2].id);
    host.clickRow(4, Qt::AltModifier | Qt::MetaModifier); // mean nothing: a plain click
    EXPECT_EQ(host.selected, (QSet<QUuid> { host.keys[4].id }));
    EXPECT_EQ(
        host.log, (QStringList { "selection", "jump", "selection", "jump", "selection", "jump", "selection", "jump" }));
    EXPECT_EQ(host.jumps, (QList<QUuid> { host.keys[1].id, host.keys[3].id, host.keys[2].id, host.keys[4].id }));
    EXPECT_EQ(host.list.countText(), QStringLiteral("1 selected"));
}

TEST(KeyframeBulkList, headerAndDelete_followTheKeysAndTheHeldIDs)
{
    EchoList empty({});
    EXPECT_FALSE(empty.list.selectAllButton()->isEnabled());
    EXPECT_EQ(empty.list.selectAllButton()->text(), QStringLiteral("Select all"));
    EXPECT_FALSE(empty.list.deleteButton()->isEnabled());
    EXPECT_TRUE(empty.list.addButton()->isEnabled());
    empty.list.setSelectedIDs({ QUuid::createUuid() });
    EXPECT_TRUE(empty.list.deleteButton()->isEnabled());

    EchoList host(keyframesAt({ 0, 1, 2 }));
    const QSet<QUuid> held { QUuid::createUuid(), QUuid::createUuid(), host.keys[1].id };
    host.list.setSelectedIDs(held);
    EXPECT_EQ(host.list.countText(), QStringLiteral("3 selected"));
    EXPECT_EQ(host.list.selectAllButton()->text(), QStringLiteral("Deselect all"));
    host.list.selectAllButton()->click();
    EXPECT_TRUE(host.selected.isEmpty());
    EXPECT_EQ(host.list.countText(), QStringLiteral("None selected"));
    EXPECT_EQ(host.log, QStringList { "selection" });

    int deletes = 0;
    QObject::connect(&host.list, &KeyframeBulkList::deleteRequested, [&] { ++deletes; });
    host.list.selectAllButton()->click();
    EXPECT_EQ(host.selected.size(), 3);
    EXPECT_EQ(host.list.anchor(), host.keys[0].id);
    host.clickRow(2, Qt::ShiftModifier);
    EXPECT_EQ(host.selected.size(), 3);
    host.list.deleteButton()->click();
    EXPECT_EQ(deletes, 1);
}

} // namespace
} // namespace velotrine
