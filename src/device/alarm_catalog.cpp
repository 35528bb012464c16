/*
 * Builds the alarm table at compile time, bit alarms first in register-map order and communication
 * lost last, and looks alarms up by id or by key.
 */
#include "alarm_catalog.h"

#include <stdexcept>

namespace {

constexpr std::array<AlarmInfo, kAlarmCount> kAlarms = [] {
    std::array<AlarmInfo, kAlarmCount> alarms{};
    for (std::size_t i = 0; i < kBitAlarmCount; ++i) {
        alarms[i] = {regmap::kAlarmBits[i].key, regmap::kAlarmBits[i].name};
    }
    alarms[kCommunicationLost] = {"communication_lost", "Communication lost"};
    return alarms;
}();

} // namespace

const AlarmInfo& AlarmOf(AlarmId id) {
    if (id >= kAlarmCount) {
        throw std::out_of_range("no such alarm");
    }
    return kAlarms[id];
}

AlarmId AlarmWithKey(std::string_view key) {
    // A linear search over all alarms; the first key that matches wins.
    for (std::size_t i = 0; i < kAlarmCount; ++i) {
        if (kAlarms[i].key == key) {
            return static_cast<AlarmId>(i);
        }
    }
    return kNoAlarm;
}
