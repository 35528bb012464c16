#pragma once

// Home Assistant's MQTT discovery: one retained config message for each value (a sensor
// with its unit and device class), the run state and each alarm (binary sensors), all of
// one device, available while <prefix>/status says online and the value's block is good.

#include <string>
#include <vector>

struct TopicMessage {
    std::string topic;
    std::string payload;
};

// The device's id in Home Assistant, from the topic prefix: letters, digits, '_' and '-'.
std::string DiscoveryNodeId(const std::string& prefix);

std::vector<TopicMessage> DiscoveryMessages(const std::string& prefix);
