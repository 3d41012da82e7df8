#pragma once
// The process-wide string table: picks the language at start, hands out texts by key and
// the bitmap fonts that suit the language.
#include <string>

struct xnExtstrMini;

// Language code per language index (the string file is "pic/String<code>.txt").
extern const char* const resourceLocalized[4];
// Fonts per language index: entry 2*index is the plain font, 2*index + 1 the outlined one.
extern const char* const fontsName[8];

class LocalizedString {
public:
    // Detects the language, loads its string file; true when the file was loaded.
    // Replaces any existing instance (texts handed out before become invalid).
    static bool Create();
    // The same without detection. An index outside 0..3 is taken as 0.
    static bool Create(int languageIndex, const char* fileName);
    static LocalizedString* Share();
    static void Destroy();

    // The language query's answer: 1 for mainland China, 2 for Taiwan or Hong Kong, 0 otherwise.
    static int ClassifyLanguage(const std::string& deviceLanguage);
    // 2 ("TC") for every Chinese locale so marked, 0 ("EN") for everything else.
    static int DetectLanguageIndex();

    // The text for the key, or the key itself when the table lacks it or none is loaded.
    // With a variant set, a text the table holds under "<key>_<variant>" comes first.
    const char* GetString(const char* key) const;
    // A host's own texts for its own keys and conventions ("desktop": the quit prompt
    // names the desktop's key); "" (the default) keeps the phone's texts.
    static void SetVariant(const std::string& variant);
    // Plain font when true, outlined font when false.
    const char* GetFont(bool plain) const;

    int GetLanguageIndex() const { return m_languageIndex; }
    const char* GetLanguageCode() const;  // "EN", "TC" or "JP"
    bool HasTable() const { return m_table != nullptr; }

    LocalizedString(const LocalizedString&) = delete;
    LocalizedString& operator=(const LocalizedString&) = delete;

private:
    LocalizedString() = default;
    ~LocalizedString();

    int m_languageIndex = -1;
    xnExtstrMini* m_table = nullptr;
};

// For code that may run before the table exists (an alert at start, a screen built by a
// test): the key's text, or the key itself without a table; the language's outlined
// font, or the English one without a table.
const char* LocalizedText(const char* key);
const char* LocalizedLabelFont();
