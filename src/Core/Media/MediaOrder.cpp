#include "Core/Media/MediaOrder.h"

#include <QCollator>

#include <algorithm>

namespace velotrine::MediaOrder {

namespace {

QCollator naturalCollator()
{
    // The C locale (as tests and services run) collates by code point, without numbers.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

bool lessThan(const QString& a, const QString& b)
{
    thread_local const QCollator collator = naturalCollator();
    return collator.compare(a, b) < 0;
}

void sort(QList<MediaReference>& media)
{
    const auto byPath
        = [](const MediaReference& a, const MediaReference& b) { return lessThan(a.relativePath, b.relativePath); };
    if (!std::is_sorted(media.cbegin(), media.cend(), byPath))
        std::stable_sort(media.begin(), media.end(), byPath);
}

} // namespace velotrine::MediaOrder
