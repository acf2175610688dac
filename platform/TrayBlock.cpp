/*
 * Converts between the fixed 2696-byte tray block and TrayNotification, and between UTF-8 and
 * UTF-16. ReadField and WriteField store each UTF-16 unit as two bytes, low byte first, at the
 * field's fixed offset, and the 8-byte window id comes last. Both text converters decode one code
 * point at a time and turn anything they cannot decode into U+FFFD.
 */
#include "platform/TrayBlock.h"

#include "platform/ByteReader.h"

namespace platform {
namespace {

// Each field ends where the next begins: 64 title units are 128 bytes, 128 + 2 * 256 = 640, 640 +
// 2 * 1024 = 2688, and the 8-byte id fills the block to 2696.
constexpr std::size_t kTitleOffset = 0;
constexpr std::size_t kTextOffset = 128;
constexpr std::size_t kSoundOffset = 640;
constexpr std::size_t kFlashOffset = 2688;
constexpr char32_t kReplacement = 0xFFFD;

// Reads the field of `units` UTF-16 units at `offset`, up to its zero or size - 1.
std::u16string ReadField(const std::string& block, std::size_t offset, std::size_t units) {
    std::u16string out;
    // Stopping at units - 1 caps the result as a copy into a zero-terminated buffer would: a
    // 64-unit title yields at most 63 units even with no zero present.
    for (std::size_t i = 0; i + 1 < units; ++i) {
        const std::size_t at = offset + 2 * i;
        const char16_t unit = static_cast<char16_t>(static_cast<uint8_t>(block[at]) |
                                                    (static_cast<uint8_t>(block[at + 1]) << 8));
        if (unit == 0) {
            break;
        }
        out.push_back(unit);
    }
    return out;
}

void WriteField(std::string* block, std::size_t offset, std::size_t units,
                const std::u16string& value) {
    // At most units - 1 units are written into the zero-filled block, so the unit after the text
    // stays zero and ReadField finds the end.
    const std::size_t count = value.size() < units ? value.size() : units - 1;
    for (std::size_t i = 0; i < count; ++i) {
        (*block)[offset + 2 * i] = static_cast<char>(value[i] & 0xFF);
        (*block)[offset + 2 * i + 1] = static_cast<char>((value[i] >> 8) & 0xFF);
    }
}

void AppendUtf8(std::string* out, char32_t c) {
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // U+00E9 takes this two-byte branch: 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 | 0x29 = 0xA9.
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (c >> 18)));
        out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUtf16(std::u16string* out, char32_t c) {
    if (c < 0x10000) {
        out->push_back(static_cast<char16_t>(c));
    } else {
        // U+1F600 becomes 0xF600 here, then 0xD800 | 0x3D = 0xD83D and 0xDC00 | 0x200 = 0xDE00.
        c -= 0x10000;
        out->push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
        out->push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
    }
}

// Decodes one UTF-8 sequence at text[*i]; advances *i past what it used.
char32_t NextUtf8(const std::string& text, std::size_t* i) {
    // The lead byte is always consumed, so the loop in Utf8ToUtf16 advances at least one byte per
    // call.
    const uint8_t lead = static_cast<uint8_t>(text[(*i)++]);
    int extra = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        // A missing or wrong continuation byte is not consumed, so the next call reads it again as
        // a lead byte.
        if (*i >= text.size() || (static_cast<uint8_t>(text[*i]) & 0xC0) != 0x80) {
            return kReplacement;
        }
        c = (c << 6) | (static_cast<uint8_t>(text[(*i)++]) & 0x3F);
    }
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    // The minimum rejects overlong forms such as C0 80, which gives 0 < 0x80.
    return (c < minimum || c > 0x10FFFF || surrogate) ? kReplacement : c;
}

}  // namespace

bool ParseTrayBlock(const std::string& block, TrayNotification* out) {
    if (block.size() != kTrayBlockSize) {
        return false;
    }
    out->title = ReadField(block, kTitleOffset, kTrayTitleUnits);
    out->text = ReadField(block, kTextOffset, kTrayTextUnits);
    out->soundPath = ReadField(block, kSoundOffset, kTraySoundUnits);
    ByteReader reader(block.data() + kFlashOffset, block.size() - kFlashOffset);
    // The text fields are already stored in *out when this read decides the result.
    return reader.ReadU64(&out->flashWindow);
}

std::string WriteTrayBlock(const TrayNotification& notification) {
    std::string block(kTrayBlockSize, '\0');
    WriteField(&block, kTitleOffset, kTrayTitleUnits, notification.title);
    WriteField(&block, kTextOffset, kTrayTextUnits, notification.text);
    WriteField(&block, kSoundOffset, kTraySoundUnits, notification.soundPath);
    std::string flash;
    AppendLittle(&flash, notification.flashWindow);
    block.replace(kFlashOffset, flash.size(), flash);
    return block;
}

std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        AppendUtf16(&out, NextUtf8(text, &i));
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and ++i skips the low
            // unit.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        AppendUtf8(&out, c);
    }
    return out;
}

}  // namespace platform
