// The replay file as plain text: what the recorder writes reads back to the same
// session, and damaged or hostile files are refused with the line that is wrong.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GridHash.h"
#include "ReplayFormat.h"
#include "ReplayRecorder.h"
#include "support/TempDir.h"

using hosts::Replay;
using hosts::ReplayEvent;
using Kind = hosts::ReplayEvent::Kind;

namespace {

const std::string kHeader = "huedrop-replay 1\nseed 7\nclock 1767268800\nsize 640 1136\nlang en_US\n";

// Gives the parser's message, or the word "accepted" when the text parsed. A damaged text that
// slips through therefore fails the comparison and shows up as "got: accepted".
std::string parseError(const std::string& text) {
    Replay replay;
    std::string error;
    if (hosts::parseReplay(text, replay, error)) return "accepted";
    return error;
}

}  // namespace

TEST(ReplayFormat, WhatTheRecorderWritesReadsBackExactly) {
    hosts::ReplayHeader header;
    // The largest seed the format holds: one more, 4294967296, is refused as a bad seed further
    // down.
    header.seed = 4294967295u;
    header.clockStart = 1767268800.123456789;  // a fraction survives the text
    header.width = 1080;
    header.height = 2340;
    header.language = "zh_TW";
    hosts::ReplayRecorder recorder;
    recorder.openInMemory(header);
    // Floats that have no short decimal: the text must still give back these very bits.
    const float x = 1.0f / 3.0f, y = 568.0f + 1e-4f, tiny = 1e-30f;
    // No frame has been set yet, so this touch is stamped with frame 0.
    recorder.touch(Kind::Down, 0, x, y);
    // The recorder stamps what follows with the frame set last. The move, up, cancel and back
    // events below share frame 5, until the next setFrame.
    recorder.setFrame(5);
    // 63 is the highest touch id the parser takes; 64 is in the table of refused lines.
    recorder.touch(Kind::Move, 63, -x, tiny);
    // These points sit exactly on the coordinate limit, which is still valid. 100001 is refused
    // when read.
    recorder.touch(Kind::Up, 63, 100000.0f, -100000.0f);
    recorder.touch(Kind::Cancel, 7, 2e6f, -3e9f);  // out of range: kept at the edge
    recorder.back();
    recorder.setFrame(90);
    recorder.background();
    recorder.foreground();
    recorder.resize(768, 1024);
    // No event follows, so 120 is kept as the end frame alone. It has to be set before finish, or
    // the session would end at frame 90 with the last event.
    recorder.setFrame(120);
    ASSERT_TRUE(recorder.finish());

    Replay replay;
    std::string error;
    ASSERT_TRUE(hosts::parseReplay(recorder.text(), replay, error)) << error << "\n" << recorder.text();
    EXPECT_EQ(replay.header.seed, header.seed);
    // Compared exactly, not with a tolerance: a replay that starts from a slightly different clock
    // is not the same session.
    EXPECT_EQ(replay.header.clockStart, header.clockStart);
    EXPECT_EQ(replay.header.width, 1080);
    EXPECT_EQ(replay.header.height, 2340);
    EXPECT_EQ(replay.header.language, "zh_TW");
    EXPECT_EQ(replay.endFrame, 120u);
    // Four touches, the back key, background, foreground and resize. This is an ASSERT because the
    // checks below index the list up to 7.
    ASSERT_EQ(replay.events.size(), 8u);
    const ReplayEvent& down = replay.events[0];
    EXPECT_EQ(down.frame, 0u);
    EXPECT_EQ(down.kind, Kind::Down);
    EXPECT_EQ(down.x, x);
    EXPECT_EQ(down.y, y);
    EXPECT_EQ(replay.events[1].frame, 5u);
    EXPECT_EQ(replay.events[1].id, 63);
    EXPECT_EQ(replay.events[1].x, -x);
    EXPECT_EQ(replay.events[1].y, tiny);
    EXPECT_EQ(replay.events[3].kind, Kind::Cancel);
    EXPECT_EQ(replay.events[3].x, 100000.0f);
    EXPECT_EQ(replay.events[3].y, -100000.0f);
    EXPECT_EQ(replay.events[4].kind, Kind::Back);
    EXPECT_EQ(replay.events[5].kind, Kind::Background);
    EXPECT_EQ(replay.events[5].frame, 90u);
    EXPECT_EQ(replay.events[6].kind, Kind::Foreground);
    EXPECT_EQ(replay.events[7].kind, Kind::Resize);
    EXPECT_EQ(replay.events[7].width, 768);
    EXPECT_EQ(replay.events[7].height, 1024);

    // Written again, the same text: one spelling per session.
    hosts::ReplayRecorder again;
    // The second recording starts from what was parsed, not from the original calls. The cancel
    // point is already at the limit by now, so it passes through unchanged.
    again.openInMemory(replay.header);
    // The frame is set before each event, because the recorder takes no frame with the event
    // itself. Resize carries a size and touches carry an id and a point, hence the branches.
    for (const ReplayEvent& e : replay.events) {
        again.setFrame(e.frame);
        if (e.kind == Kind::Resize) again.resize(e.width, e.height);
        else if (e.kind == Kind::Back) again.back();
        else if (e.kind == Kind::Background) again.background();
        else if (e.kind == Kind::Foreground) again.foreground();
        else again.touch(e.kind, e.id, e.x, e.y);
    }
    // The loop leaves the recorder at frame 90; without this line the second text would end there
    // instead of at 120.
    again.setFrame(replay.endFrame);
    again.finish();
    EXPECT_EQ(again.text(), recorder.text());
}

