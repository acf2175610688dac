#include "manifest/Md5Pipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace orv {
namespace {

const uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

std::string OneShotMd5(const std::string& text) {
    Md5Digest digest;
    digest.Update(Bytes(text), text.size());
    return digest.Finish();
}

// The same bytes give the same digest however they are cut into pieces: pieces smaller
// than a block, block-sized pieces, and one piece of many blocks; 9 MiB is more than
// the blocks the pipe keeps, so the producer also waits for blocks to come back.
TEST(Md5PipeTest, DigestDoesNotDependOnHowBytesArrive) {
    std::string large(9 * 1024 * 1024 + 5, '\0');
    for (size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>((i * 7 + 3) % 256);
    }
    const std::string largeMd5 = OneShotMd5(large);
    const struct {
        std::string bytes;
        size_t piece;  // 0: all at once
        std::string md5;
    } cases[] = {
        {"", 0, "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", 1, "900150983cd24fb0d6963f7d28e17f72"},
        {large, 0, largeMd5},
        {large, 4093, largeMd5},
        {large, 1024 * 1024, largeMd5},
    };
    for (const auto& c : cases) {
        // The SHA-256 taken in the same pass must not depend on the pieces either.
        Md5Pipe pipe(true);
        const size_t piece = c.piece == 0 ? c.bytes.size() : c.piece;
        for (size_t at = 0; at < c.bytes.size(); at += piece) {
            pipe.Add(Bytes(c.bytes) + at, std::min(piece, c.bytes.size() - at));
        }
        EXPECT_EQ(pipe.Finish(), c.md5) << c.bytes.size() << " bytes in pieces of " << piece;
        EXPECT_EQ(pipe.Sha256(), Sha256Hex(c.bytes)) << c.bytes.size() << " bytes";
    }
}

// Threads of this process, from /proc/self/status.
int ThreadCount() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0) {
            return std::atoi(line.c_str() + 8);
        }
    }
    return -1;
}

// A pipe dropped before Finish, with blocks still queued, ends its hashing thread (a
// joined thread may linger in the kernel's list for a moment after the join).
TEST(Md5PipeTest, DroppedPipeEndsItsThread) {
    const int before = ThreadCount();
    ASSERT_GT(before, 0);
    {
        Md5Pipe pipe;
        EXPECT_EQ(ThreadCount(), before + 1);
        const std::string bytes(5 * 1024 * 1024, 'x');
        pipe.Add(Bytes(bytes), bytes.size());
    }
    int after = ThreadCount();
    for (int i = 0; i < 100000 && after != before; ++i) {
        std::this_thread::yield();
        after = ThreadCount();
    }
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace orv
