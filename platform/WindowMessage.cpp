/*
 * Encodes and decodes a frame, which is a fixed 32-byte header followed by a data block.
 * ReadHeader is shared by DecodeFrame and FrameDataSize, so both apply the same checks. A buffer
 * too short for the header counts as incomplete. A wrong magic, an unknown kind or data over
 * kMaxFrameData counts as invalid.
 */
#include "platform/WindowMessage.h"

#include "platform/ByteReader.h"

namespace platform {
namespace {

// Accepts only the values 1 to 3 (Post, Send, Reply).
bool ValidKind(uint32_t kind) {
    return kind >= static_cast<uint32_t>(FrameKind::Post) &&
           kind <= static_cast<uint32_t>(FrameKind::Reply);
}

struct Header {
    uint32_t kind = 0;
    uint32_t code = 0;
    uint32_t dataSize = 0;
    uint64_t wParam = 0;
    uint64_t lParam = 0;
};

// 1: a valid header was read; 0: too short; -1: invalid.
int ReadHeader(ByteReader* reader, Header* header) {
    // All fields are read before any is checked, so a 10-byte buffer with a wrong magic reads as
    // too short, not invalid.
    uint32_t magic = 0;
    if (!reader->ReadU32(&magic) || !reader->ReadU32(&header->kind) ||
        !reader->ReadU32(&header->code) || !reader->ReadU32(&header->dataSize) ||
        !reader->ReadU64(&header->wParam) || !reader->ReadU64(&header->lParam)) {
        return 0;
    }
    if (magic != kFrameMagic || !ValidKind(header->kind) || header->dataSize > kMaxFrameData) {
        return -1;
    }
    return 1;
}

}  // namespace

std::string EncodeFrame(FrameKind kind, const WindowMessage& message) {
    if (message.data.size() > kMaxFrameData) {
        return "";
    }
    std::string out;
    out.reserve(kFrameHeaderSize + message.data.size());
    AppendLittle(&out, kFrameMagic);
    AppendLittle(&out, static_cast<uint32_t>(kind));
    AppendLittle(&out, message.code);
    AppendLittle(&out, static_cast<uint32_t>(message.data.size()));
    AppendLittle(&out, message.wParam);
    // The signed lParam travels as its two's-complement bits: -1 is sent as 0xFFFFFFFFFFFFFFFF and
    // restored by the cast on decode.
    AppendLittle(&out, static_cast<uint64_t>(message.lParam));
    out += message.data;
    return out;
}

int DecodeFrame(const void* bytes, std::size_t size, FrameKind* kind, WindowMessage* message) {
    ByteReader reader(bytes, size);
    Header header;
    const int status = ReadHeader(&reader, &header);
    if (status <= 0) {
        return status < 0 ? kFrameInvalid : kFrameIncomplete;
    }
    // The header is valid but the data block has not fully arrived, so more bytes are needed.
    if (reader.Remaining() < header.dataSize) {
        return kFrameIncomplete;
    }
    message->data.resize(header.dataSize);
    reader.ReadBytes(message->data.data(), header.dataSize);
    message->code = header.code;
    message->wParam = header.wParam;
    message->lParam = static_cast<int64_t>(header.lParam);
    *kind = static_cast<FrameKind>(header.kind);
    // The length is 32 plus dataSize, at most 32 + 65536, which fits in an int.
    return static_cast<int>(reader.Offset());
}

int64_t FrameDataSize(const void* header, std::size_t size) {
    ByteReader reader(header, size);
    Header parsed;
    return ReadHeader(&reader, &parsed) == 1 ? static_cast<int64_t>(parsed.dataSize) : -1;
}

}  // namespace platform
