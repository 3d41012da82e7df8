#include "ResourceTree.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "engine/BMFont.h"
#include "engine/Device.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "shell/GameStart.h"
#include "shell/ZipResourceFileUtils.h"
#include "util/LocalizedString.h"
#include "util/xnCSVReader.h"

namespace assets_test {

namespace {
Language languageAt(int index) {
    return {index, resourceLocalized[index], fontsName[2 * index], fontsName[2 * index + 1]};
}

// Several indexes share a language (mainland China and Taiwan both read TC): keep the first.
void addOnce(std::vector<Language>& languages, const Language& language) {
    for (const auto& known : languages)
        if (known.code == language.code) return;
    languages.push_back(language);
}
}  // namespace

std::vector<Language> deviceLanguages() {
    // Asked of the game's own detection, so a change of its mapping moves the check along.
    std::vector<Language> out;
    for (const char* device : {"en_US", "zh_TW", "zh_CN", "ja_JP"}) {
        engine::setLanguageOverride(device);
        addOnce(out, languageAt(LocalizedString::DetectLanguageIndex()));
    }
    engine::setLanguageOverride("");
    return out;
}

std::vector<Language> allLanguages() {
    std::vector<Language> out;
    for (int index = 0; index < 4; ++index) addOnce(out, languageAt(index));
    return out;
}

void useShippedTree(const std::string& languageCode) {
    engine::FileUtils::getInstance()->setResourceRoot(HUEDROP_ASSETS_DIR);
    // The game's own file set-up: search paths and the packed archive mounted through
    // the archive layer, so a broken layer fails these checks.
    GameStartSetUpFiles();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!languageCode.empty()) files->addSearchPath("pic/" + languageCode);
    files->purgeCachedEntries();
}

bool findInTree(const std::string& name, std::string* resolved) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(name);
    if (resolved) *resolved = path;
    const std::string& root = files->getResourceRoot();
    if (path.compare(0, root.size(), root) == 0) return files->isFileExist(path);
    // An archive entry is named by its path below the root; it counts when it reads intact.
    auto* zip = dynamic_cast<ZipResourceFileUtils*>(files);
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> bytes(zip ? zip->getFileDataFromZipResource(path.c_str(), &size) : nullptr);
    return bytes != nullptr;
}

bool isArchiveEntryPath(const std::string& resolved) {
    const std::string& root = engine::FileUtils::getInstance()->getResourceRoot();
    return !resolved.empty() && resolved.compare(0, root.size(), root) != 0;
}

std::string readThroughLookup(const std::string& name) {
    unsigned long size = 0;
    unsigned char* bytes = engine::FileUtils::getInstance()->getFileData(name.c_str(), "rb", &size);
    std::string out(reinterpret_cast<const char*>(bytes), bytes ? size : 0);
    delete[] bytes;
    return out;
}

std::string readPlainFile(const std::string& relativePath) {
    std::ifstream in(std::string(HUEDROP_ASSETS_DIR) + "/" + relativePath, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool readTable(const std::string& name, xnCSVReader& reader) {
    const std::string bytes = readThroughLookup(name);
    return !bytes.empty() && reader.Create(bytes.data(), static_cast<int>(bytes.size()), name);
}

std::vector<std::string> columnCells(xnCSVReader& reader, const std::string& column) {
    std::vector<std::string> out;
    for (int row = 0; row < reader.GetRowCount(); ++row) out.push_back(reader.FindValue(row, column));
    return out;
}

std::vector<std::string> iconPictures(const std::string& table) {
    xnCSVReader reader;
    std::vector<std::string> out;
    if (!readTable(table, reader)) return out;
    for (const auto& cell : columnCells(reader, "Icon")) out.push_back(cell + ".png");
    return out;
}

std::string Problems::text() const {
    std::ostringstream out;
    for (const auto& problem : list_) out << "  - " << problem << "\n";
    return out.str();
}

void releaseEngineCaches() {
    // Nodes first: they hold frames and textures, which must go while the context lives.
    engine::AutoreleasePool::instance().drain();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::BMFont::purgeCache();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::FileUtils::destroyInstance();
}

}  // namespace assets_test
