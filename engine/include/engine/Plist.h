#pragma once
// A small reader for XML property lists: enough for sprite atlases (dict, array,
// key, string, integer, real, true, false; data and date are kept as text).
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

class PlistValue {
public:
    enum class Type { None, String, Integer, Real, Bool, Array, Dict };

    Type type() const { return type_; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    // Text of a string (or of a number as written); empty otherwise.
    const std::string& asString() const { return text_; }
    double asNumber(double fallback = 0) const;
    // Clamped to the int range; NaN reads as the fallback.
    int asInt(int fallback = 0) const;
    // true/false; a number is true when non-zero; "true"/"YES" strings are true.
    bool asBool(bool fallback = false) const;

    // Dict lookup; a shared empty value when missing or when this is no dict.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const;
    const std::vector<std::string>& keys() const { return keys_; }      // dict keys in file order
    const std::vector<PlistValue>& items() const { return items_; }     // array items or dict values

    // Building (used by the parser).
    static PlistValue makeScalar(Type type, std::string text);
    static PlistValue makeArray() { PlistValue v; v.type_ = Type::Array; return v; }
    static PlistValue makeDict() { PlistValue v; v.type_ = Type::Dict; return v; }
    void append(PlistValue v) { items_.push_back(std::move(v)); }
    void insert(std::string key, PlistValue v);

private:
    Type type_ = Type::None;
    std::string text_;
    std::vector<std::string> keys_;
    std::vector<PlistValue> items_;
};

// Parses the text of an XML plist; the root object (the one inside <plist>), or a
// None value when the text is not a well-formed plist.
PlistValue parsePlist(const char* data, size_t size);
// Reads through the file-lookup service; None when missing or damaged.
PlistValue loadPlist(const std::string& fileName);

// The geometry strings of atlases: "{x,y}" and "{{x,y},{w,h}}". False when malformed.
bool parsePlistPoint(const std::string& text, Vec2& out);
bool parsePlistSize(const std::string& text, Size& out);
bool parsePlistRect(const std::string& text, Rect& out);

}  // namespace engine
