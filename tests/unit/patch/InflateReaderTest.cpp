#include "patch/InflateReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "PatchBuilder.h"

namespace orv {
namespace {

constexpr size_t kSlot = size_t(256) << 10;  // the reader's piece of inflating ahead

// Bytes that do not repeat within a piece, so a piece read twice or out of turn shows.
std::string Pattern(size_t length) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<char>((i * 131 + i / 4099) % 251);
    }
    return bytes;
}

// The zlib stream of `bytes` (the container's bytes after U and K).
std::string Stream(const std::string& bytes) {
    return orvtest::Container(bytes).substr(8);
}

const uint8_t* Data(const std::string& bytes) {
    return reinterpret_cast<const uint8_t*>(bytes.data());
}

// Lengths around the reader's pieces and past its ring of them, read in pieces that
// fit neither, by copy and in place: every byte comes once and in order, and the end is
// found where the stream ends.
TEST(InflateReaderTest, ReadsEveryByteInOrder) {
    const size_t lengths[] = {0, 1, kSlot - 1, kSlot, kSlot + 1, 17 * kSlot + 5};
    for (const size_t length : lengths) {
        const std::string expected = Pattern(length);
        const std::string stream = Stream(expected);
        InflateReader reader(Data(stream), stream.size(), length);
        ASSERT_TRUE(reader.Started());
        std::string read;
        while (read.size() < length) {
            const size_t want = std::min<size_t>(7777, length - read.size());
            if (read.size() % 2 == 0) {
                std::string part(want, '\0');
                ASSERT_TRUE(reader.Read(reinterpret_cast<uint8_t*>(part.data()), want)) << length;
                read += part;
            } else {
                size_t got = 0;
                const uint8_t* bytes = reader.Next(want, &got);
                ASSERT_NE(bytes, nullptr) << length;
                ASSERT_TRUE(got >= 1 && got <= want) << length;
                read.append(reinterpret_cast<const char*>(bytes), got);
            }
        }
        EXPECT_TRUE(read == expected) << length;
        size_t got = 0;
        EXPECT_EQ(reader.Next(1, &got), nullptr) << length;
        EXPECT_TRUE(reader.FinishBetween(length)) << length;
    }
}

// FinishBetween: the stream's length against the least and the limit; a corrupt
// stream fails after the bytes before the damage.
TEST(InflateReaderTest, FinishChecksTheLengthAndTheStream) {
    const size_t length = 3 * kSlot + 10;
    const std::string stream = Stream(Pattern(length));
    std::string corrupt = stream;
    corrupt[corrupt.size() - 3] = static_cast<char>(corrupt[corrupt.size() - 3] ^ 0x5a);
    const struct {
        const char* name;
        const std::string& stream;
        uint64_t least;
        uint64_t limit;
        bool ends;
    } cases[] = {
        {"exact", stream, length, length, true},
        {"within", stream, length - 1, length + 1, true},
        {"shorter than the least", stream, length + 1, 2 * length, false},
        {"longer than the limit", stream, 0, length - 1, false},
        {"corrupt checksum", corrupt, 0, 2 * length, false},
        {"cut short", stream.substr(0, stream.size() / 2), 0, 2 * length, false},
    };
    for (const auto& c : cases) {
        InflateReader reader(Data(c.stream), c.stream.size(), c.limit);
        EXPECT_TRUE(reader.Skip(10)) << c.name;
        EXPECT_EQ(reader.FinishBetween(c.least), c.ends) << c.name;
    }
}

// The stream's header is taken as the library's zlib reader takes it: deflate with a
// window of at most 32 KiB, right check bits and no preset dictionary; any window size
// up to that reads.
TEST(InflateReaderTest, HeaderAsTheLibraryReadsIt) {
    const std::string stream = Stream(Pattern(1000));
    const struct {
        const char* name;
        uint8_t method;
        uint8_t flags;
        bool started;
    } cases[] = {
        {"as written", uint8_t(stream[0]), uint8_t(stream[1]), true},
        {"check bits wrong", 0x78, 0x9d, false},
        {"window above 32 KiB", 0x88, 0x1c, false},
        {"not deflate", 0x77, 0x09, false},
        {"preset dictionary", 0x78, 0xbb, false},
    };
    for (const auto& c : cases) {
        std::string changed = stream;
        changed[0] = static_cast<char>(c.method);
        changed[1] = static_cast<char>(c.flags);
        InflateReader reader(Data(changed), changed.size(), 1000);
        EXPECT_EQ(reader.Started(), c.started) << c.name;
    }
    EXPECT_FALSE(InflateReader(Data(stream), 1, 1000).Started());

    // A 512-byte window, written by deflate itself.
    const std::string bytes = Pattern(100000);
    z_stream deflater{};
    ASSERT_EQ(deflateInit2(&deflater, 9, Z_DEFLATED, 9, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string small(deflateBound(&deflater, bytes.size()), '\0');
    deflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    deflater.avail_in = uInt(bytes.size());
    deflater.next_out = reinterpret_cast<Bytef*>(small.data());
    deflater.avail_out = uInt(small.size());
    ASSERT_EQ(deflate(&deflater, Z_FINISH), Z_STREAM_END);
    small.resize(deflater.total_out);
    deflateEnd(&deflater);
    InflateReader reader(Data(small), small.size(), bytes.size());
    std::string read(bytes.size(), '\0');
    ASSERT_TRUE(reader.Read(reinterpret_cast<uint8_t*>(read.data()), read.size()));
    EXPECT_TRUE(read == bytes);
    EXPECT_TRUE(reader.FinishBetween(bytes.size()));
}

// A reader given up early, its thread waiting for room or still inflating, ends at once.
TEST(InflateReaderTest, StopsWhenGivenUpEarly) {
    const std::string stream = Stream(Pattern(40 * kSlot));
    for (const size_t readFirst : {size_t(0), size_t(5), 20 * kSlot}) {
        InflateReader reader(Data(stream), stream.size(), 40 * kSlot);
        EXPECT_TRUE(reader.Skip(readFirst));
    }
}

}  // namespace
}  // namespace orv
