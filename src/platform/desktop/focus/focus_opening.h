#pragma once

#include "platform/desktop/focus/focus_source.h"

#include <chrono>
#include <functional>
#include <memory>

namespace zantor {

// A focus source opened on a thread of its own, so that a session bus or a compositor that
// accepts and never answers holds only that thread, never the loop that follows the focus. Until
// the source is there, fd() is an eventfd that becomes readable when it is (or when it could not
// be had: fd() is -1 from then on), and no window has the focus.
class FocusOpening final : public FocusSource {
public:
    using Opener = std::function<std::unique_ptr<FocusSource>()>;
    // Told on the owner's thread, once, what the opening gave (null: nothing to follow).
    using Settled = std::function<void(const FocusSource*)>;
    // How long the constructor waits for an opening that answers at once, so that the usual
    // desktop's focus is known before the first decision.
    static constexpr std::chrono::milliseconds kQuickOpen{250};

    explicit FocusOpening(Opener open, Settled settled = {});
    ~FocusOpening() override;
    FocusOpening(const FocusOpening&) = delete;
    FocusOpening& operator=(const FocusOpening&) = delete;

    int fd() const override;
    bool takeChange() override;
    std::optional<FocusedWindow> focused() override;
    // Whether the opening ended, with a source or without.
    bool settled() const { return settled_; }

private:
    struct State;
    bool settle(); // takes the result once there; true when it was
    std::shared_ptr<State> state_;
    Settled told_;
    std::unique_ptr<FocusSource> source_;
    bool settled_ = false;
};

} // namespace zantor
