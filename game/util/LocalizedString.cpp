/*
 * Chooses a language, loads its string file and serves texts and font names from one shared
 * instance. Create replaces that instance, and the LocalizedText and LocalizedLabelFont wrappers
 * read it through Share, falling back when there is none. The text variant is kept outside the
 * instance, so it survives Create and Destroy.
 */
#include "util/LocalizedString.h"

#include <cstdio>

#include "engine/Device.h"
#include "util/xnExtstrMini.h"

const char* const resourceLocalized[4] = {"EN", "TC", "TC", "JP"};
const char* const fontsName[8] = {
    "star_en.fnt", "star_en_o.fnt",  //
    "zz_tc.fnt",   "zz_tc_o.fnt",    //
    "zz_tc.fnt",   "zz_tc_o.fnt",    //
    "BOG_JP.fnt",  "BOG_O_JP.fnt",
};

namespace {
const int kLanguageCount = 4;

LocalizedString*& instanceSlot() {
    static LocalizedString* instance = nullptr;
    return instance;
}

int validIndex(int index) { return (index >= 0 && index < kLanguageCount) ? index : 0; }
}  // namespace

LocalizedString::~LocalizedString() {
    if (m_table) m_table->Free();
}

int LocalizedString::ClassifyLanguage(const std::string& deviceLanguage) {
    if (deviceLanguage.find("CN") != std::string::npos) return 1;
    if (deviceLanguage.find("TW") != std::string::npos || deviceLanguage.find("HK") != std::string::npos)
        return 2;
    return 0;
}

int LocalizedString::DetectLanguageIndex() {
    const int answer = ClassifyLanguage(engine::getDeviceLanguage());
    // Both Chinese answers become 2, so detection yields only 0 or 2; indices 1 and 3 are
    // reachable only through the explicit Create.
    return (answer == 1 || answer == 2) ? 2 : 0;
}

bool LocalizedString::Create() {
    const int index = DetectLanguageIndex();
    char fileName[64];
    std::snprintf(fileName, sizeof fileName, "pic/String%s.txt", resourceLocalized[index]);
    return Create(index, fileName);
}

bool LocalizedString::Create(int languageIndex, const char* fileName) {
    Destroy();
    LocalizedString* created = new LocalizedString();
    created->m_languageIndex = validIndex(languageIndex);
    // Published before the import, so a failed load still leaves an instance that returns keys as
    // texts and knows its fonts.
    instanceSlot() = created;
    created->m_table = xnExtstrMini::Import(fileName);
    return created->m_table != nullptr;
}

LocalizedString* LocalizedString::Share() { return instanceSlot(); }

void LocalizedString::Destroy() {
    delete instanceSlot();
    instanceSlot() = nullptr;
}

namespace {
std::string& textVariant() {
    static std::string variant;
    return variant;
}
}  // namespace

void LocalizedString::SetVariant(const std::string& variant) { textVariant() = variant; }

const char* LocalizedString::GetString(const char* key) const {
    if (!m_table) return key;
    // A null key must skip this branch, because building a std::string from null is undefined.
    if (key && !textVariant().empty()) {
        const std::string variantKey = std::string(key) + "_" + textVariant();
        const char* text = m_table->ReadString(variantKey.c_str());
        // A miss is recognised by pointer, not content: ReadString then returns its own argument,
        // which would dangle once variantKey is destroyed.
        if (text != variantKey.c_str()) return text;
    }
    return m_table->ReadString(key);
}

const char* LocalizedString::GetFont(bool plain) const {
    // Index 2 outlined gives 2 * 2 + 1 = 5, "zz_tc_o.fnt".
    return fontsName[2 * validIndex(m_languageIndex) + (plain ? 0 : 1)];
}

const char* LocalizedString::GetLanguageCode() const { return resourceLocalized[validIndex(m_languageIndex)]; }

const char* LocalizedText(const char* key) {
    const LocalizedString* strings = LocalizedString::Share();
    return strings ? strings->GetString(key) : key;
}

const char* LocalizedLabelFont() {
    const LocalizedString* strings = LocalizedString::Share();
    return strings ? strings->GetFont(false) : fontsName[1];
}
