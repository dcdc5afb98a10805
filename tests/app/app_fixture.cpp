/*
 * Sets up and drives the main window in tests. TestHome copies the source tree's skins and writes
 * the shipped data into a temporary folder, and TestContext builds an AppContext on it with the
 * simulated mouse and the fakes. WindowTest starts the window, sends mouse input at points taken
 * from the layout, and reads back pixels and the command bytes sent. Each release waits for the
 * worker through finishWork, so checks after a click see its effect.
 */
#include "app_fixture.h"

#include "app/skin_image_cache.h"
#include "skin/skin_images.h"
#include "tools/data/shipped_data.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace zantor::app::test {
namespace fs = std::filesystem;

TestHome::TestHome() {
    fs::copy(fs::path(ZANTOR_SOURCE_DIR) / "resources" / "skins", fs::path(dir_.path()) / "skins",
             fs::copy_options::recursive);
    // A failure is recorded but construction goes on, so the test runs with whatever was written.
    if (const Status written = tools::writeShippedData(dir_.path()); !written)
        ADD_FAILURE() << written.error().message;
}

TestContext::TestContext() {
    auto fakeDialogs = std::make_unique<FakeDialogs>();
    auto collected = std::make_unique<CollectedMessages>();
    // The raw pointers are taken before ownership moves into the AppContext and stay valid as long
    // as context lives. home and printed are declared before context, so both exist when it is
    // built.
    dialogs = fakeDialogs.get();
    messages = collected.get();
    context =
        std::make_unique<AppContext>(home.paths(), std::move(collected), std::move(fakeDialogs));
    context->openDevice({.simulate = true, .printed = &printed});
}

void WindowTest::TearDown() {
    if (window_) {
        window_->ExitProgram();
        window_->stopWorkers();
        // The exit asked every event loop to end (QCoreApplication::exit): until the main loop
        // runs again, a later test's menu or dialog would return at once, unshown. One turn of
        // the main loop takes that back.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        // exec() returns when the queued exit runs, after one pass of the main loop.
        QCoreApplication::exec();
    }
}

bool WindowTest::start() {
    window_ = std::make_unique<CKOV_GMouseDlg>(
        context(), CKOV_GMouseDlg::Options{.takeHostButtonsLock = false});
    const bool started = window_->initialise();
    window_->finishWork(); // the push at start-up
    return started;
}

namespace {
QPoint centreOf(const skin::SkinButton& b) {
    // Integer halves: a button at x 10 with width 5 gives a centre x of 12.
    return QPoint(b.x + b.width / 2, b.y + b.height / 2);
}
} // namespace

QPoint WindowTest::centreOfMain(int entry) const {
    return centreOf(test_.context->layout.mainButtons[std::size_t(entry)]);
}
QPoint WindowTest::centreOfColour(int entry) const {
    return centreOf(test_.context->layout.colorButtons[std::size_t(entry)]);
}
QPoint WindowTest::centreOfAdvanced(int entry) const {
    return centreOf(test_.context->layout.advanceButtons[std::size_t(entry)]);
}

void WindowTest::press(QPoint at) {
    QTest::mouseMove(window_.get(), at);
    QTest::mousePress(window_.get(), Qt::LeftButton, {}, at);
}

void WindowTest::release(QPoint at) {
    QTest::mouseMove(window_.get(), at);
    QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, at);
    window_->finishWork(); // what the click asked the worker for is done
}

void WindowTest::click(QPoint at) {
    press(at);
    release(at);
}

QImage WindowTest::picture() {
    return window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

std::vector<std::uint8_t> WindowTest::commandsSent() const {
    std::vector<std::uint8_t> commands;
    for (const auto& entry : test_.context->simulated->trace())
        if (entry.direction == '>' && entry.bytes.size() > 1)
            commands.push_back(entry.bytes[1]);
    return commands;
}

QRgb skinPixel(const AppPaths& paths, std::string_view image, QPoint at) {
    // The image file is decoded again on each call.
    return decodeRgbImage(skin::skinImagePath(paths, image)).pixel(at);
}

} // namespace zantor::app::test
