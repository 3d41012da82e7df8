#pragma once
// The shipped resource tree seen the way the running game sees it: the resource root,
// the start-up search paths "pic", "sound", "fonts" and then the language folder.
// Checks collect every problem and report them together, so one run lists all that
// is missing rather than the first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FileUtils.h"

class xnCSVReader;

namespace assets_test {

// The languages the game can run in, with what they select (taken from the game's own
// tables so the check follows them): language index, code, plain and outlined font.
struct Language {
    int index;
    std::string code;
    std::string plainFont;
    std::string outlinedFont;
};
// The languages a device can end up in (EN and TC) ...
std::vector<Language> deviceLanguages();
// ... and every language that has fonts and table names (adds JP).
std::vector<Language> allLanguages();

// Points the file lookup at the shipped tree the way start-up does (search paths, the
// archive mounted); with a language code, its folder "pic/<code>" goes behind the
// start-up paths as start-up adds it.
void useShippedTree(const std::string& languageCode = "");

// Resolves a name through the lookup; true (and the path) only for an existing file in
// the shipped tree or an archive entry that reads intact (the lookup answers a name
// found nowhere with the name itself).
bool findInTree(const std::string& name, std::string* resolved = nullptr);
// Whether a resolved path names an archive entry rather than a file of the tree.
bool isArchiveEntryPath(const std::string& resolved);

// The whole file through the lookup's own reader (empty when missing).
std::string readThroughLookup(const std::string& name);
// A file of the plain tree by its path relative to the root (empty when missing).
std::string readPlainFile(const std::string& relativePath);

// A table read as the game reads it (bytes through the lookup, then the CSV reader).
bool readTable(const std::string& name, xnCSVReader& reader);
// One column's cells, row by row (empty cells included).
std::vector<std::string> columnCells(xnCSVReader& reader, const std::string& column);
// The picture names a table's "Icon" column gives: each cell with ".png" appended.
std::vector<std::string> iconPictures(const std::string& table);

// Collects problems; a failed check prints all of them, one per line.
class Problems {
public:
    void add(const std::string& problem) { list_.push_back(problem); }
    bool empty() const { return list_.empty(); }
    size_t size() const { return list_.size(); }
    std::string text() const;

private:
    std::vector<std::string> list_;
};

#define EXPECT_NO_PROBLEMS(problems, what) \
    EXPECT_TRUE((problems).empty()) << (problems).size() << " " << (what) << ":\n" << (problems).text()

// Releases what the checks cached (frames, textures, fonts) and the lookup service.
void releaseEngineCaches();

}  // namespace assets_test
