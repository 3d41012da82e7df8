// The bitmap fonts: each loads with its pages as textures, and the fonts of each language
// have a glyph for every character that language's texts, table names and numbers show.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "GLContextFixture.h"
#include "ResourceNames.h"
#include "ResourceTree.h"
#include "Utf8.h"
#include "engine/BMFont.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "util/StringData.h"
#include "util/xnCSVReader.h"
#include "util/xnExtstrMini.h"
#include "util/xnList.h"

namespace assets_test {
namespace {

class FontCheck : public GLContextFixture {};

// Every font file of every language, once.
std::vector<std::string> allFonts() {
    std::vector<std::string> out;
    for (const auto& language : allLanguages())
        for (const auto& font : {language.plainFont, language.outlinedFont}) {
            bool seen = false;
            for (const auto& known : out) seen = seen || known == font;
            if (!seen) out.push_back(font);
        }
    return out;
}

std::string glyphProblem(const engine::BMFontGlyph& glyph, const engine::BMFont& font) {
    if (glyph.page < 0 || size_t(glyph.page) >= font.pages.size()) return "uses page " + std::to_string(glyph.page);
    const auto& page = font.pages[size_t(glyph.page)];
    if (!page) return "";  // reported with the page
    if (glyph.width < 0 || glyph.height < 0 || glyph.x < 0 || glyph.y < 0 ||
        glyph.x + glyph.width > page->pixelsWide() || glyph.y + glyph.height > page->pixelsHigh())
        return "reaches outside its page";
    return "";
}

TEST_F(FontCheck, EveryFontLoadsWithItsPages) {
    Problems problems;
    for (const auto& name : allFonts()) {
        useShippedTree();
        const std::string what = "font \"" + name + "\"";
        std::string resolved;
        if (!findInTree(name, &resolved)) {
            problems.add(what + " is not found through the file lookup");
            continue;
        }
        const auto font = engine::BMFont::load(name);
        if (!font) {
            problems.add(what + " does not parse as a bitmap font");
            continue;
        }
        if (font->config.pageFiles().empty()) problems.add(what + " names no page");
        if (font->pages.size() != font->config.pageFiles().size())
            problems.add(what + " has " + std::to_string(font->pages.size()) + " page textures for " +
                         std::to_string(font->config.pageFiles().size()) + " pages");
        for (size_t i = 0; i < font->pages.size(); ++i) {
            const std::string page = i < font->config.pageFiles().size() ? font->config.pageFiles()[i] : "?";
            const std::string texture = textureProblem(font->pages[i]);
            if (!texture.empty()) problems.add(what + " page \"" + page + "\" " + texture);
        }
        if (font->config.lineHeight() <= 0) problems.add(what + " has no line height");
        // Glyphs are checked through the characters the texts use (next test); here only
        // that what the font declares fits its pages.
        for (uint32_t cp = 0; cp < 0x110000; ++cp) {
            const engine::BMFontGlyph* glyph = font->config.glyph(cp);
            if (!glyph) continue;
            const std::string problem = glyphProblem(*glyph, *font);
            if (!problem.empty()) problems.add(what + " glyph " + describeCodePoint(cp) + " " + problem);
        }
        engine::BMFont::purgeCache();
    }
    EXPECT_NO_PROBLEMS(problems, "font problems");
}

// What a text shows: printf conversions are filled in by the game (numbers are checked
// on their own, inserted texts where they come from), "%%" shows one "%".
std::string shownText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        size_t j = i + 1;
        if (j < text.size() && text[j] == '%') {
            out += '%';
            i = j;
            continue;
        }
        while (j < text.size() && std::string("-+ #0123456789.*hlLqjzt").find(text[j]) != std::string::npos) ++j;
        if (j < text.size() && std::string("diouxXeEfgGaAcsp").find(text[j]) != std::string::npos) {
            i = j;  // the conversion is replaced by its value
            continue;
        }
        out += text[i];  // not a conversion: shown as written
    }
    return out;
}

// One text the game shows, and where it comes from.
struct ShownText {
    std::string origin;
    std::string text;
};

std::vector<ShownText> stringFileTexts(const std::string& file, Problems& problems) {
    std::vector<ShownText> out;
    xnExtstrMini* table = xnExtstrMini::Import(file.c_str());
    if (!table) {
        problems.add("\"" + file + "\" does not load, so its characters cannot be checked");
        return out;
    }
    for (int i = 0; i < table->list->count; ++i) {
        const StringData* entry = static_cast<const StringData*>(table->list->items[i]);
        out.push_back({file + " \"" + entry->id + "\"", shownText(entry->text)});
    }
    table->Free();
    return out;
}

std::vector<ShownText> achievementNames(const std::string& code, Problems& problems) {
    std::vector<ShownText> out;
    xnCSVReader reader;
    const std::string column = achievementNameColumn(code);
    if (!readTable(kAchievementTable, reader)) {
        problems.add("\"Achievement.csv\" does not read, so its names cannot be checked");
        return out;
    }
    const std::vector<std::string> names = columnCells(reader, column);
    for (size_t row = 0; row < names.size(); ++row)
        out.push_back({"Achievement.csv row " + std::to_string(row + 1) + " " + column, names[row]});
    return out;
}

