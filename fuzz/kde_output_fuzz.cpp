// Anything kreadconfig might print: the pointer speed is one of 1…20 or none, and reading the
// same output twice gives the same.
#include "platform/desktop/settings/kde_settings.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view output(reinterpret_cast<const char*>(data), size);
    const auto speed = zantor::kdePointerSpeedOf(output);
    if (speed && (*speed < 1 || *speed > 20))
        std::abort();
    const auto lines = zantor::kdeWheelLinesOf(output);
    if (speed != zantor::kdePointerSpeedOf(output) || lines != zantor::kdeWheelLinesOf(output))
        std::abort();
    return 0;
}
