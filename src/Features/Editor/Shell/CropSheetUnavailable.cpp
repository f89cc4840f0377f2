#include "Features/Editor/Shell/CropSheetUnavailable.h"

#include "Core/UI/VelotrineTheme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velotrine {

QString CropSheetUnavailable::message() { return QStringLiteral("Couldn’t open crop editor for this layer."); }

CropSheetUnavailable::CropSheetUnavailable(std::function<void()> onClose, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Crop"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    auto* text = new QLabel(message(), this);
    text->setTextFormat(Qt::PlainText);
    text->setFont(VelotrineTheme::bodyFont());
    column->addWidget(text, 0, Qt::AlignHCenter);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, [onClose] {
        if (onClose)
            onClose();
    });
    column->addWidget(close, 0, Qt::AlignHCenter);
}

} // namespace velotrine

#include "moc_CropSheetUnavailable.cpp"
