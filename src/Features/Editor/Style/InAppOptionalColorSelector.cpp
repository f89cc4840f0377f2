#include "Features/Editor/Style/InAppOptionalColorSelector.h"

#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "Features/Editor/Style/InAppColorSelector.h"

#include <QVBoxLayout>

namespace velotrine {

InAppOptionalColorSelector::InAppOptionalColorSelector(const QString& label, QString defaultHex, QWidget* parent)
    : QWidget(parent)
    , m_defaultHex(std::move(defaultHex))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_picker = new InspectorSegmentedPicker(label.isEmpty() ? QStringLiteral("Style") : label,
        { { QVariant(false), QStringLiteral("None") }, { QVariant(true), QStringLiteral("Color") } }, this);
    column->addWidget(m_picker);
    m_selector = new InAppColorSelector({}, this);
    column->addWidget(m_selector);

    connect(m_picker, &InspectorChoiceBar::picked, this, [this](const QVariant& value) {
        if (value.toBool()) {
            if (!m_hex)
                emit colorEdited(m_defaultHex);
        } else if (m_hex) {
            emit colorEdited(std::nullopt);
        }
    });
    connect(m_selector, &InAppColorSelector::colorEdited, this,
        [this](const ColorEdit& edit) { emit colorEdited(edit.hex); });
    connect(m_selector, &InAppColorSelector::dragStarted, this, &InAppOptionalColorSelector::dragStarted);
    connect(m_selector, &InAppColorSelector::dragFinished, this, &InAppOptionalColorSelector::dragFinished);
    setHex(std::nullopt);
}

void InAppOptionalColorSelector::setHex(const std::optional<QString>& hex)
{
    m_hex = hex;
    m_picker->setSelection(QVariant(hex.has_value()));
    m_selector->setHex(hex.value_or(m_defaultHex));
    m_selector->setVisible(hex.has_value());
}

} // namespace velotrine

#include "moc_InAppOptionalColorSelector.cpp"
