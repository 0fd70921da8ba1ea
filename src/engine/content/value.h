// A value read from a content file, with the file and line it came from, so that every problem
// found later can be reported as `file:line: ...`.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct ContentValue {
    enum class Kind { Null, Scalar, List, Map };
    Kind kind = Kind::Null;
    std::string scalar;
    std::vector<ContentValue> items;                            // List
    std::vector<std::pair<std::string, ContentValue>> entries;  // Map, in file order
    std::shared_ptr<const std::string> file;
    int line = 0;

    // Declared here and made in value.cpp: clang with libstdc++ cannot make them inside the
    // class, where the entries' pair type is not yet complete.
    ContentValue();
    ContentValue(const ContentValue&);
    ContentValue(ContentValue&&) noexcept;
    ContentValue& operator=(const ContentValue&);
    ContentValue& operator=(ContentValue&&) noexcept;
    ~ContentValue();

    bool isScalar() const { return kind == Kind::Scalar; }
    bool isList() const { return kind == Kind::List; }
    bool isMap() const { return kind == Kind::Map; }
    bool isNull() const { return kind == Kind::Null; }
    const ContentValue* get(std::string_view key) const;
    // "content/scenes/title.yaml:12"
    std::string where() const {
        return (file ? *file : std::string("?")) + ":" + std::to_string(line);
    }

    // Scalar conversions; nullopt when the text is not of that kind.
    std::optional<bool> asBool() const;
    std::optional<long long> asInt() const;
    std::optional<double> asNumber() const;

    static ContentValue makeScalar(std::string s, int line = 0);
};

inline const ContentValue* ContentValue::get(std::string_view key) const {
    for (const auto& [k, v] : entries)
        if (k == key) return &v;
    return nullptr;
}

inline ContentValue ContentValue::makeScalar(std::string s, int line) {
    ContentValue v;
    v.kind = Kind::Scalar;
    v.scalar = std::move(s);
    v.line = line;
    return v;
}

}  // namespace eng
