// XML plists for the sprite atlases, read by hand. Weighed against libplist: the atlases
// are XML from our own generator (binary plists are never needed), this reader bounds
// nesting and has its own fuzz target, and the Android build would otherwise have to
// compile libplist (LGPL, autotools) into the app's library.
#include "engine/Plist.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/FileUtils.h"

namespace engine {

// ---- PlistValue ----

PlistValue PlistValue::makeScalar(Type type, std::string text) {
    // Scalars keep their source text, and the as... methods convert it on each call.
    PlistValue v;
    v.type_ = type;
    v.text_ = std::move(text);
    return v;
}

// Reads the longest numeric prefix, so "12px" gives 12, while text with no number at its start
// gives the fallback. A Bool counts as 1 or 0; a dict or array gives the fallback.
double PlistValue::asNumber(double fallback) const {
    if (type_ == Type::Bool) return text_ == "true" ? 1 : 0;
    if (type_ != Type::Integer && type_ != Type::Real && type_ != Type::String) return fallback;
    const char* s = text_.c_str();
    char* end = nullptr;
    double d = std::strtod(s, &end);
    return end == s ? fallback : d;
}

int PlistValue::asInt(int fallback) const {
    double d = asNumber(fallback);
    // The range is checked before the cast, because converting an out-of-range or NaN double to
    // int is undefined. So "3000000000" gives 2147483647, and "-3.9" is cut toward zero to -3.
    if (std::isnan(d)) return fallback;
    if (d >= 2147483647.0) return 2147483647;
    if (d <= -2147483648.0) return -2147483647 - 1;
    return int(d);
}

bool PlistValue::asBool(bool fallback) const {
    switch (type_) {
        case Type::Bool: return text_ == "true";
        case Type::Integer:
        case Type::Real: return asNumber(0) != 0;
        case Type::String: return text_ == "true" || text_ == "YES" || text_ == "yes" || text_ == "1";
        default: return fallback;
    }
}

// A missing key or a value that is not a dict gives a shared empty value that lives as long as the
// program, so lookups can be chained without checks: root["a"]["b"] works even when "a" is absent.
// A found item is returned by reference into items_, which a later insert may invalidate.
const PlistValue& PlistValue::operator[](const std::string& key) const {
    static const PlistValue none;
    if (type_ != Type::Dict) return none;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return items_[i];
    return none;
}

bool PlistValue::has(const std::string& key) const {
    if (type_ != Type::Dict) return false;
    for (const auto& k : keys_)
        if (k == key) return true;
    return false;
}

// keys_ and items_ run in parallel: keys_[i] names items_[i], in order of first appearance. Both
// must grow together, or lookups would return the wrong item.
void PlistValue::insert(std::string key, PlistValue v) {
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) {  // a repeated key: the later one wins
            items_[i] = std::move(v);
            return;
        }
    keys_.push_back(std::move(key));
    items_.push_back(std::move(v));
}

// ---- parser ----

namespace {

// The root value has depth 0 and each dict or array adds 1, so a value at depth 64 is read and one
// at 65 fails the document. The limit bounds the recursion in parseValue and with it the stack.
constexpr int kMaxDepth = 64;

struct Tag {
    std::string name;
    bool closing = false;      // </name>
    bool selfClosing = false;  // <name/>
};

// A recursive-descent reader over the bytes from p_ up to end_. It does not copy them, so they
// must outlive the parser, and they need no terminating NUL because each read is checked against
// end_. The position only moves forward: a parsing step that returns false ends the whole parse,
// with no second try.
class Parser {
public:
    Parser(const char* data, size_t size) : p_(data), end_(data + size) {}

    bool parseDocument(PlistValue& out) {
        if (startsWith("\xEF\xBB\xBF")) p_ += 3;  // a UTF-8 byte-order mark some editors write
        Tag tag;
        if (!nextTag(tag)) return false;
        if (tag.name == "plist" && !tag.closing) {
            if (tag.selfClosing) return false;
            Tag inner;
            // The plist element must hold exactly one value. An empty one fails, since parseValue
            // refuses the closing tag, and a second value fails where the close is expected.
            // Whatever follows the closing tag is not read.
            if (!nextTag(inner)) return false;
            if (!parseValue(inner, out, 0)) return false;
            Tag close;
            return nextTag(close) && close.closing && close.name == "plist";
        }
        return parseValue(tag, out, 0);  // a bare root object
    }

private:
    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }

