/*
 * Checks KeyRepeatFilter, which removes the release-and-press pairs that auto-repeat inserts while
 * a key is held. take() returns the strokes that are settled so far. A release is held back until
 * the next stroke shows whether a press of the same key follows, and flush() gives back whatever
 * is still held. Strokes with server times pair only when the times match exactly, while strokes
 * timed on arrival pair when the press comes shortly after the release.
 */
#include "macro/key_repeat_filter.h"

#include <gtest/gtest.h>

#include <vector>

namespace zantor::macro {
namespace {

// Only direction, keycode and time vary between strokes; the keysym is the same in every case.
KeyStroke press(std::uint32_t keycode, std::uint32_t time) {
    return {.down = true, .keycode = keycode, .keysym = 'a', .time = time};
}
KeyStroke release(std::uint32_t keycode, std::uint32_t time) {
    return {.down = false, .keycode = keycode, .keysym = 'a', .time = time};
}
// Strokes the accessibility bridge handed back, timed when they arrived.
KeyStroke arrived(KeyStroke stroke) {
    // Clearing serverTime marks the time as an arrival time, which the filter matches with a
    // tolerance instead of exact equality.
    stroke.serverTime = false;
    return stroke;
}

TEST(KeyRepeatFilter, TakesOutReleasePressPairsOfTheSameKeyAndTime) {
    struct Case {
        const char* name;
        std::vector<KeyStroke> in;
        std::vector<KeyStroke> out; // including what flush() lets go at the end
    };
    // clang-format off
    const Case cases[] = {
        {"a held key: one press, one release",
         {press(38, 0), release(38, 500), press(38, 500), release(38, 533), press(38, 533),
          release(38, 1000)},
         {press(38, 0), release(38, 1000)}},
        {"a release and a press a moment later are both real",
         {press(38, 0), release(38, 100), press(38, 101)},
         {press(38, 0), release(38, 100), press(38, 101)}},
        {"another key pressed at the same time ends the release's wait",
         {press(38, 0), release(38, 100), press(39, 100)},
         {press(38, 0), release(38, 100), press(39, 100)}},
        {"a held key through the bridge: the halves of a repeat arrive apart",
         {arrived(press(38, 0)), arrived(release(38, 660)), arrived(press(38, 681)),
          arrived(release(38, 700)), arrived(press(38, 712)), arrived(release(38, 1000))},
         {arrived(press(38, 0)), arrived(release(38, 1000))}},
        {"through the bridge, a key pressed again after a real pause is pressed again",
         {arrived(press(38, 0)), arrived(release(38, 100)), arrived(press(38, 180))},
         {arrived(press(38, 0)), arrived(release(38, 100)), arrived(press(38, 180))}},
        {"two releases in a row",
         {release(38, 100), release(39, 100)},
         {release(38, 100), release(39, 100)}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // In the bridge cases, gaps of 21 ms and 12 ms between release and press are dropped as
        // repeats while 80 ms is kept, so the tolerance lies between those.
        SCOPED_TRACE(c.name);
        // Each case gets a fresh filter, since the filter keeps the pending release between calls.
        KeyRepeatFilter filter;
        std::vector<KeyStroke> out;
        // A stroke may settle an earlier held release as well as itself, so take() can return
        // several strokes, or none.
        for (const KeyStroke& stroke : c.in)
            for (const KeyStroke& real : filter.take(stroke))
                out.push_back(real);
        // The last stroke of a case can still be held, and only flush gives it back.
        if (const auto last = filter.flush())
            out.push_back(*last);
        // After flush nothing may stay held.
        EXPECT_FALSE(filter.held().has_value());
        EXPECT_EQ(out, c.out);
    }
}

} // namespace
} // namespace zantor::macro