TEST(ReplayFormat, CommentsBlankLinesAndWindowsLineEndsAreRead) {
    Replay replay;
    std::string error;
    // The comment comes after the format line, since a text that opens with a comment is refused.
    // The blank line stands between header and events, and the last line has no line end at all.
    const std::string text =
        "huedrop-replay 1\r\n# made by hand\r\nseed 7\r\nclock 0\r\nsize 1 1\r\nlang C\r\n\r\n0 back\r\n3 down 2 1.5 -2\r\nend 3";
    ASSERT_TRUE(hosts::parseReplay(text, replay, error)) << error;
    // The comment and the blank line must not count as events, which leaves back and down.
    ASSERT_EQ(replay.events.size(), 2u);
    EXPECT_EQ(replay.events[1].x, 1.5f);
    EXPECT_EQ(replay.events[1].y, -2.0f);
    EXPECT_EQ(replay.endFrame, 3u);
}

TEST(ReplayFormat, DamagedFilesAreRefusedWithTheirLine) {
    struct Case {
        const char* what;
        // A std::string and not a char pointer, because the NUL byte row holds a zero in the
        // middle and would otherwise be cut there.
        std::string text;
        const char* error;  // the start of the message
    };
    // 9 characters, 300 digits and 2 more make a line of 311 bytes before its line end, well over
    // the limit of 200.
    const std::string longLine = "0 down 0 " + std::string(300, '1') + " 2\n";
    const std::vector<Case> cases = {
        {"empty", "", "line 1: the header ends early"},
        {"not a replay", "PNG\n", "line 1: not a replay"},
        {"a comment first", "# hi\n" + kHeader + "end 0\n", "line 1: not a replay"},
        {"unknown version", "huedrop-replay 2\n", "line 1: format version 2 is not known"},
        {"header out of order", "huedrop-replay 1\nclock 0\n", "line 2: expected the header line \"seed\""},
        {"header cut short", "huedrop-replay 1\nseed 7\n", "line 3: the header ends early: \"clock\" is missing"},
        {"seed too large", "huedrop-replay 1\nseed 4294967296\n", "line 2: bad seed"},
        {"negative seed", "huedrop-replay 1\nseed -1\n", "line 2: bad seed"},
        {"seed with two values", "huedrop-replay 1\nseed 1 2\n", "line 2: \"seed\" takes 1 value(s)"},
        {"clock not a number", "huedrop-replay 1\nseed 1\nclock nan\n", "line 3: bad clock"},
        {"clock in the far future", "huedrop-replay 1\nseed 1\nclock 100000000000\n", "line 3: bad clock"},
        {"huge frame", "huedrop-replay 1\nseed 1\nclock 0\nsize 100000 100000\n", "line 4: bad frame size"},
        {"empty frame", "huedrop-replay 1\nseed 1\nclock 0\nsize 0 10\n", "line 4: bad frame size"},
        {"language with a slash", "huedrop-replay 1\nseed 1\nclock 0\nsize 1 1\nlang ../x\n", "line 5: bad language code"},
        {"language too long", "huedrop-replay 1\nseed 1\nclock 0\nsize 1 1\nlang abcdefghijklmnopq\n",
         "line 5: the language code is too long"},
        {"unknown event", kHeader + "0 jump\n", "line 6: unknown event \"jump\""},
        {"event without kind", kHeader + "12\n", "line 6: an event needs a kind"},
        {"frame not a number", kHeader + "x back\n", "line 6: bad frame number"},
        {"frame with leading zero", kHeader + "012 back\n", "line 6: bad frame number"},
        {"frame beyond the limit", kHeader + "10000001 back\n", "line 6: bad frame number"},
        {"frames going backwards", kHeader + "5 back\n4 back\n", "line 7: frame 4 comes after frame 5"},
        {"end before the last event", kHeader + "5 back\nend 4\n", "line 7: frame 4 comes after frame 5"},
        {"touch id out of range", kHeader + "0 down 64 1 1\n", "line 6: bad touch id"},
        {"touch point infinite", kHeader + "0 down 0 inf 1\n", "line 6: bad touch point"},
        {"touch point with exponent", kHeader + "0 down 0 1e9 1\n", "line 6: bad touch point"},
        {"touch point far away", kHeader + "0 up 0 100001 1\n", "line 6: bad touch point"},
        {"touch missing a value", kHeader + "0 move 0 1\n", "line 6: \"move\" takes 3 value(s)"},
        {"back with a value", kHeader + "0 back 1\n", "line 6: \"back\" takes 0 value(s)"},
        {"many words", kHeader + "0 up 0 1 1 1 1 1 1 1 1 1 1 1\n", "line 6: \"up\" takes 3 value(s)"},
        {"resize to nothing", kHeader + "0 resize 0 0\n", "line 6: bad frame size"},
        {"double space", kHeader + "0  back\n", "line 6: words must be separated by single spaces"},
        {"trailing space", kHeader + "0 back \n", "line 6: words must be separated by single spaces"},
        {"tab", kHeader + "0\tback\n", "line 6: a byte that is not printable ASCII"},
        {"NUL byte", kHeader + std::string("0 ba\0ck\n", 8), "line 6: a NUL byte"},
        {"not ASCII", kHeader + "0 b\xc3\xa4" "ck\n", "line 6: a byte that is not printable ASCII"},
        {"huge line", kHeader + longLine, "line 6: the line is longer than 200 bytes"},
        {"no end line", kHeader + "0 back\n", "line 7: no \"end FRAME\" line"},
        {"text after the end", kHeader + "end 3\n4 back\n", "line 7: text after the end line"},
        {"end without frame", kHeader + "end\n", "line 6: \"end\" takes 1 value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = parseError(c.text);
        // With a start position of 0, rfind can match at the very beginning only, so this is a
        // prefix test. Whatever the message says after the expected part is free to change.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    }
}

TEST(ReplayFormat, AbsurdCountsStopAtTheirLimits) {
    // One event more than the limit: refused at that line, without holding more.
    std::string text = kHeader;
    // One event line is 7 bytes. Room for two more than the limit covers the surplus event and the
    // shorter end line, so the text does not have to grow while it is filled.
    text.reserve(text.size() + (hosts::kReplayMaxEvents + 2) * 7);
    // The <= is intended: it writes one event more than the limit.
    for (std::size_t i = 0; i <= hosts::kReplayMaxEvents; ++i) text += "0 back\n";
    text += "end 0\n";
    EXPECT_EQ(parseError(text).rfind("line " + std::to_string(hosts::kReplayMaxEvents + 6) + ": more than", 0), 0u);
    // A file beyond the size limit is refused before it is parsed.
    EXPECT_EQ(parseError(std::string(hosts::kReplayMaxBytes + 1, '#')).rfind("line 0: the file is larger", 0), 0u);
}

// Loading can fail at opening the file or at parsing it, and both are tried here. The recorder's
// own failure to open a file for writing is checked at the end.
TEST(ReplayFormat, FilesAreReadWithThePathInTheError) {
    TempDir dir;
    Replay replay;
    std::string error;
    EXPECT_FALSE(hosts::loadReplayFile(dir.path() + "/missing.txt", replay, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);

    const std::string path = dir.path() + "/bad.txt";
    // Binary mode keeps the line ends as written on every platform.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs((kHeader + "9 back\n3 back\nend 9\n").c_str(), f);
    // Closing flushes the buffered text to disk; the loader opens the file by itself and must find
    // it complete.
    std::fclose(f);
    EXPECT_FALSE(hosts::loadReplayFile(path, replay, error));
    EXPECT_EQ(error, path + ": line 7: frame 3 comes after frame 9: frames go backwards");

    hosts::ReplayRecorder recorder;
    // The parent folders do not exist, and open has to report that through its return value and
    // the message rather than create them.
    EXPECT_FALSE(recorder.open(dir.path() + "/no/such/folder/r.txt", hosts::ReplayHeader(), error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}

TEST(GridHash, IsFnv1a64OverOneByteACellRowZeroFirst) {
    // Reference values from an independent FNV-1a implementation.
    int zeros[100] = {};
    EXPECT_EQ(hosts::gridHash(zeros, 100), 0x1fc05eb337858375ull);
    int cells[100];
    // Equal cells hash the same in whatever order they are read. This pattern runs 0 to 5 over and
    // over, so row 1 begins with 4 and a different reading order would show.
    for (int i = 0; i < 100; ++i) cells[i] = i % 6;
    EXPECT_EQ(hosts::gridHash(cells, 100), 0x053730348b63ddb1ull);
    // The text is sixteen hex digits wide with leading zeros kept, so that even a hash of 0 has
    // the full width.
    EXPECT_EQ(hosts::hashText(0x053730348b63ddb1ull), "053730348b63ddb1");
    EXPECT_EQ(hosts::hashText(0), "0000000000000000");
}
