// The real game process killed, as a phone kills an app: huedrop-headless plays a session
// through its real screens (the daily gift, Play, a clear, a pause, a trip to the
// background, a hammer use, an achievement claimed from its popup, a reshuffle, a tool
// bought in the shop) and prints a mark after each; the test sends SIGKILL right after
// the mark of one chosen moment. Then the sqlite3 shell checks the file (integrity, and
// the ledger: stock + uses of each tool = what was there + bought + given, coins = what
// was there + earned - spent, the save point as the screen made it), and a fresh start
// of the host over the same folder continues the saved board with its score and, ending
// normally, leaves no write-ahead log behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "StoreFixture.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

const char* const kHost = HEADLESS_CLI;
const char* const kShell = "/usr/bin/sqlite3";
constexpr int kLineTimeoutMs = 180000;

// A program whose standard output is read line by line; its errors go to a file.
class Process {
public:
    Process(std::vector<std::string> args, const std::string& errorsPath) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~Process() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return pid_ > 0; }
    // The next line without its newline; false at the end of the output (or after a
    // long silence).
    bool readLine(std::string& line) {
        for (;;) {
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return true;
            }
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, kLineTimeoutMs) <= 0) return false;
            char chunk[4096];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    std::string rest() {
        std::string all, line;
        while (readLine(line)) all += line + "\n";
        return all;
    }
    void kill() { ::kill(pid_, SIGKILL); }
    int wait() {
        int status = 0;
        if (pid_ > 0 && !reaped_ && ::waitpid(pid_, &status, 0) == pid_) reaped_ = true;
        return status;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool reaped_ = false;
    std::string buffer_;
};