    bool startsWith(const char* s) const {
        size_t n = std::strlen(s);
        return size_t(end_ - p_) >= n && std::memcmp(p_, s, n) == 0;
    }

    bool skipPast(const char* s) {
        size_t n = std::strlen(s);
        // Comparing the remaining length first keeps memcmp inside the buffer. When the marker is
        // absent, everything left is consumed.
        while (size_t(end_ - p_) >= n) {
            if (std::memcmp(p_, s, n) == 0) {
                p_ += n;
                return true;
            }
            ++p_;
        }
        p_ = end_;
        return false;
    }

    // The next element tag, skipping declarations, comments, doctype and blank text.
    bool nextTag(Tag& tag) {
        // Comments are tested before the general "<!" case, which stops at the first '>' and would
        // end inside a comment that contains one. Text other than blanks between tags makes the
        // call fail.
        for (;;) {
            skipSpace();
            if (p_ >= end_ || *p_ != '<') return false;
            if (startsWith("<?")) {
                if (!skipPast("?>")) return false;
            } else if (startsWith("<!--")) {
                if (!skipPast("-->")) return false;
            } else if (startsWith("<!")) {
                if (!skipPast(">")) return false;
            } else {
                break;
            }
        }
        ++p_;  // '<'
        // Starts from a clean tag, so no flag or name from the caller's previous use carries over.
        tag = Tag{};
        if (p_ < end_ && *p_ == '/') {
            tag.closing = true;
            ++p_;
        }
        while (p_ < end_ && (std::isalnum(static_cast<unsigned char>(*p_)) || *p_ == '_' || *p_ == '-' || *p_ == ':'))
            tag.name += *p_++;
        if (tag.name.empty()) return false;
        // Attributes are skipped (plist's version="1.0" is the only one in use).
        char quote = 0;
        // Quotes are tracked so that a '>' or '/' inside an attribute value does not end or close
        // the tag. A slash counts as self-closing only if nothing but blanks follows it before
        // '>': in <a b=c/d> the d clears the flag again.
        while (p_ < end_) {
            char c = *p_++;
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '/') {
                tag.selfClosing = true;
            } else if (c == '>') {
                return true;
            } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                tag.selfClosing = false;
            }
        }
        return false;
    }

    // Character data up to "</name>", with entities decoded.
    bool readText(const std::string& name, std::string& out) {
        out.clear();
        // The '>' is left off because blanks may stand before it, as in "</key >". Checking for it
        // afterwards also refuses a longer name such as "</keys>".
        std::string closeTag = "</" + name;
        while (p_ < end_) {
            if (*p_ == '<') {
                // CDATA is copied as it stands, without decoding entities, and may be mixed with
                // ordinary text. Any other markup before the closing tag, even a comment, fails
                // the read.
                if (startsWith("<![CDATA[")) {
                    p_ += 9;
                    const char* start = p_;
                    if (!skipPast("]]>")) return false;
                    // p_ is now just past the three characters of "]]>", so they are taken off the
                    // length.
                    out.append(start, size_t(p_ - 3 - start));
                    continue;
                }
                if (!startsWith(closeTag.c_str())) return false;
                p_ += closeTag.size();
                skipSpace();
                if (p_ >= end_ || *p_ != '>') return false;
                ++p_;
                return true;
            }
            if (*p_ == '&') {
                if (!readEntity(out)) return false;
                continue;
            }
            out += *p_++;
        }
        return false;
    }

    bool readEntity(std::string& out) {
        const char* semi = static_cast<const char*>(std::memchr(p_, ';', size_t(end_ - p_)));
        // p_ stands on '&', so the name between it and ';' may have at most nine characters. The
        // longest code point, "&#x10FFFF;", has its ';' at offset 9 and fits. The limit also stops
        // a stray '&' from pairing with a distant semicolon.
        if (!semi || semi - p_ > 10) return false;
        std::string ent(p_ + 1, semi);
        p_ = semi + 1;
        if (ent == "lt") out += '<';
        else if (ent == "gt") out += '>';
        else if (ent == "amp") out += '&';
        else if (ent == "quot") out += '"';
        else if (ent == "apos") out += '\'';
        else if (ent.size() > 1 && ent[0] == '#') {
            // Decimal and hexadecimal forms meet here: "&#65;" and "&#x41;" both give 65, the
            // letter A.
            unsigned long cp = ent[1] == 'x' || ent[1] == 'X' ? std::strtoul(ent.c_str() + 2, nullptr, 16)
                                                              : std::strtoul(ent.c_str() + 1, nullptr, 10);
            appendUtf8(out, cp);
        } else {
            return false;
        }
        return true;
    }

    // Splits the code point into six-bit groups behind a lead byte that tells the length. For 0xE9
    // the two-byte branch writes 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9. Values from 0x110000 up
    // append nothing.
    static void appendUtf8(std::string& out, unsigned long cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x110000) {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    // Reads the value whose opening tag the caller has already taken, up to and including its
    // closing tag. On failure out may be partly filled; parsePlist discards it then.
    bool parseValue(const Tag& tag, PlistValue& out, int depth) {
        if (tag.closing || depth > kMaxDepth) return false;
        const std::string& n = tag.name;
        if (n == "dict") {
            out = PlistValue::makeDict();
            if (tag.selfClosing) return true;
            for (;;) {
                Tag t;
                if (!nextTag(t)) return false;
                // Expects pairs of key and value until the dict closes. A key followed directly by
                // </dict> fails, because parseValue refuses a closing tag.
                if (t.closing) return t.name == "dict";
                if (t.name != "key") return false;
                std::string key;
                if (!t.selfClosing && !readText("key", key)) return false;
                Tag vt;
                if (!nextTag(vt)) return false;
                PlistValue v;
                if (!parseValue(vt, v, depth + 1)) return false;
                out.insert(std::move(key), std::move(v));
            }
        }
        if (n == "array") {
            out = PlistValue::makeArray();
            if (tag.selfClosing) return true;
            for (;;) {
                Tag t;
                if (!nextTag(t)) return false;
                if (t.closing) return t.name == "array";
                PlistValue v;
                if (!parseValue(t, v, depth + 1)) return false;
                out.append(std::move(v));
            }
        }
        if (n == "true" || n == "false") {
            out = PlistValue::makeScalar(PlistValue::Type::Bool, n);
            // The tag name is the value. The long form <true></true> is accepted too, with any
            // text between the tags read and dropped.
            if (tag.selfClosing) return true;
            std::string ignored;
            return readText(n, ignored);
        }
        PlistValue::Type type;
        // Data and dates are kept as their raw text; base64 is not decoded.
        if (n == "string" || n == "data" || n == "date") type = PlistValue::Type::String;
        else if (n == "integer") type = PlistValue::Type::Integer;
        else if (n == "real") type = PlistValue::Type::Real;
        else return false;
        std::string text;
        if (!tag.selfClosing && !readText(n, text)) return false;
        out = PlistValue::makeScalar(type, std::move(text));
        return true;
    }

    const char* p_;
    const char* end_;
};

}  // namespace

