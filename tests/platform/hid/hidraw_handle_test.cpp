/*
 * Tests HidrawHandle's reading, interrupting, open modes and open errors. Each test adopts one end
 * of a fresh socket pair as the node and writes raw reports from the other end. It then checks
 * what readInputReport returns, either as hex or as an errno code. SetUp must run before each
 * adopt, because adopt moves node_ into the handle.
 */
#include "platform/hid/hidraw_handle.h"
#include "support/device_test_support.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <future>

namespace zantor::hid {
namespace {

using namespace std::chrono_literals;
using test::bytesOf;
using test::hexBytes;

// A SOCK_SEQPACKET pair stands in for a hidraw node: one message per read, and a hang-up
// when the other end goes away, as when the device is unplugged.
class HidrawHandleTest : public ::testing::Test {
protected:
    // Each call replaces both ends, so a test can call it again to get a second, unused node.
    void SetUp() override {
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
        node_ = UniqueFd(fds[0]);
        device_ = UniqueFd(fds[1]);
    }
    // On failure this records a non-fatal failure and returns nullptr. node_ is left moved-from in
    // either case.
    std::unique_ptr<HidHandle> adopt(HidrawCollection collection, OpenMode mode) {
        auto handle = HidrawHandle::adopt(std::move(node_), collection, mode);
        EXPECT_TRUE(handle);
        return handle ? std::move(*handle) : nullptr;
    }
    void send(const char* hex) {
        const auto bytes = bytesOf(hex);
        ASSERT_EQ(::write(device_.get(), bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // The whole buffer is rendered, so padding shows as trailing zero bytes; on failure the errno
    // code is shown instead.
    static std::string read(HidHandle& handle, std::size_t size = 8) {
        std::vector<std::uint8_t> buffer(size);
        auto n = handle.readInputReport(buffer);
        return n ? hexBytes(buffer) : "error " + std::to_string(n.error().code);
    }

    // A numbered collection whose only input report ID is 6, with 8-byte input reports and no
    // output or feature length; the tests change its fields before adopting.
    HidrawCollection events{
        "/dev/hidraw7", HidAttributes{0x18F8, 0x1086}, HidCaps{0xFF00, 1, 8, 0, 0}, {6}, true};
    UniqueFd node_, device_;
};

// The 07 report is dropped because 7 is not among inputReportIds. "06 F2" gets six zero bytes to
// reach 8. The 10-byte report keeps only its first 8 bytes.
TEST_F(HidrawHandleTest, KeepsOnlyReportsOfItsCollectionAndSizesThem) {
    auto handle = adopt(events, OpenMode::Read);
    send("07 10 01 01 00 00 00 00"); // another collection of the same node
    send("06 F1 00 00 00 00 00 00");
    send("06 F2");                         // short: padded
    send("06 F3 80 01 02 03 04 05 06 07"); // long: cut
    EXPECT_EQ(read(*handle), "06 F1 00 00 00 00 00 00");
    EXPECT_EQ(read(*handle), "06 F2 00 00 00 00 00 00");
    EXPECT_EQ(read(*handle), "06 F3 80 01 02 03 04 05");
}

// With numbered false the handle puts a 0 in front as report ID. So the 3 bytes read fill 4 of the
// 5-byte buffer, and one zero of padding follows.
TEST_F(HidrawHandleTest, UnnumberedReportsGetALeadingZero) {
    events.numbered = false;
    events.inputReportIds = {0};
    auto handle = adopt(events, OpenMode::Read);
    send("01 02 03");
    EXPECT_EQ(read(*handle, 5), "00 01 02 03 00");
}

// Closing device_ stands for unplugging. The report already queued is still read first, and every
// read after the hang-up fails with EIO, not only the first.
TEST_F(HidrawHandleTest, QueuedReportsComeBeforeTheDeviceIsGone) {
    auto handle = adopt(events, OpenMode::Read);
    send("06 F1 80 00 00 00 00 00");
    device_.reset();
    EXPECT_EQ(read(*handle), "06 F1 80 00 00 00 00 00");
    EXPECT_EQ(read(*handle), "error " + std::to_string(EIO));
    EXPECT_EQ(read(*handle), "error " + std::to_string(EIO));
}

// The 20ms wait only shows the read is still blocked. After interrupt the handle stays cancelled:
// a report sent later is not delivered, and the next read fails with ECANCELED again.
TEST_F(HidrawHandleTest, InterruptWakesABlockedReadForGood) {
    auto handle = adopt(events, OpenMode::Read);
    auto reader = std::async(std::launch::async, [&] { return read(*handle); });
    EXPECT_EQ(reader.wait_for(20ms), std::future_status::timeout); // blocked: nothing to read
    handle->interrupt();
    ASSERT_EQ(reader.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(reader.get(), "error " + std::to_string(ECANCELED));
    send("06 F1 00 00 00 00 00 00");
    EXPECT_EQ(read(*handle), "error " + std::to_string(ECANCELED));
}

// A Read handle refuses feature reports with EBADF, yet still answers attributes and capabilities
// from its collection.
TEST_F(HidrawHandleTest, OperationsOutsideTheOpenModeFail) {
    auto reader = adopt(events, OpenMode::Read);
    const std::uint8_t report[] = {0x07, 0x20, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(reader->sendFeatureReport(report).error().code, EBADF);
    EXPECT_EQ(reader->attributes()->productId, 0x1086);
    EXPECT_EQ(reader->capabilities()->inputReportByteLength, 8);

    // The first node_ was moved into reader, so a new pair is needed for the writer.
    SetUp();
    auto writer = adopt(events, OpenMode::Write);
    EXPECT_EQ(read(*writer), "error " + std::to_string(EBADF));
    // Not a hidraw node: the kernel refuses the feature ioctl, and the error says so.
    auto sent = writer->sendFeatureReport(report);
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().code, ENOTTY);
    EXPECT_NE(sent.error().message.find("/dev/hidraw7"), std::string::npos);
}

// Opening a path that does not exist gives ENOENT, and the message is "cannot open", the path,
// then the system's error text.
TEST(HidrawHandleOpen, SaysWhatIsMissing) {
    HidrawCollection missing{"/nonexistent/hidraw9", std::nullopt, {}, {}, false};
    auto handle = HidrawHandle::open(missing, OpenMode::Read);
    ASSERT_FALSE(handle);
    EXPECT_EQ(handle.error().code, ENOENT);
    EXPECT_EQ(handle.error().message,
              "cannot open /nonexistent/hidraw9: No such file or directory");
}

} // namespace
} // namespace zantor::hid
