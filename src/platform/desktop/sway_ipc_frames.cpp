/*
 * Keeps the raw socket bytes in one string and cuts whole frames out of it in place. sizeAt()
 * reads the header at an offset and truncates the buffer there when the magic or the size is not
 * sway's. takeNext() removes the frame at the front. takeReply() walks from frame to frame to the
 * first one of the given type and removes only that frame.
 */
#include "platform/desktop/sway_ipc_frames.h"

#include <cstring>
#include <string_view>

namespace zantor {
namespace {

constexpr std::string_view kMagic = "i3-ipc";
// Six bytes of magic, then four of length and four of type: 14 header bytes before each payload.
constexpr std::size_t kHeaderBytes = kMagic.size() + 8;

} // namespace

std::optional<std::uint32_t> SwayIpcFrames::sizeAt(std::size_t at, std::uint32_t& type) {
    if (buffer_.size() - at < kHeaderBytes)
        return std::nullopt;
    std::uint32_t size = 0;
    std::memcpy(&size, buffer_.data() + at + kMagic.size(), 4);
    std::memcpy(&type, buffer_.data() + at + kMagic.size() + 4, 4);
    if (buffer_.compare(at, kMagic.size(), kMagic) != 0 || size > kMaxPayload) {
        buffer_.resize(at); // the whole messages before it stay
        return std::nullopt;
    }
    return size;
}

std::optional<SwayIpcFrames::Message> SwayIpcFrames::takeNext() {
    Message message;
    const auto size = sizeAt(0, message.type);
    // A header alone is not enough: the payload must be whole too, so a 14-byte header announcing
    // 100 bytes waits until 114 are buffered.
    if (!size || buffer_.size() - kHeaderBytes < *size)
        return std::nullopt;
    message.payload = buffer_.substr(kHeaderBytes, *size);
    buffer_.erase(0, kHeaderBytes + *size);
    return message;
}

std::optional<std::string> SwayIpcFrames::takeReply(std::uint32_t type) {
    std::uint32_t got = 0;
    for (std::size_t at = 0;;) {
        const auto size = sizeAt(at, got);
        if (!size || buffer_.size() - at - kHeaderBytes < *size)
            return std::nullopt;
        if (got == type) {
            std::string reply = buffer_.substr(at + kHeaderBytes, *size);
            buffer_.erase(at, kHeaderBytes + *size);
            return reply;
        }
        // Skipped frames stay where they are, so events that arrived before a reply keep their
        // order for takeNext().
        at += kHeaderBytes + *size;
    }
}

} // namespace zantor
