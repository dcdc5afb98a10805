#pragma once

#include "platform/result.h"

#include <optional>

namespace zantor::test {

// A result's value to compare, nullopt when it failed.
template <class T> std::optional<T> valueOf(const Result<T>& result) {
    return result ? std::optional<T>(*result) : std::nullopt;
}

} // namespace zantor::test
