#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <string_view>

namespace velotrine {

// One table of stored case names per enumeration. Specialise EnumNames<E> with
//   static constexpr EnumCase<E> cases[] = {{E::a, "a"}, ...};
// next to the enumeration; every reader and writer goes through the helpers below.
template <typename E> struct EnumCase {
    E value;
    std::string_view name;
};

template <typename E> struct EnumNames;

template <typename E> constexpr std::span<const EnumCase<E>> enumCases()
{
    return std::span<const EnumCase<E>>(EnumNames<E>::cases);
}

template <typename E> QString enumName(E value)
{
    for (const auto& entry : enumCases<E>()) {
        if (entry.value == value)
            return QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));
    }
    return {};
}

template <typename E> std::optional<E> enumFromName(QStringView name)
{
    for (const auto& entry : enumCases<E>()) {
        if (name == QLatin1StringView(entry.name.data(), qsizetype(entry.name.size())))
            return entry.value;
    }
    return std::nullopt;
}

} // namespace velotrine
