#include "Features/Editor/Inspector/LayerSizeRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace velotrine {

QWidget* layerSizeRow(QWidget* width, QWidget* height, QWidget* aspectLock)
{
    auto* sizes = new QWidget;
    auto* sizeColumn = new QVBoxLayout(sizes);
    sizeColumn->setContentsMargins(0, 0, 0, 0);
    sizeColumn->setSpacing(0);
    sizeColumn->addWidget(width);
    sizeColumn->addWidget(height);
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(6);
    rowLayout->addWidget(sizes, 1);
    rowLayout->addWidget(aspectLock, 0, Qt::AlignVCenter);
    return row;
}

} // namespace velotrine
