#include "Features/Editor/Framing/CropSheetBase.h"

#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Framing/CropApplyButton.h"
#include "Features/Editor/Framing/CropStage.h"
#include "Features/Editor/Inspector/SheetText.h"
#include "Platform/Imaging/BoundedImageReader.h"
#include "Platform/Media/FreezeFrameGrabber.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace velotrine {

CropSheetBase::CropSheetBase(const QString& title, const QString& subtitle, int pickerWidth,
    std::vector<AspectLock> locks, std::function<void()> onCancel, QWidget* parent)
    : QDialog(parent)
    , m_stage(new CropStage(this))
    , m_onCancel(std::move(onCancel))
{
    setWindowTitle(title);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 14, 14, 14);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = sheetLabel(title, SheetTextStyle::headline, this);
    m_title->setObjectName(QStringLiteral("cropSheetTitle"));
    m_subtitleText = subtitle;
    m_subtitle = sheetLabel(subtitle, SheetTextStyle::secondary, this);
    m_subtitle->setToolTip(subtitle);
    m_subtitle->setObjectName(QStringLiteral("cropSheetSubtitle"));
    m_subtitle->setFont(VelotrineTheme::systemFont(11, QFont::Normal));
    m_subtitle->setWordWrap(false);
    m_subtitle->setMinimumWidth(0);
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    // The segments alone: the picker's label is its accessible name, as the lock's title
    // needs the whole width.
    m_locks = std::move(locks);
    m_picker = new InspectorSegmentTrack(0.75, 6, this);
    m_picker->setObjectName(QStringLiteral("aspectPicker"));
    m_picker->setAccessibleName(QStringLiteral("Aspect"));
    std::vector<QString> labels;
    for (const AspectLock& lock : m_locks)
        labels.push_back(lock.label);
    m_picker->setLabels(std::move(labels));
    m_picker->setFixedWidth(pickerWidth);
    syncPicker();
    connect(m_picker, &InspectorSegmentTrack::segmentPressed, this, [this](int index) {
        if (index >= 0 && index < int(m_locks.size()))
            chooseAspectLock(m_locks[std::size_t(index)].raw);
    });
    header->addWidget(m_picker);
    column->addLayout(header);
    column->addWidget(hairlineRule(this));

    column->addWidget(m_stage, 1);
    connect(m_stage, &CropStage::cropChanged, this, &CropSheetBase::syncSummary);
    column->addWidget(hairlineRule(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(14, 14, 14, 14);
    footer->setSpacing(12);
    auto* reset = new VelotrineSecondaryButton(QStringLiteral("Reset"), this);
    reset->setObjectName(QStringLiteral("cropReset"));
    connect(reset, &QAbstractButton::clicked, this, [this] {
        m_stage->interaction().setCropRect(QRectF(0, 0, 1, 1));
        m_stage->update();
        syncSummary();
    });
    m_reset = reset;
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("cropSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setFont(VelotrineTheme::systemFont(11, QFont::Normal, true));
    QPalette secondary = m_summary->palette();
    secondary.setColor(QPalette::WindowText, VelotrineChromeContext::palette().secondaryLabel);
    m_summary->setPalette(secondary);
    auto* cancel = new VelotrineSecondaryButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cropCancel"));
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    m_cancel = cancel;
    m_apply = new CropApplyButton(QStringLiteral("Apply Crop"), this);
    m_apply->setObjectName(QStringLiteral("cropApply"));
    connect(m_apply, &QAbstractButton::clicked, this, [this] { apply(); });
    footer->addWidget(reset);
    footer->addWidget(m_summary);
    footer->addStretch(1);
    footer->addWidget(cancel);
    footer->addWidget(m_apply);
    column->addLayout(footer);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

QAbstractButton* CropSheetBase::applyButton() const { return m_apply; }

QString CropSheetBase::summaryText() const { return m_summary->text(); }

void CropSheetBase::syncSummary()
{
    const CropInteraction& crop = m_stage->interaction();
    m_summary->setText(CropInteraction::summary(crop.cropRect(), crop.mediaSize()));
}

void CropSheetBase::syncPicker()
{
    std::vector<bool> selected;
    for (const AspectLock& lock : m_locks)
        selected.push_back(lock.raw == m_lock);
    m_picker->setSelected(std::move(selected));
}

void CropSheetBase::chooseAspectLock(const QString& raw)
{
    if (raw == m_lock)
        return;
    m_lock = raw;
    syncPicker();
    CropInteraction& crop = m_stage->interaction();
    crop.setDisplayAspect(ratioOf(raw));
    crop.applyAspectPreset();
    m_stage->update();
    syncSummary();
}

void CropSheetBase::loadMovie(const QString& path, double seconds)
{
    QPointer<CropSheetBase> guard(this);
    PreviewFrameGrabber::shared().request(
        path, seconds, kQuickFrameEdge, m_quickFrames, m_quickFrames.next(), [guard](const QImage& frame) {
            if (guard && !frame.isNull() && !guard->m_stage->hasStill())
                guard->m_stage->setQuickFrame(frame);
        });
    QtConcurrent::run([path, seconds] {
        try {
            const QImage still = FreezeFrameGrabber::grabWithGenerator(path, seconds, kStillEdge);
            return std::pair { still, CropStage::displaySourceFor(still) };
        } catch (...) {
            // A file that does not decode leaves the quick frame (or the spinner).
            return std::pair { QImage(), QImage() };
        }
    }).then(this, [this](const std::pair<QImage, QImage>& loaded) {
        if (!loaded.first.isNull())
            m_stage->setStill(loaded.first, loaded.second);
    });
}

void CropSheetBase::loadImage(const QString& path)
{
    QtConcurrent::run([path] {
        const std::optional<QImage> image = readBoundedImageFile(path, 256 * 1024 * 1024, kStillEdge);
        const QImage still = image ? image->convertToFormat(QImage::Format_ARGB32_Premultiplied) : QImage();
        return std::pair { still, CropStage::displaySourceFor(still) };
    }).then(this, [this](const std::pair<QImage, QImage>& loaded) {
        if (!loaded.first.isNull())
            m_stage->setStill(loaded.first, loaded.second);
    });
}

void CropSheetBase::keyPressEvent(QKeyEvent* event)
{
    // The host closes the sheet: Escape cancels, Return or Enter applies.
    const bool cancel = event->key() == Qt::Key_Escape;
    const bool accept = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!cancel && !accept) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    if (accept)
        apply();
    else if (m_onCancel)
        m_onCancel();
}

void CropSheetBase::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // After the layout has given the label its width.
    QTimer::singleShot(0, this, [this] {
        m_subtitle->setText(
            m_subtitle->fontMetrics().elidedText(m_subtitleText, Qt::ElideRight, std::max(m_subtitle->width(), 0)));
    });
}

void CropSheetBase::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), VelotrineChromeContext::palette().surface);
}

} // namespace velotrine

#include "moc_CropSheetBase.cpp"
