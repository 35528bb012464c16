#pragma once

// A small writer of JSON objects for the publisher's payloads: keys in the order added,
// numbers with a fixed count of decimals, strings escaped. Plain C++, so the payloads are
// built and tested without Qt.

#include <cstdint>
#include <string>
#include <string_view>

std::string JsonString(std::string_view text);
// A number with exactly `decimals` decimals, as the panel shows it.
std::string JsonNumber(double value, int decimals);

class JsonObject {
public:
    JsonObject& String(std::string_view key, std::string_view value);
    JsonObject& Number(std::string_view key, double value, int decimals);
    JsonObject& Integer(std::string_view key, std::int64_t value);
    JsonObject& Bool(std::string_view key, bool value);
    JsonObject& Null(std::string_view key);
    // A value that is JSON text already: a nested object or an array.
    JsonObject& Raw(std::string_view key, std::string_view json);

    std::string Text() const { return text_ + '}'; }

private:
    JsonObject& Key(std::string_view key);
    std::string text_{"{"};
};

// A JSON array of the given JSON texts.
template <typename Texts> std::string JsonArray(const Texts& items) {
    std::string text{"["};
    for (const auto& item : items) {
        if (text.size() > 1) {
            text += ',';
        }
        text += item;
    }
    return text + ']';
}
