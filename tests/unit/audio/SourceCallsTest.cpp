#include "unit/audio/MemoryBytes.h"
#include "unit/audio/Mp3Maker.h"
#include "audio/AudioDecoder.h"
#include "audio/AudioException.h"
#include "audio/SourceCalls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using AudioTest::MemoryBytes;

std::string Failure(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Audio::AudioException& error) {
        return error.what();
    }
    return "none";
}

TEST(SourceCallsTest, ALibraryThatReadsOrSeeksWithoutEndIsStopped)
{
    MemoryBytes bytes(std::string(1000, 'x'));
    Audio::SourceCalls calls(bytes);
    std::vector<char> buffer(1000);
    // 8 times the size and 16 MiB besides: far more than a decoder reads a real song.
    long long read = 0;
    for (int pass = 0; pass < 20000 && read >= 0; ++pass) {
        calls.Seek(0, SEEK_SET);
        read = calls.Read(buffer.data(), buffer.size());
    }
    EXPECT_EQ(read, -1);
    EXPECT_EQ(calls.Seek(0, SEEK_SET), -1);
    EXPECT_EQ(Failure([&] { calls.RethrowFailure(); }), "takes too long to decode");

    MemoryBytes seekable(std::string(1 << 20, 'x'));
    Audio::SourceCalls seeks(seekable);
    long long position = 0;
    for (int seek = 0; seek < 20000 && position >= 0; ++seek)
        position = seeks.Seek(seek % 100, SEEK_SET);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(Failure([&] { seeks.RethrowFailure(); }), "takes too long to decode");
}

TEST(SourceCallsTest, ADecoderPastItsTimeFailsWithTheReason)
{
    MemoryBytes bytes(AudioTest::MakeMp3());
    Audio::SourceCalls calls(bytes, std::chrono::seconds(-1));
    char byte = 0;
    EXPECT_EQ(calls.Read(&byte, 1), -1);
    EXPECT_EQ(Failure([&] { calls.RethrowFailure(); }), "takes too long to decode");
}

// Both standard streams, as the process has them, while call runs.
std::string Printed(const std::function<void()>& call)
{
    std::fflush(nullptr);
    FILE* capture = std::tmpfile();
    const int out = dup(1);
    const int err = dup(2);
    dup2(fileno(capture), 1);
    dup2(fileno(capture), 2);
    call();
    std::fflush(nullptr);
    dup2(out, 1);
    dup2(err, 2);
    close(out);
    close(err);
    std::string printed(static_cast<std::size_t>(std::ftell(capture)), '\0');
    std::rewind(capture);
    printed.resize(std::fread(printed.data(), 1, printed.size(), capture));
    std::fclose(capture);
    return printed;
}

TEST(SourceCallsTest, NoDecoderPrints)
{
    const std::string frames = AudioTest::MakeMp3();
    std::string pcm = "RIFF\x24\x10\0\0WAVEfmt \x10\0\0\0\1\0\2\0\x44\xAC\0\0\x10\xB1\2\0\4\0\x10\0data\0\x10\0\0";
    pcm.resize(4096 + 44, '\x55');
    const std::string inputs[] = {
        "RIFF\x10\0\0\0HTK junk and more junk",
        std::string("ID3\3\0\0\0\0\0\0", 10) + pcm, // a WAV behind a tag: MP3 by its first bytes
        frames.substr(0, 600) + std::string(3000, '\xFF') + frames,
        // A Layer II frame in joint stereo whose bound passes its sub-band limit, amid Layer III:
        // libmpg123 prints of it whatever it is told.
        frames + std::string("\xFF\xFD\x10\x70", 4) + std::string(100, '\x55') + frames,
        // The same frames alone: a Layer II stream.
        [] {
            std::string layer2;
            for (int frame = 0; frame < 5; ++frame)
                layer2 += std::string("\xFF\xFD\x10\x70", 4) + std::string(100, '\x55');
            return layer2;
        }(),
        std::string(5000, '\xFF'),
        "OggS\0\2" + std::string(100, '\0'),
    };
    for (const std::string& input : inputs)
        EXPECT_EQ(Printed([&] {
                      MemoryBytes bytes(input);
                      try {
                          const auto decoder = Audio::OpenDecoder(bytes, true);
                          decoder->Length();
                          std::vector<float> samples(4096);
                          while (decoder->Read(samples.data(), samples.size()) > 0) {
                          }
                      } catch (const Audio::AudioException&) {
                      }
                  }),
                  "");
}

} // namespace
