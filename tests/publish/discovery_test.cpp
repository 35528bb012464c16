// Home Assistant discovery configs checked against its documented MQTT schema for sensors
// and binary sensors: the keys each may carry and their types, the required ones, the
// device classes and their units, and templates that find their values in a real state.
#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "discovery.h"
#include "snapshot_fixture.h"
#include "state_payload.h"

namespace {

// The JSON types the schema tells apart; ListOrString is used for device identifiers, which may be
// a single string or a list.
enum class Type { String, Integer, Boolean, List, Map, ListOrString };

bool Is(const QJsonValue& value, Type type) {
    switch (type) {
    case Type::String:
        return value.isString();
    case Type::Integer:
        // A JSON number counts as an integer only when it has no fractional part: 3.0 passes and
        // 2.5 does not; a string such as "3" fails because isDouble is false.
        return value.isDouble() && value.toDouble() == static_cast<double>(value.toInteger());
    case Type::Boolean:
        return value.isBool();
    case Type::List:
        return value.isArray();
    case Type::Map:
        return value.isObject();
    case Type::ListOrString:
        return value.isArray() || value.isString();
    }
    // Reached only for a value outside the enumeration.
    return false;
}

using Schema = std::map<QString, Type>;

// The options both platforms document.
Schema Common() {
    return {{"availability", Type::List},
            {"availability_mode", Type::String},
            {"availability_template", Type::String},
            {"availability_topic", Type::String},
            {"device", Type::Map},
            {"device_class", Type::String},
            {"enabled_by_default", Type::Boolean},
            {"encoding", Type::String},
            {"entity_category", Type::String},
            {"entity_picture", Type::String},
            {"expire_after", Type::Integer},
            {"force_update", Type::Boolean},
            {"icon", Type::String},
            {"json_attributes_template", Type::String},
            {"json_attributes_topic", Type::String},
            {"name", Type::String},
            {"object_id", Type::String},
            {"payload_available", Type::String},
            {"payload_not_available", Type::String},
            {"qos", Type::Integer},
            {"state_topic", Type::String},
            {"unique_id", Type::String},
            {"value_template", Type::String}};
}

Schema SensorSchema() {
    Schema schema = Common();
    // The sensor-only keys are added to the common ones; none repeats a common key, so insert,
    // which keeps existing entries, loses nothing.
    schema.insert({{"last_reset_value_template", Type::String},
                   {"options", Type::List},
                   {"suggested_display_precision", Type::Integer},
                   {"state_class", Type::String},
                   {"unit_of_measurement", Type::String}});
    return schema;
}

Schema BinarySensorSchema() {
    Schema schema = Common();
    schema.insert({{"off_delay", Type::Integer},
                   {"payload_off", Type::String},
                   {"payload_on", Type::String}});
    return schema;
}

// Keys a device object may carry; this schema is applied only to config["device"].
const Schema kDevice{{"configuration_url", Type::String}, {"connections", Type::List},
                     {"hw_version", Type::String},        {"identifiers", Type::ListOrString},
                     {"manufacturer", Type::String},      {"model", Type::String},
                     {"model_id", Type::String},          {"name", Type::String},
                     {"serial_number", Type::String},     {"suggested_area", Type::String},
                     {"sw_version", Type::String},        {"via_device", Type::String}};

// Keys allowed in each entry of the availability list.
const Schema kAvailability{{"payload_available", Type::String},
                           {"payload_not_available", Type::String},
                           {"topic", Type::String},
                           {"value_template", Type::String}};

// Every key present must be documented and of its type; keys the object lacks are not required
// here, so an empty or absent object passes. ASSERT_NE returns from this helper only: the object's
// remaining keys go unchecked after the first unknown one, while the test goes on.
void ExpectMatches(const QJsonObject& object, const Schema& schema, const std::string& where) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto type = schema.find(it.key());
        ASSERT_NE(type, schema.end()) << where << ": undocumented key " << it.key().toStdString();
        EXPECT_TRUE(Is(it.value(), type->second))
            << where << ": wrong type of " << it.key().toStdString();
    }
}

// Each value_json path a template reads must be in a state the panel publishes.
void ExpectTemplatesFindTheirValues(const QJsonObject& config, const QJsonObject& state,
                                    const std::string& where) {
    // A missing value_template reads as an empty string and contributes no paths.
    QStringList templates{config["value_template"].toString()};
    for (const QJsonValue& a : config["availability"].toArray()) {
        templates << a.toObject()["value_template"].toString();
    }
    // Captures the dotted path after value_json: in "{{ value_json.values.temperature.value }}"
    // group 1 is ".values.temperature.value"; bracket forms such as value_json['x'] do not match
    // and are not checked.
    static const QRegularExpression kPath(R"(value_json((?:\.\w+)+))");
    for (const QString& text : templates) {
        for (const auto& match : kPath.globalMatch(text)) {
            QJsonValue value = state;
            // mid(1) drops the leading dot, leaving values, temperature and value, which are
            // followed one object level at a time through the state; the first missing step ends
            // the helper.
            for (const QString& step : match.captured(1).mid(1).split('.')) {
                ASSERT_TRUE(value.toObject().contains(step))
                    << where << ": " << match.captured(0).toStdString();
                value = value.toObject()[step];
            }
        }
    }
}

} // namespace

