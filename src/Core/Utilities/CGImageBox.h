#pragma once

#include <QImage>

namespace velotrine {

// One bitmap held by an object, so the object caches (frame renderer, feathered masks)
// can share images by pointer. The box keeps its reference to the image for its lifetime.
class CGImageBox {
public:
    explicit CGImageBox(QImage image)
        : image(std::move(image))
    {
    }

    const QImage image;
};

} // namespace velotrine
