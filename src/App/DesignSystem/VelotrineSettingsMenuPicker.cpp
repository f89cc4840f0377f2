#include "App/DesignSystem/VelotrineSettingsMenuPicker.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineFormField.h"
#include "Core/UI/VelotrineTheme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velotrine {

VelotrineSettingsMenuPicker::VelotrineSettingsMenuPicker(
    const QString& title, std::vector<VelotrineMenuPicker::Option> options, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title))
    , m_picker(new VelotrineMenuPicker)
{
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(VelotrineTheme::systemFont(11, QFont::Normal));
    m_picker->setOptions(std::move(options));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_title);
    column->addWidget(new VelotrineFormField(m_picker));
    applyPalette();
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] { applyPalette(); });
}

void VelotrineSettingsMenuPicker::applyPalette()
{
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, VelotrineChromeContext::palette().secondaryLabel);
    m_title->setPalette(palette);
}

} // namespace velotrine

#include "moc_VelotrineSettingsMenuPicker.cpp"
