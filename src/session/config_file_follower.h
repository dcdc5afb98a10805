#pragma once

#include "platform/files/file_watch.h"
#include "platform/result.h"
#include "session/config_file_sync.h"
#include "session/loop_client.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zantor::session {

struct Session;

// Follows config.ini and the user macro libraries while another program (zantorctl) changes
// them: when one of them is written or replaced, the record is brought up to date through
// ConfigFileSync, and `changed` says so when it took something.
class ConfigFileFollower final : public LoopClient {
public:
    ConfigFileFollower(Session& session, std::function<void()> changed);

    // The record was just loaded from configuration `section`: edits count from here.
    void takeBaseline(std::int32_t section);
    const std::optional<ConfigFileSync::Stored>& baseline() const { return sync_.baseline(); }
    // Takes what the files hold now, as after a change seen on them.
    void syncNow();
    // Why some of the files are not watched: changes to them show only at the next start.
    std::vector<Error> unwatched() const;
    // How many changes of the files it has read so far, taken or not (one that left the record
    // as it was included): what waits for another program's save goes by it.
    std::uint64_t changesRead() const { return changesRead_; }

    std::vector<int> fds() const override;
    std::optional<Clock::duration> timeout(Clock::time_point) const override {
        return std::nullopt;
    }
    void process(Clock::time_point now) override;

private:
    Session& session_;
    std::function<void()> changed_;
    ConfigFileSync sync_;
    Result<FileWatch> watch_;
    std::uint64_t changesRead_ = 0;
};

} // namespace zantor::session
