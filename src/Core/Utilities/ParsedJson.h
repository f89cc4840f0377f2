#pragma once

#include <QByteArray>
#include <QJsonValue>

#include <memory>

namespace velotrine {

// A JSON text parsed once: the records read straight from it (JsonReader::rootOf), and a Qt
// tree is made from it only for a caller that needs one. Nesting is bounded (kMaxDepth, as
// deep as Qt's own parser goes) and the top must be an object or an array. A failure throws
// JsonError (dataCorrupted) "The given data was not valid JSON (<reason> at offset <n>)."
class ParsedJson {
public:
    static constexpr int kMaxDepth = 1024;

    // Parsing is quickest when `text` has 64 bytes of spare capacity past its end (see
    // paddedForParsing); otherwise the parser copies it first.
    static std::shared_ptr<const ParsedJson> parse(const QByteArray& text);
    // A byte array of `size` bytes whose capacity leaves the parser its padding.
    static QByteArray paddedForParsing(qsizetype size);

    ~ParsedJson();
    ParsedJson(const ParsedJson&) = delete;
    ParsedJson& operator=(const ParsedJson&) = delete;

    bool rootIsObject() const;
    // The whole document as a Qt tree.
    QJsonValue rootTree() const;

    struct Data;
    const Data& data() const { return *m_data; }

private:
    ParsedJson();
    std::unique_ptr<Data> m_data;
};

} // namespace velotrine
