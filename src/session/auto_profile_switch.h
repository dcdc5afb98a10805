#pragma once

#include "session/auto_profile_rules.h"

#include <optional>
#include <string>

namespace zantor {

// Which configuration the automatic profiles make current. The first switch remembers the
// configuration that was current; when no rule decides any more, that one comes back, or the
// default when one is set. It acts when the deciding rule changes, not on every look, so the
// user may still choose another configuration by hand while a rule holds.
class AutoProfileSwitch {
public:
    struct Switch {
        int config = 0;
        std::string program; // the rule's program; empty when switching back
        bool operator==(const Switch&) const = default;
    };

    // `deciding`: the rule that decides now (nullptr: none). `current`: the current
    // configuration. A switch to make, or nullopt when the current one is right.
    std::optional<Switch> update(const AutoProfileRule* deciding, int current, int defaultConfig);

    // True from the first switch until the switch back.
    bool active() const { return active_; }

private:
    bool active_ = false;
    int previous_ = 0;
    std::optional<AutoProfileRule> acted_; // the rule of the last switch
};

} // namespace zantor
