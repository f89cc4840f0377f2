#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace velotrine {

// The small property-list dictionaries our caches keep on disk: each key holds one real or a
// list of reals. Written in the binary form; read from the binary or the XML form.
namespace BinaryPropertyList {

// A value as written: an 8-byte real, or a list of 4-byte reals.
using WrittenValue = std::variant<double, std::vector<float>>;

// A value as read. Numbers (integers and reals of 4 or 8 bytes) are widened to double;
// `isList` tells a list from a single number. Values of other kinds (text, booleans) are
// kept as `other` so that unknown keys do not spoil a file.
struct ReadValue {
    bool isList = false;
    bool other = false;
    double number = 0;
    std::vector<double> numbers;
};

QByteArray write(const std::vector<std::pair<QString, WrittenValue>>& dictionary);

// The top-level dictionary of a file received from anywhere: every offset, reference, count
// and width is checked against the data, and nothing nests deeper than dictionary -> list ->
// number. Nothing for anything else.
std::optional<std::map<QString, ReadValue>> read(const QByteArray& data);

} // namespace BinaryPropertyList

} // namespace velotrine