TEST(Discovery, EveryConfigFollowsHomeAssistantsSchema) {
    const std::string prefix = "m7/pc1/ttyUSB0/1";
    StateSnapshot snapshot;
    // The state the templates must resolve in comes from a default-constructed snapshot at a
    // default time.
    const QJsonObject state = ParseObject(StatePayload(snapshot, PanelTime{}));
    // Allowed units for each device class a sensor may carry; a class outside these three fails
    // the test.
    const std::map<QString, std::set<QString>> kUnitsOfClass{
        {"temperature", {"°C", "°F", "K"}},
        {"current", {"A", "mA"}},
        {"voltage", {"V", "mV", "µV", "kV", "MV"}}};
    // Group 1 is the component; node and object ids may contain only letters, digits, underscore
    // and hyphen.
    static const QRegularExpression kTopic(
        R"(^homeassistant/(sensor|binary_sensor)/[A-Za-z0-9_-]+/[A-Za-z0-9_-]+/config$)");
    std::set<QString> uniqueIds;
    std::map<QString, int> components;
    for (const TopicMessage& message : DiscoveryMessages(prefix)) {
        const auto topic = kTopic.match(QString::fromStdString(message.topic));
        // ASSERT ends the whole test at the first bad topic, since the component it names decides
        // which schema applies.
        ASSERT_TRUE(topic.hasMatch()) << message.topic;
        const QString component = topic.captured(1);
        ++components[component];
        const QJsonObject config = ParseObject(message.payload);
        // An empty object would let the schema checks below pass with nothing checked.
        ASSERT_FALSE(config.isEmpty()) << message.payload;
        ExpectMatches(config, component == "sensor" ? SensorSchema() : BinarySensorSchema(),
                      message.topic);
        ExpectMatches(config["device"].toObject(), kDevice, message.topic + " device");
        for (const QJsonValue& a : config["availability"].toArray()) {
            ExpectMatches(a.toObject(), kAvailability, message.topic + " availability");
            // Each availability entry must name its topic, the only key required there.
            EXPECT_TRUE(a.toObject().contains("topic"));
        }
        EXPECT_EQ(config["state_topic"].toString().toStdString(), prefix + "/state");
        // The first availability entry must point at the status topic; without the list, indexing
        // yields an undefined value, which reads as an empty string and fails.
        EXPECT_EQ(config["availability"][0]["topic"].toString().toStdString(), prefix + "/status");
        // The single-topic form and the list form of availability must not both be present.
        EXPECT_FALSE(config.contains("availability_topic") && config.contains("availability"));
        // An absent availability_mode reads as an empty string, which is not in the list, so the
        // key is in effect required.
        EXPECT_TRUE(
            QStringList({"all", "any", "latest"}).contains(config["availability_mode"].toString()));
        // insert reports false for a unique_id already seen in an earlier config.
        EXPECT_TRUE(uniqueIds.insert(config["unique_id"].toString()).second)
            << "unique_id repeated: " << message.topic;
        // A plain string passes the ListOrString schema but fails here, because toArray of a
        // string is empty; identifiers must be a non-empty list.
        EXPECT_FALSE(config["device"]["identifiers"].toArray().isEmpty());
        if (component == "sensor") {
            // Every sensor must be a measurement, whether or not it has a device class.
            EXPECT_EQ(config["state_class"].toString(), "measurement");
            if (config.contains("device_class")) {
                // device_class is optional for sensors, but when present its unit must be one of
                // those listed, e.g. temperature with "°C"; a class missing from the table fails
                // an assertion that ends the test.
                const auto units = kUnitsOfClass.find(config["device_class"].toString());
                ASSERT_NE(units, kUnitsOfClass.end()) << message.topic;
                EXPECT_TRUE(units->second.contains(config["unit_of_measurement"].toString()))
                    << message.topic;
            }
        } else {
            // For binary sensors device_class is in effect required: an absent one reads as empty
            // and fails.
            EXPECT_TRUE(
                QStringList({"running", "problem"}).contains(config["device_class"].toString()));
        }
        ExpectTemplatesFindTheirValues(config, state, message.topic);
    }
    // Nine sensors, plus one binary sensor and one more per entry of regmap::kAlarmBits; a missing
    // or extra config changes these counts.
    EXPECT_EQ(components["sensor"], 9);
    EXPECT_EQ(components["binary_sensor"], 1 + static_cast<int>(regmap::kAlarmBits.size()));
}

TEST(Discovery, TheNodeIdIsThePrefixInHomeAssistantsCharacters) {
    // Slashes and dots become underscores and hyphens stay, matching the characters kTopic allows
    // in a node id.
    EXPECT_EQ(DiscoveryNodeId("m7/plant-pc.local/ttyUSB0/1"), "m7_plant-pc_local_ttyUSB0_1");
}