PlistValue parsePlist(const char* data, size_t size) {
    PlistValue root;
    if (!data || size == 0) return root;
    Parser parser(data, size);
    // A fresh value is returned on failure, so callers see an empty result and not the part read
    // before the error.
    if (!parser.parseDocument(root)) return PlistValue();
    return root;
}

PlistValue loadPlist(const std::string& fileName) {
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(FileUtils::getInstance()->getFileData(fileName.c_str(), "rb", &size));
    if (!data) return PlistValue();
    return parsePlist(reinterpret_cast<const char*>(data.get()), size);
}

// ---- "{x,y}" geometry ----

namespace {
// Pulls the numbers out of a string like "{{1,2},{3,4}}"; the braces' nesting is checked loosely.
int readNumbers(const std::string& text, float* out, int maxCount) {
    int count = 0;
    const char* s = text.c_str();
    while (*s) {
        if (*s == '{' || *s == '}' || *s == ',' || *s == ' ') {
            ++s;
            continue;
        }
        char* end = nullptr;
        double d = std::strtod(s, &end);
        if (end == s) return -1;
        if (count == maxCount || !std::isfinite(d) || std::fabs(d) > 1e7) return -1;  // no atlas is that big
        out[count++] = float(d);
        s = end;
    }
    return count;
}
}  // namespace

bool parsePlistPoint(const std::string& text, Vec2& out) {
    // The numbers land in a local array first, so out stays untouched unless exactly two were
    // found.
    float n[2];
    if (readNumbers(text, n, 2) != 2) return false;
    out = Vec2(n[0], n[1]);
    return true;
}

bool parsePlistSize(const std::string& text, Size& out) {
    float n[2];
    if (readNumbers(text, n, 2) != 2) return false;
    out = Size(n[0], n[1]);
    return true;
}

bool parsePlistRect(const std::string& text, Rect& out) {
    float n[4];
    if (readNumbers(text, n, 4) != 4) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

}  // namespace engine
