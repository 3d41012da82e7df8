#pragma once
// Walks the frames of an MP3 (MPEG audio layer III) file: every frame header must follow
// the previous frame exactly, from behind a leading ID3v2 tag to the end (or a closing
// ID3v1 tag). Gives the play time without decoding.
#include <string>

namespace assets_test {

struct Mp3Walk {
    std::string error;  // empty when every frame is in place
    int frames = 0;     // audio frames (an encoder's Xing/Info header frame not counted)
    int sampleRate = 0;
    int channels = 0;
    double seconds = 0;
};

Mp3Walk walkMp3Frames(const std::string& bytes);

}  // namespace assets_test
