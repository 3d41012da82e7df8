// Writes the seed archives of fuzz_zip_entry into the folder given: small archives made
// by the test helper, stored and deflated, plain and encrypted with the archive
// password (one with another password), so the fuzzer starts from every path the
// reader takes. Run by scripts/test_fuzz.sh.
#include <fstream>
#include <string>
#include <vector>

#include "ZipTestArchive.h"
#include "shell/ArchivePassword.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    const std::string password = ArchivePassword();
    const std::string text = "Play\tPlay\nContinue\tContinue\nscoreTitle\tScore\n";
    const std::string plist = "<?xml version=\"1.0\"?><plist><dict><key>frames</key><dict/></dict></plist>";
    const std::vector<std::pair<std::string, std::vector<ZipTestEntry>>> seeds = {
        {"stored_plain.zip", {{"a.txt", text, false, ""}}},
        {"deflated_plain.zip", {{"pic/StringEN.txt", text + text, true, ""}}},
        {"stored_encrypted.zip", {{"a.txt", text, false, password}}},
        {"deflated_encrypted.zip", {{"pic/pic.plist", plist, true, password}}},
        {"other_password.zip", {{"a.txt", text, true, password + "x"}}},
        {"mixed.zip",
         {{"pic/pic.plist", plist, true, password},
          {"empty", "", false, ""},
          {"sound/click.mp3", std::string(300, '\x55'), true, ""},
          {"fonts/a.fnt", text, false, password}}},
    };
    for (const auto& [name, entries] : seeds) {
        std::ofstream out(dir + "/" + name, std::ios::binary);
        out << WriteZipArchive(entries);
        if (!out) return 1;
    }
    return 0;
}
