// Frames, the tray notification block and endpoint records: parsers of bytes that
// another process wrote.
#include <gtest/gtest.h>

#include "platform/TrayBlock.h"
#include "platform/WindowDirectory.h"
#include "platform/WindowMessage.h"

namespace platform {
namespace {

// Uses extreme values: every bit of wParam set and a negative lParam, so width and sign both
// survive encoding.
WindowMessage Sample(std::string data) {
    WindowMessage message;
    message.code = 2525;
    message.wParam = 0xFFFFFFFFFFFFFFFFull;
    message.lParam = -42;
    message.data = std::move(data);
    return message;
}

TEST(WindowFrame, RoundTripsEveryField) {
    for (const std::string& data :
         {std::string(), std::string("\0x\xff", 3), std::string(kMaxFrameData, 'd')}) {
        const std::string frame = EncodeFrame(FrameKind::Send, Sample(data));
        ASSERT_EQ(frame.size(), kFrameHeaderSize + data.size());
        // The kind starts as Post, so decoding has to overwrite it.
        FrameKind kind = FrameKind::Post;
        WindowMessage out;
        // A successful decode returns the number of bytes consumed.
        EXPECT_EQ(DecodeFrame(frame.data(), frame.size(), &kind, &out),
                  static_cast<int>(frame.size()));
        EXPECT_EQ(kind, FrameKind::Send);
        EXPECT_EQ(out.code, 2525u);
        EXPECT_EQ(out.wParam, 0xFFFFFFFFFFFFFFFFull);
        EXPECT_EQ(out.lParam, -42);
        EXPECT_EQ(out.data, data);
    }
}

TEST(WindowFrame, RefusesToEncodeOversizedData) {
    // One byte over the cap yields an empty string instead of a frame.
    EXPECT_EQ(EncodeFrame(FrameKind::Post, Sample(std::string(kMaxFrameData + 1, 'x'))), "");
}

TEST(WindowFrame, DecodesDamagedInputSafely) {
    const std::string good = EncodeFrame(FrameKind::Post, Sample("payload"));
    // Writes a 32-bit value little-endian at `offset` into a copy of the good frame. The cases
    // below place the magic at offset 0, the kind at 4 and the data size at 12.
    auto patched = [&](std::size_t offset, uint32_t value) {
        std::string frame = good;
        for (int i = 0; i < 4; ++i) {
            frame[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
        return frame;
    };
    struct Case {
        const char* what;
        std::string bytes;
        int expected;
    };
    // Too few bytes give kFrameIncomplete, while bad contents give kFrameInvalid, even for a size
    // of 4 GiB - 1. Bytes after a whole frame are not consumed.
    const Case cases[] = {
        {"empty", "", kFrameIncomplete},
        {"half a header", good.substr(0, 16), kFrameIncomplete},
        {"header without its data", good.substr(0, kFrameHeaderSize + 3), kFrameIncomplete},
        {"wrong magic", patched(0, 0x12345678), kFrameInvalid},
        {"kind 0", patched(4, 0), kFrameInvalid},
        {"kind 4", patched(4, 4), kFrameInvalid},
        {"data size over the cap", patched(12, kMaxFrameData + 1), kFrameInvalid},
        {"data size 4 GiB - 1", patched(12, 0xFFFFFFFF), kFrameInvalid},
        {"trailing bytes ignored", good + "tail", static_cast<int>(good.size())},
    };
    for (const Case& c : cases) {
        FrameKind kind = FrameKind::Post;
        WindowMessage out;
        EXPECT_EQ(DecodeFrame(c.bytes.data(), c.bytes.size(), &kind, &out), c.expected) << c.what;
    }
    // The data size is read from a full header, 7 for "payload"; with only 10 bytes it returns -1.
    EXPECT_EQ(FrameDataSize(good.data(), kFrameHeaderSize), 7);
    EXPECT_EQ(FrameDataSize(good.data(), 10), -1);
}

// Title starts at byte 0, text at 128, the sound path at 640, and the 8-byte window id at 2688.
// That makes the string fields 64, 256 and 1024 UTF-16 units.
TEST(TrayBlock, WritesAndParsesTheLayout) {
    TrayNotification in;
    in.title = u"Orvanta \u00e9";
    in.text = u"Update ready \U0001F600";
    in.soundPath = u"/usr/share/sounds/ding.wav";
    in.flashWindow = 0x0102030405060708ull;
    const std::string block = WriteTrayBlock(in);
    ASSERT_EQ(block.size(), kTrayBlockSize);
    // Fields at their offsets, little-endian UTF-16; the window id at 2688.
    EXPECT_EQ(block[0], 'O');
    // Each unit is little-endian, so 'O' is followed by a zero high byte.
    EXPECT_EQ(block[1], '\0');
    EXPECT_EQ(block[128], 'U');
    EXPECT_EQ(block[640], '/');
    // The low byte 0x08 comes first and the high byte 0x01 last.
    EXPECT_EQ(static_cast<uint8_t>(block[2688]), 0x08);
    EXPECT_EQ(static_cast<uint8_t>(block[2695]), 0x01);

    TrayNotification out;
    ASSERT_TRUE(ParseTrayBlock(block, &out));
    EXPECT_EQ(out.title, in.title);
    EXPECT_EQ(out.text, in.text);
    EXPECT_EQ(out.soundPath, in.soundPath);
    EXPECT_EQ(out.flashWindow, in.flashWindow);
}

TEST(TrayBlock, BoundsOfBlockAndFields) {
    TrayNotification full;
    // Every field is longer than its slot, so each write is cut to the slot size minus one unit,
    // leaving room for a terminating zero.
    full.title = std::u16string(200, u'T');  // longer than its field
    full.text = std::u16string(300, u'x');
    full.soundPath = std::u16string(2000, u's');
    const std::string block = WriteTrayBlock(full);

    // A block whose fields have no zero keeps size - 1 units of each.
    std::string unterminated = block;
    // Replaces each zero byte at an even offset in the string area with 'z', so no unit there is
    // zero and parsing must stop at the field's size - 1 on its own.
    for (std::size_t i = 0; i < 2688; ++i) {
        if (unterminated[i] == '\0' && i % 2 == 0) {
            unterminated[i] = 'z';
        }
    }
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        std::size_t title, text, sound;
    };
    // Expected lengths are 64 - 1, 256 - 1 and 1024 - 1. Any block that is not exactly
    // kTrayBlockSize bytes is rejected.
    const Case cases[] = {
        {"long fields cut on write", block, true, 63, 255, 1023},
        {"no terminating zeros", unterminated, true, 63, 255, 1023},
        {"empty", "", false, 0, 0, 0},
        {"one byte short", block.substr(0, kTrayBlockSize - 1), false, 0, 0, 0},
        {"only the title", block.substr(0, 128), false, 0, 0, 0},
        {"one byte over", block + "x", false, 0, 0, 0},
        {"twice the size", block + block, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TrayNotification out;
        ASSERT_EQ(ParseTrayBlock(c.bytes, &out), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(out.title.size(), c.title) << c.what;
            EXPECT_EQ(out.text.size(), c.text) << c.what;
            EXPECT_EQ(out.soundPath.size(), c.sound) << c.what;
        }
    }
}

TEST(TrayBlock, Utf8ConversionReplacesInvalidSequences) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // Each invalid UTF-8 sequence becomes a single U+FFFD.
    const Case cases[] = {
        {"abc", u"abc"},
        {"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80", u"\u00e9\u4e2d\U0001F600"},
        {"\xff", u"\ufffd"},
        {"\xc3", u"\ufffd"},          // cut sequence
        {"\xc0\xaf", u"\ufffd"},      // overlong
        {"\xed\xa0\x80", u"\ufffd"},  // encoded surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    }
    EXPECT_EQ(Utf16ToUtf8(u"\u00e9\U0001F600"), "\xc3\xa9\xf0\x9f\x98\x80");
    // A lone high surrogate becomes U+FFFD, whose UTF-8 form is EF BF BD.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
}

TEST(WindowRecordText, ParsesOnlyWellFormedRecords) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Lines are "pid N", "class NAME" or "prop NAME VALUE", and the trailing newline is optional.
    // The pid must be positive and short enough, a property needs exactly a name and a value, and
    // unknown keys and empty classes are rejected.
    const Case cases[] = {
        {"pid 12\nclass UnityWndClass\nprop _ORV_GAME_TW 5\n", true},
        {"pid 12", true},
        {"class A\n", false},  // no pid
        {"pid 0\n", false},
        {"pid -3\n", false},
        {"pid 1234567890\n", false},  // too many digits
        {"pid 12\nprop a\n", false},  // property without value
        {"pid 12\nprop a b c\n", false},
        {"pid 12\nwhat ever\n", false},
        {"pid 12\nclass \n", false},
    };
    for (const Case& c : cases) {
        WindowRecord record;
        EXPECT_EQ(ParseWindowRecord(c.text, &record), c.ok) << c.text;
    }
    WindowRecord record;
    ASSERT_TRUE(ParseWindowRecord("pid 12\nclass UnityWndClass\nprop _ORV_GAME_TW 5\n", &record));
    EXPECT_EQ(record.pid, 12);
    EXPECT_EQ(record.className, "UnityWndClass");
    EXPECT_EQ(record.properties.at("_ORV_GAME_TW"), "5");
    // Only newlines and no pid line: rejected.
    EXPECT_FALSE(ParseWindowRecord(std::string(5000, '\n'), &record));
}

}  // namespace
}  // namespace platform