// The characters a language draws, each with the first text that shows it. Malformed
// texts are reported here, once.
std::map<uint32_t, std::string> charactersShown(const std::vector<ShownText>& texts, Problems& problems) {
    std::map<uint32_t, std::string> out;  // ordered, so the message is stable
    for (const auto& shown : texts) {
        const Utf8Result decoded = decodeUtf8Strict(shown.text);
        for (size_t offset : decoded.errors)
            problems.add(shown.origin + " has a malformed UTF-8 sequence at byte " + std::to_string(offset));
        for (uint32_t cp : decoded.codePoints)
            if (cp != '\n' && cp != '\r' && !out.count(cp)) out[cp] = shown.origin;  // line breaks are not drawn
    }
    return out;
}

// The font's page pictures, decoded (empty images for pages that do not read).
std::vector<engine::Image> pagePictures(const std::string& fontName, const engine::BMFont& font) {
    std::string resolved = engine::FileUtils::getInstance()->fullPathForFilename(fontName);
    const size_t slash = resolved.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : resolved.substr(0, slash + 1);
    std::vector<engine::Image> pages;
    for (const auto& file : font.config.pageFiles()) {
        pages.emplace_back();
        engine::loadPNG(folder + file, pages.back());
    }
    return pages;
}

bool hasInk(const engine::BMFontGlyph& glyph, const std::vector<engine::Image>& pages) {
    if (glyph.page < 0 || size_t(glyph.page) >= pages.size()) return false;
    const engine::Image& page = pages[size_t(glyph.page)];
    for (int y = glyph.y; y < glyph.y + glyph.height && y < page.height; ++y)
        for (int x = glyph.x; x < glyph.x + glyph.width && x < page.width; ++x)
            if (page.rgba[(size_t(y) * size_t(page.width) + size_t(x)) * 4 + 3] != 0) return true;
    return false;
}

// The glyph's pixels as bytes, to tell pictures apart.
std::string glyphPixels(const engine::BMFontGlyph& glyph, const std::vector<engine::Image>& pages) {
    std::string out = std::to_string(glyph.width) + "x" + std::to_string(glyph.height) + ":";
    if (glyph.page < 0 || size_t(glyph.page) >= pages.size()) return out;
    const engine::Image& page = pages[size_t(glyph.page)];
    for (int y = glyph.y; y < glyph.y + glyph.height && y < page.height; ++y)
        for (int x = glyph.x; x < glyph.x + glyph.width && x < page.width; ++x)
            out += char(page.rgba[(size_t(y) * size_t(page.width) + size_t(x)) * 4 + 3]);
    return out;
}

bool isBlankCharacter(uint32_t cp) { return cp == ' ' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200B); }

// Each character the font lacks, or has only as an empty picture (a source font
// without the character draws nothing).
void checkCoverage(const std::string& fontName, const std::map<uint32_t, std::string>& characters,
                   Problems& problems) {
    const auto font = engine::BMFont::load(fontName);
    if (!font) {
        problems.add("font \"" + fontName + "\" does not load, so nothing it should show can be checked");
        return;
    }
    const std::vector<engine::Image> pages = pagePictures(fontName, *font);
    // Two CJK characters never share a picture: when they do, the source font lacked
    // them and drew its missing-character box.
    std::map<std::string, uint32_t> cjkPictures;
    for (const auto& entry : characters) {
        const std::string where = describeCodePoint(entry.first) + " (first in " + entry.second + ")";
        const engine::BMFontGlyph* glyph = font->config.glyph(entry.first);
        if (!glyph)
            problems.add("\"" + fontName + "\" lacks " + where);
        else if (glyph->xAdvance <= 0)
            problems.add("\"" + fontName + "\" does not advance after " + where);
        else if (!isBlankCharacter(entry.first) && !hasInk(*glyph, pages))
            problems.add("\"" + fontName + "\" draws nothing for " + where);
        else if (entry.first >= 0x2E80) {
            const auto same = cjkPictures.emplace(glyphPixels(*glyph, pages), entry.first);
            if (!same.second)
                problems.add("\"" + fontName + "\" draws " + where + " exactly like " +
                             describeCodePoint(same.first->second) + " (a missing-character box?)");
        }
    }
}

TEST_F(FontCheck, EveryLanguagesFontsShowEveryCharacterOfItsTexts) {
    Problems problems;
    const std::vector<Language> devices = deviceLanguages();
    for (const auto& language : allLanguages()) {
        useShippedTree(language.code);
        std::vector<ShownText> texts;
        bool hasStringFile = false;
        for (const auto& device : devices) hasStringFile = hasStringFile || device.code == language.code;
        // Only the languages a device can choose load a string file.
        if (hasStringFile)
            for (auto& text : stringFileTexts(stringFile(language.code), problems)) texts.push_back(text);
        for (auto& text : achievementNames(language.code, problems)) texts.push_back(text);
        texts.push_back({"the number labels", kNumberLabelCharacters});
        const auto characters = charactersShown(texts, problems);
        for (const auto& font : {language.plainFont, language.outlinedFont}) checkCoverage(font, characters, problems);
        releaseEngineCaches();
    }
    EXPECT_NO_PROBLEMS(problems, "characters without a glyph");
}

}  // namespace
}  // namespace assets_test
