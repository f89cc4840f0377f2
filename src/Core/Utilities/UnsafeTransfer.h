#pragma once

#include <utility>

namespace velotrine {

// Carries one value through a hand-over between threads or tasks whose types do not say
// they may cross. It adds no locking: the sender must stop using the value once handed over.
template <typename T> struct UnsafeTransfer {
    T value;
};

template <typename T> UnsafeTransfer(T) -> UnsafeTransfer<T>;

} // namespace velotrine
