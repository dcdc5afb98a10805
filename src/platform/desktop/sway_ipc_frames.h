#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zantor {

// The bytes read from sway's IPC socket, cut into messages: "i3-ipc", a 32-bit length and a
// 32-bit type in the machine's order, then the payload. Bytes that are not sway's (another
// magic, a length over kMaxPayload) are dropped with all that follows: nothing after them can be
// trusted.
class SwayIpcFrames {
public:
    static constexpr std::size_t kMaxPayload = 64u << 20; // a tree of thousands of windows fits

    struct Message {
        std::uint32_t type = 0;
        std::string payload;
    };

    void append(const char* bytes, std::size_t size) { buffer_.append(bytes, size); }
    // The oldest whole message; nullopt until one is whole.
    std::optional<Message> takeNext();
    // The first whole message of `type` (a reply), those before it kept for takeNext().
    std::optional<std::string> takeReply(std::uint32_t type);
    std::size_t buffered() const { return buffer_.size(); }

private:
    // The payload size of the frame at `at` when its header is whole and sway's; drops it and
    // all after it when it is not sway's.
    std::optional<std::uint32_t> sizeAt(std::size_t at, std::uint32_t& type);

    std::string buffer_;
};

} // namespace zantor