// One SQL text through the sqlite3 shell (read-only, as a support engineer would look).
std::string shell(const std::string& db, const std::string& sql, const std::string& errors) {
    Process p({kShell, "-readonly", "-batch", "-noheader", "-list", db, sql}, errors);
    std::string out = p.rest();
    p.wait();
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Every key of valDB with its text.
std::map<std::string, std::string> storedValues(const std::string& db, const std::string& errors) {
    std::map<std::string, std::string> values;
    std::istringstream rows(shell(db, "select val_name, val from valDB", errors));
    std::string row;
    while (std::getline(rows, row)) {
        const std::size_t bar = row.find('|');
        if (bar != std::string::npos) values[row.substr(0, bar)] = row.substr(bar + 1);
    }
    return values;
}

int number(const std::map<std::string, std::string>& values, const char* key) {
    const auto it = values.find(key);
    return it == values.end() ? 0 : std::atoi(it->second.c_str());
}

// What the session has done up to a moment, for the ledger.
struct Ledger {
    int hammerBought = 0;   // pieces
    int handsawGiven = 0;   // pieces
    int hammerUses = 0;
    int handsawUses = 0;
    int coinsEarned = 0;
    int coinsSpent = 0;
    bool saved = false;  // a save point has been made
    void add(const Ledger& d) {
        hammerBought += d.hammerBought;
        handsawGiven += d.handsawGiven;
        hammerUses += d.hammerUses;
        handsawUses += d.handsawUses;
        coinsEarned += d.coinsEarned;
        coinsSpent += d.coinsSpent;
        saved = saved || d.saved;
    }
};

struct Step {
    const char* moment;
    std::vector<std::string> args;  // ends with --mark <moment>
    Ledger delta;
};

// The record the session starts from: the defaults, with 100 coins for the shop.
constexpr int kCoins = 100;
constexpr int kStock = 3;

// Design coordinates on the 640 x 1136 design: the gift's OK, Play,
// the bottom-left tile (seed 5 deals it into a group), the pause dialog's Continue, a
// tile for the hammer, the reshuffle's confirm, the coins that open the shop. Buttons
// that move with their screens are tapped by tag path: the hammer "*/1/10", the
// reshuffle "*/1/11", the popup's Collect "*/13/0/2", the shop's hammer row "*/15/0/1".
std::vector<Step> session() {
    Ledger gift, pause, hammer, claim, reshuffle, purchase;
    gift.handsawGiven = 1;  // the gift of 2026-01-01, a Thursday: one reshuffle
    pause.saved = true;
    hammer.hammerUses = 1;
    claim.coinsEarned = 2;  // the first stage of "Hammer Time"
    reshuffle.handsawUses = 1;
    purchase.hammerBought = 3;
    purchase.coinsSpent = 15;
    return {
        {"gift", {"--wait", "7", "--tap", "560,280", "--frames", "1", "--mark", "gift"}, gift},
        {"pause",
         {"--wait", "1", "--tap", "320,468", "--wait", "8", "--tap", "32,232", "--wait", "0.5", "--tap", "32,232",
          "--wait", "1", "--back", "--frames", "1", "--mark", "pause"},
         pause},
        {"background",
         {"--wait", "0.5", "--tap", "320,568", "--wait", "0.5", "--background", "--mark", "background"},
         pause},
        {"hammer",
         {"--wait", "1", "--foreground", "--frames", "5", "--wait", "0.5", "--tap", "320,568", "--wait", "0.5",
          "--tap-node", "*/1/10", "--wait", "0.5", "--tap", "288,232", "--frames", "1", "--mark", "hammer"},
         hammer},
        {"claim", {"--wait", "1.5", "--tap-node", "*/13/0/2", "--frames", "1", "--mark", "claim"}, claim},
        {"reshuffle",
         {"--wait", "1", "--tap-node", "*/1/11", "--wait", "0.5", "--tap", "560,150", "--frames", "1", "--mark",
          "reshuffle"},
         reshuffle},
        {"purchase",
         {"--wait", "1.5", "--tap", "550,150", "--wait", "1", "--tap-node", "*/15/0/1", "--frames", "1", "--mark",
          "purchase"},
         purchase},
    };
}

// A small frame (the design stays 640 x 1136): the host draws in software, and this test
// is about the store, not the picture.
std::vector<std::string> hostArgs(const std::string& dir) {
    return {kHost, "--size", "160x284", "--writable", dir, "--seed", "5"};
}

// "mark NAME: frames F, level L, score S, grid H" -> "level L, score S, grid H".
std::string markedState(const std::string& line) {
    const std::size_t level = line.find("level ");
    return level == std::string::npos ? line : line.substr(level);
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

class ProcessKill : public ::testing::Test {
protected:
    // A new folder for each round.
    void newFolder() { dir_ = std::make_unique<TempDir>(); }
    const std::string& dir() const { return dir_->path(); }
    std::string db() const { return dir_->file("UserData.db"); }
    std::string errors() const { return dir_->file("errors.txt"); }
    std::string errorText() const { return storage_test::readText(errors()); }

    // A first start that only creates the store, then the coins set with the shell.
    void seedStore() {
        std::vector<std::string> args = hostArgs(dir());
        for (const char* a : {"--wait", "2.8"}) args.push_back(a);
        Process first(args, errors());
        first.rest();
        const int status = first.wait();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errorText();
        Process set({kShell, "-batch", db(), "update valDB set val='100' where val_name='coins'"}, errors());
        set.rest();
        set.wait();
        ASSERT_EQ(shell(db(), "select val from valDB where val_name='coins'", errors()), "100") << errorText();
    }

    // Plays the session up to `moment` and kills the host `delayUs` after its mark. The
    // state the last save point showed goes to `saved` (empty without one).
    void playAndKill(const std::vector<Step>& steps, std::size_t moment, unsigned delayUs, std::string& saved) {
        std::vector<std::string> args = hostArgs(dir());
        for (std::size_t i = 0; i <= moment; ++i) args.insert(args.end(), steps[i].args.begin(), steps[i].args.end());
        // Idles until killed: frames in the background cost next to nothing, so plenty of them.
        for (const char* a : {"--wait", "9000000"}) args.push_back(a);
        Process host(args, errors());
        ASSERT_TRUE(host.started());
        const std::string target = std::string("mark ") + steps[moment].moment + ":";
        std::string line;
        bool reached = false;
        while (!reached && host.readLine(line)) {
            if (line.rfind("mark pause:", 0) == 0 || line.rfind("mark background:", 0) == 0) saved = markedState(line);
            reached = line.rfind(target, 0) == 0;
        }
        ASSERT_TRUE(reached) << "no " << target << "; the host said:\n" << errorText();
        if (delayUs) std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        host.kill();
        const int status = host.wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status << "\n" << errorText();
    }

    // The file as the shell reads it: whole, and holding exactly the ledger.
    void expectLedger(const Ledger& ledger, const std::string& saved, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(shell(db(), "PRAGMA integrity_check", errors()), "ok") << errorText();
        const std::map<std::string, std::string> v = storedValues(db(), errors());
        const int hammers = number(v, "item_01"), handsaws = number(v, "item_02");
        const int hammerUses = number(v, "ACHI_02_currect"), handsawUses = number(v, "ACHI_03_currect");
        EXPECT_EQ(hammers + hammerUses, kStock + ledger.hammerBought) << "hammer: stock + uses = had + bought";
        EXPECT_EQ(handsaws + handsawUses, kStock + ledger.handsawGiven) << "reshuffle: stock + uses = had + given";
        EXPECT_EQ(hammerUses, ledger.hammerUses);
        EXPECT_EQ(handsawUses, ledger.handsawUses);
        EXPECT_EQ(number(v, "coins"), kCoins + ledger.coinsEarned - ledger.coinsSpent) << "coins = had + earned - spent";
        if (!saved.empty()) {
            // "level L, score S, grid H": the save point holds the level (from 0) and score shown.
            std::istringstream in(saved);
            std::string word;
            int level = 0, score = 0;
            in >> word >> level >> word >> word >> score;
            EXPECT_EQ(v.count("last_score") ? v.at("last_score") : "", std::to_string(score));
            EXPECT_EQ(v.count("curr_map") ? v.at("curr_map") : "", std::to_string(level - 1));
        }
    }

    // A fresh start over the folder: the saved board comes back through the main menu's
    // Continue with the state its save point showed; a normal end leaves no log.
    void freshStart(const std::string& saved) {
        std::vector<std::string> args = hostArgs(dir());
        for (const char* a : {"--wait", "7"}) args.push_back(a);
        const bool continues = !saved.empty();
        EXPECT_EQ(shell(db(), "select val from valDB where val_name='have_map'", errors()), continues ? "1" : "0");
        if (continues)
            for (const char* a : {"--tap", "320,368", "--wait", "6"}) args.push_back(a);
        for (const char* a : {"--mark", "fresh"}) args.push_back(a);
        Process host(args, errors());
        std::string line, fresh;
        while (host.readLine(line))
            if (line.rfind("mark fresh:", 0) == 0) fresh = line;
        const int status = host.wait();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << errorText();
        if (continues) EXPECT_EQ(markedState(fresh), saved) << fresh;
        else EXPECT_NE(fresh.find("no play screen"), std::string::npos) << fresh;
        EXPECT_FALSE(fileExists(db() + "-wal")) << "the store was closed without copying its log back";
        EXPECT_EQ(shell(db(), "PRAGMA integrity_check", errors()), "ok");
    }

    std::unique_ptr<TempDir> dir_;
};

}  // namespace

TEST_F(ProcessKill, SigkillJustAfterEachMomentKeepsEverythingCommitted) {
    const std::vector<Step> steps = session();
    constexpr int kRounds = 3;
    std::mt19937 random(24);
    for (std::size_t moment = 0; moment < steps.size(); ++moment) {
        Ledger ledger;
        for (std::size_t i = 0; i <= moment; ++i) ledger.add(steps[i].delta);
        for (int round = 0; round < kRounds; ++round) {
            // Right at the mark, or a few milliseconds later, while the host idles.
            const unsigned delayUs = round == 0 ? 0 : std::uniform_int_distribution<unsigned>(0, 20000)(random);
            SCOPED_TRACE(std::string("killed after ") + steps[moment].moment + ", round " + std::to_string(round) +
                         ", " + std::to_string(delayUs) + " us late");
            newFolder();
            ASSERT_FALSE(dir().empty());
            ASSERT_NO_FATAL_FAILURE(seedStore());
            std::string saved;
            ASSERT_NO_FATAL_FAILURE(playAndKill(steps, moment, delayUs, saved));
            ASSERT_EQ(saved.empty(), !ledger.saved);
            expectLedger(ledger, saved, "after the kill");
            ASSERT_NO_FATAL_FAILURE(freshStart(saved));
            // The fresh start took the saved board (continued once) and changed no balance.
            expectLedger(ledger, "", "after the fresh start");
            if (::testing::Test::HasFailure()) return;
        }
    }
}
