/*
 * Builds the Home Assistant MQTT discovery messages for the panel: one sensor for each value
 * quantity, one binary sensor for the running bit and one for each alarm bit. Each config reads
 * the single state topic through a value template into its JSON. They all share one device block
 * and two availability entries that must both hold: the status topic, and the entity's own quality
 * in the state being good. Topics go under homeassistant/<component>/<node id>/<key>/config.
 */
#include "discovery.h"

#include <array>
#include <cctype>
#include <string_view>

#include "json_text.h"
#include "register_map.h"

namespace {

constexpr std::string_view kDiscoveryRoot = "homeassistant";

// Home Assistant's sensor device class for the units the panel shows; none for a percentage
// of the controller's range.
std::string_view DeviceClassOf(std::string_view unit) {
    // Only these three units have a class. For any other unit the key is left out of the config.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kClasses{{
        {"°C", "temperature"},
        {"A", "current"},
        {"V", "voltage"},
    }};
    for (const auto& [u, deviceClass] : kClasses) {
        if (u == unit) {
            return deviceClass;
        }
    }
    return {};
}

std::string Device(const std::string& prefix, const std::string& nodeId) {
    // The node id is the device's only identifier, so every entity from one prefix groups under
    // one device.
    return JsonObject{}
        .Raw("identifiers", JsonArray(std::array{JsonString(nodeId)}))
        .String("name", "M7 " + prefix)
        .String("model", "M7 three-phase controller")
        .Text();
}

// Available while the panel is online and the entity's block answers.
std::string Availability(const std::string& prefix, const std::string& qualityPath) {
    const std::string status = JsonObject{}.String("topic", prefix + "/status").Text();
    // The template turns the entity's quality into online or offline, so a block that stops
    // answering makes only its own entities unavailable.
    const std::string fresh = JsonObject{}
                                  .String("topic", prefix + "/state")
                                  .String("value_template", "{{ 'online' if " + qualityPath +
                                                                " == 'good' else 'offline' }}")
                                  .Text();
    return JsonArray(std::array{status, fresh});
}

JsonObject Common(const std::string& prefix, const std::string& nodeId, std::string_view key,
                  std::string_view name, const std::string& qualityPath) {
    JsonObject config;
    // The unique id joins node id and key. Prefixes that differ only in replaced characters, such
    // as "a.b" and "a/b", both give node id "a_b", and so the same ids.
    config.String("name", name)
        .String("unique_id", nodeId + "_" + std::string(key))
        .String("state_topic", prefix + "/state")
        .Raw("availability", Availability(prefix, qualityPath))
        .String("availability_mode", "all")
        .Raw("device", Device(prefix, nodeId));
    return config;
}

std::string Topic(std::string_view component, const std::string& nodeId, std::string_view key) {
    // For component "sensor", node "a_b" and key "x" this gives
    // "homeassistant/sensor/a_b/x/config".
    return std::string(kDiscoveryRoot) + '/' + std::string(component) + '/' + nodeId + '/' +
           std::string(key) + "/config";
}

TopicMessage Sensor(const std::string& prefix, const std::string& nodeId, const Quantity& q) {
    // A value quantity's entry in the state holds its reading at .value and its quality at
    // .quality.
    const std::string path = "value_json.values." + std::string(q.key);
    JsonObject config = Common(prefix, nodeId, q.key, q.name, path + ".quality");
    config.String("value_template", "{{ " + path + ".value }}")
        .String("unit_of_measurement", q.unit)
        .String("state_class", "measurement")
        .Integer("suggested_display_precision", q.decimals);
    if (const std::string_view deviceClass = DeviceClassOf(q.unit); !deviceClass.empty()) {
        config.String("device_class", deviceClass);
    }
    return {Topic("sensor", nodeId, q.key), config.Text()};
}

TopicMessage BinarySensor(const std::string& prefix, const std::string& nodeId,
                          std::string_view key, std::string_view name, const std::string& path,
                          std::string_view valueKey, std::string_view deviceClass) {
    JsonObject config = Common(prefix, nodeId, key, name, path + ".quality");
    // The template yields ON or OFF, matching the payloads declared next.
    config
        .String("value_template",
                "{{ 'ON' if " + path + "." + std::string(valueKey) + " else 'OFF' }}")
        .String("payload_on", "ON")
        .String("payload_off", "OFF")
        .String("device_class", deviceClass);
    return {Topic("binary_sensor", nodeId, key), config.Text()};
}

} // namespace

std::string DiscoveryNodeId(const std::string& prefix) {
    std::string id;
    for (const char c : prefix) {
        // The cast keeps a negative char from reaching isalnum. Everything but letters, digits,
        // '-' and '_' becomes '_', so "plant/m7 #1" gives "plant_m7__1".
        const bool kept = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
        id += kept ? c : '_';
    }
    return id;
}

std::vector<TopicMessage> DiscoveryMessages(const std::string& prefix) {
    const std::string nodeId = DiscoveryNodeId(prefix);
    std::vector<TopicMessage> messages;
    for (const Quantity& quantity : regmap::kQuantities) {
        // Bit registers get no sensor; of them, only the running bit and the alarm bits become
        // binary sensors.
        if (!quantity.bits) {
            messages.push_back(Sensor(prefix, nodeId, quantity));
        }
    }
    const NamedBit& running = regmap::kRunning;
    // The running bit sits at the top of the state with its state in "value". Alarms sit under
    // "alarms", with their state in "active".
    messages.push_back(BinarySensor(prefix, nodeId, running.key, running.name,
                                    "value_json." + std::string(running.key), "value", "running"));
    for (const NamedBit& bit : regmap::kAlarmBits) {
        // The "alarm_" prefix keeps alarm keys apart from the quantity and running keys in topics
        // and unique ids.
        const std::string key = "alarm_" + std::string(bit.key);
        messages.push_back(BinarySensor(prefix, nodeId, key, "Alarm " + std::string(bit.name),
                                        "value_json.alarms." + std::string(bit.key), "active",
                                        "problem"));
    }
    return messages;
}
