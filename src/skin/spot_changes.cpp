/*
 * Turns successive snapshots of a page's hot spots into accessibility events. keyOf gives each
 * spot its identity, and start records the first snapshot without any events. Each follow compares
 * the new snapshot with the last one told, emits the events, then keeps the new snapshot as the
 * baseline. Spots are matched by a linear search on their key, so when keys repeat only the first
 * match is compared.
 */
#include "skin/spot_changes.h"

#include <algorithm>

namespace zantor::skin {
namespace {

std::vector<PageSpot>::const_iterator find(const std::vector<PageSpot>& in, const SpotKey& key) {
    return std::find_if(in.begin(), in.end(), [&](const PageSpot& s) { return keyOf(s) == key; });
}

} // namespace

// A toggle (the record button) is one object whose name follows its state, told by a name
// change: a screen reader on it hears "Recording: stop" and back, not a new object.
SpotKey keyOf(const PageSpot& spot) {
    return SpotKey{spot.layout, spot.entry, spot.role, spot.toggle ? std::string() : spot.name};
}

void SpotChanges::start(std::vector<PageSpot> spots, int focus) {
    started_ = true;
    toldSpots_ = std::move(spots);
    toldFocus_ = focus;
}

std::vector<SpotEvent> SpotChanges::follow(std::vector<PageSpot> now, int focus,
                                           const std::vector<SpotKey>& known) {
    using Kind = SpotEvent::Kind;
    std::vector<SpotEvent> events;
    // Gone is judged against `known`, the caller's list of spots that have objects, not against
    // the previous snapshot. A spot that left without ever getting an object gives no event.
    for (const SpotKey& key : known)
        if (find(now, key) == now.end())
            events.push_back({.kind = Kind::Gone, .key = key});
    for (const PageSpot& spot : now) {
        SpotKey key = keyOf(spot);
        const auto before = find(toldSpots_, key);
        if (before == toldSpots_.end()) {
            events.push_back({.kind = Kind::Joined, .key = std::move(key)});
            continue;
        }
        if (before->name != spot.name)
            events.push_back({.kind = Kind::NameChanged, .key = key});
        if (before->checked != spot.checked)
            events.push_back({.kind = Kind::StateChanged, .key = key, .pressed = spot.toggle});
        if (before->value != spot.value)
            events.push_back({.kind = Kind::ValueChanged, .key = key, .value = spot.value});
        if (before->description != spot.description)
            events.push_back({.kind = Kind::DescriptionChanged, .key = std::move(key)});
    }
    const auto at = [](const std::vector<PageSpot>& spots, int i) {
        return i >= 0 && i < int(spots.size()) ? &spots[std::size_t(i)] : nullptr;
    };
    const PageSpot* focused = at(now, focus);
    // The old focus counts only at the same index. A move to another index, or retellFocus setting
    // -1, gives a Focus event even for the same key.
    const PageSpot* toldFocused = focus == toldFocus_ ? at(toldSpots_, focus) : nullptr;
    if (focused && !(toldFocused && keyOf(*focused) == keyOf(*toldFocused)))
        events.push_back({.kind = Kind::Focus, .key = keyOf(*focused)});
    toldFocus_ = focus;
    toldSpots_ = std::move(now);
    return events;
}

} // namespace zantor::skin
