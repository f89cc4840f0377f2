#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace velotrine::tool {

// One page of the inspector gallery: the inspector it renders, and what to do once it is
// shown (an inspector that closes its sections on appearing opens them again there).
struct InspectorGalleryFixture {
    QString name;
    std::function<QWidget*()> make;
    std::function<void(QWidget* inspector)> afterShow = {};
};

} // namespace velotrine::tool
