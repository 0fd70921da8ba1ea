/*
 * Turns JSON text into a tree of ContentValue in one recursive pass from left to right.
 * parseJsonText clears the result and hands it to a JsonReader, whose value() looks at one
 * character and passes control to the method for that kind; object() and array() call value()
 * again for what they hold. The methods share one position and one line number, and each that
 * succeeds leaves the position just past what it read. A failure stores its reason, and false
 * travels up to read(), which adds file and line.
 */
#include "engine/content/json_text.h"

#include <cstdint>
#include <memory>

namespace eng {

namespace {

class JsonReader {
  public:
    JsonReader(const std::string& text, const std::string& fileName)
        : s_(text), file_(std::make_shared<const std::string>(fileName)) {}

    bool read(ContentValue& out, std::string& error) {
        if (!value(out, 0)) {
            // line_ is where reading stopped, which may be well below the line where the
            // unfinished value began.
            error = *file_ + ":" + std::to_string(line_) + ": " + why_;
            return false;
        }
        space();
        if (i_ != s_.size()) {
            error = *file_ + ":" + std::to_string(line_) + ": text after the JSON value";
            return false;
        }
        return true;
    }

  private:
    const std::string& s_;
    // One string shared by the values made, so a value can still name its file after the reader is
    // gone.
    std::shared_ptr<const std::string> file_;
    size_t i_ = 0;
    int line_ = 1;
    std::string why_;

    static constexpr int kDeepest = 200;  // nesting beyond any map; a guard against a bad file

    bool fail(const std::string& why) {
        why_ = why;
        return false;
    }
    // Line breaks are counted only here. That is enough because string() refuses a raw line break,
    // so no other method can step over one.
    void space() {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == '\n')
                ++line_;
            else if (c != ' ' && c != '\t' && c != '\r')
                return;
            ++i_;
        }
    }
    bool literal(const char* word) {
        size_t n = std::char_traits<char>::length(word);
        // compare() cuts the length to what is left, so a text ending in "tru" is a mismatch, not
        // a read past the end.
        if (s_.compare(i_, n, word) != 0) return fail("not a JSON value");
        i_ += n;
        return true;
    }
    // Called before any children are read, so a map or list carries the line of its opening
    // bracket.
    void start(ContentValue& v, ContentValue::Kind kind) {
        v.kind = kind;
        v.file = file_;
        v.line = line_;
    }

    bool value(ContentValue& v, int depth) {
        // The outermost value has depth 0, so depth 200 is still read and 201 is refused before
        // the recursion goes further.
        if (depth > kDeepest) return fail("nested too deeply");
        space();
        if (i_ >= s_.size()) return fail("the text ends where a value should be");
        char c = s_[i_];
        if (c == '{') return object(v, depth);
        if (c == '[') return array(v, depth);
        if (c == '"') {
            start(v, ContentValue::Kind::Scalar);
            return string(v.scalar);
        }
        if (c == 't' || c == 'f') {
            start(v, ContentValue::Kind::Scalar);
            v.scalar = c == 't' ? "true" : "false";
            return literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            start(v, ContentValue::Kind::Null);
            return literal("null");
        }
        return number(v);
    }

    // Checks the form but converts nothing: the characters are copied, so 1.50 stays "1.50" and no
    // digits are lost.
    bool number(ContentValue& v) {
        size_t b = i_;
        auto digits = [&] {
            size_t d = i_;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
            return i_ > d;
        };
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        size_t first = i_;
        if (!digits()) return fail("not a JSON value");
        // Counted from after the minus sign: 0, -0 and 0.5 pass, while 01 and -01 have a digit run
        // of two and fail.
        if (s_[first] == '0' && i_ - first > 1) return fail("a bad number (a leading zero)");
        // The comma steps past the point first, then asks for at least one digit, so "1." fails.
        if (i_ < s_.size() && s_[i_] == '.' && (++i_, !digits())) return fail("a bad number");
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (!digits()) return fail("a bad number");
        }
        start(v, ContentValue::Kind::Scalar);
        v.scalar.assign(s_, b, i_ - b);
        return true;
    }

    // Splits a code point into six-bit groups behind a lead byte: 0xE9 gives 0xC3 (0xC0 | 3) and
    // 0xA9 (0x80 | 0x29).
    static void utf8(uint32_t cp, std::string& out) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool hex4(uint32_t& cp) {
        if (i_ + 4 > s_.size()) return fail("a bad \\u escape");
        cp = 0;
        for (int k = 0; k < 4; ++k) {
            char h = s_[i_++];
            cp <<= 4;
            if (h >= '0' && h <= '9')
                cp |= static_cast<uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
                cp |= static_cast<uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                cp |= static_cast<uint32_t>(h - 'A' + 10);
            else
                return fail("a bad \\u escape");
        }
        return true;
    }

    // Entered with the position on the opening quote. Appends to `out`, so callers pass an empty
    // string; bytes outside escapes are copied as they are, which keeps UTF-8 text intact.
    bool string(std::string& out) {
        ++i_;  // the opening quote
        while (true) {
            if (i_ >= s_.size()) return fail("a string without its closing quote");
            char c = s_[i_++];
            if (c == '"') return true;
            if (c == '\n') return fail("a line break inside a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) return fail("a string without its closing quote");
            char e = s_[i_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp < 0xDC00 && s_.compare(i_, 2, "\\u") == 0) {
                        i_ += 2;
                        uint32_t low = 0;
                        if (!hex4(low)) return false;
                        if (low >= 0xDC00 && low < 0xE000)
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    utf8(cp, out);
                    break;
                }
                default:
                    return fail(std::string("an unknown escape \\") + e);
            }
        }
    }

    bool object(ContentValue& v, int depth) {
        start(v, ContentValue::Kind::Map);
        ++i_;
        space();
        // The empty map is settled before the loop, since the loop insists on a key; that is also
        // why a comma before '}' is an error.
        if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
        while (true) {
            space();
            if (i_ >= s_.size() || s_[i_] != '"') return fail("a key (a string) expected");
            std::string key;
            if (!string(key)) return false;
            space();
            if (i_ >= s_.size() || s_[i_] != ':') return fail("':' expected after a key");
            ++i_;
            // The entry is added first and its value read in place. A repeated key makes a second
            // entry, and ContentValue::get finds the first.
            v.entries.emplace_back(std::move(key), ContentValue());
            if (!value(v.entries.back().second, depth + 1)) return false;
            space();
            if (i_ < s_.size() && s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
            return fail("',' or '}' expected");
        }
    }

    bool array(ContentValue& v, int depth) {
        start(v, ContentValue::Kind::List);
        ++i_;
        space();
        if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
        while (true) {
            v.items.emplace_back();
            if (!value(v.items.back(), depth + 1)) return false;
            space();
            if (i_ < s_.size() && s_[i_] == ',') {
                ++i_;
                continue;
            }
            if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
            return fail("',' or ']' expected");
        }
    }
};

}  // namespace

bool parseJsonText(const std::string& text, const std::string& fileName, ContentValue& out,
                   std::string& error) {
    // The reader appends to entries and items, so anything left from an earlier use has to go
    // first. After a failure `out` may hold the part that was read.
    out = ContentValue();
    return JsonReader(text, fileName).read(out, error);
}

}  // namespace eng
