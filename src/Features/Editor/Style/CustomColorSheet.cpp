#include "Features/Editor/Style/CustomColorSheet.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Style/CheckerboardSwatch.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velotrine {

namespace {

constexpr int kColorSheetWidth = 280;

// The colour well: the colour over a checkerboard where it is translucent.
class CustomColorWell final : public QAbstractButton {
public:
    CustomColorWell(const CustomColorSheet* sheet, QWidget* parent)
        : QAbstractButton(parent)
        , m_sheet(sheet)
    {
        setFixedSize(44, 24);
        setAccessibleName(QStringLiteral("Pick"));
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor color = m_sheet->color();
        if (color.alpha() < 255)
            CheckerboardSwatch::paint(painter, box, 5);
        painter.setPen(QPen(withOpacity(VelotrineChromeContext::primaryLabel(), 0.2), 1));
        painter.setBrush(color);
        painter.drawRoundedRect(box, 5, 5);
    }

private:
    const CustomColorSheet* m_sheet;
};

} // namespace

CustomColorSheet::CustomColorSheet(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Custom color"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(kColorSheetWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Custom color"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(VelotrineTheme::headlineFont());
    column->addWidget(title);
    m_well = new CustomColorWell(this, this);
    connect(m_well, &QAbstractButton::clicked, this, &CustomColorSheet::openChooser);
    column->addWidget(m_well);
    auto* row = new QHBoxLayout();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    auto* use = new QPushButton(QStringLiteral("Use Color"), this);
    use->setDefault(true);
    m_cancel = cancel;
    m_use = use;
    row->addWidget(cancel);
    row->addStretch(1);
    row->addWidget(use);
    column->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(use, &QPushButton::clicked, this, [this] {
        const QColor chosen = m_color;
        accept();
        emit colorChosen(chosen);
    });
}

void CustomColorSheet::setColor(const QColor& color)
{
    m_color = color;
    m_well->update();
}

void CustomColorSheet::openChooser()
{
    if (m_chooser) {
        m_chooser->raise();
        return;
    }
    m_chooser = new QColorDialog(m_color, this);
    m_chooser->setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    m_chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_chooser, &QColorDialog::currentColorChanged, this, &CustomColorSheet::setColor);
    m_chooser->open();
}

} // namespace velotrine

#include "moc_CustomColorSheet.cpp"
