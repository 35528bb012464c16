/*
 * Builds JSON by appending text: JsonObject keeps one open string starting with the brace, each
 * setter adds a comma when needed, the quoted key, a colon and the value, and Text() adds the
 * closing brace. Keys are not checked, so one added twice appears twice.
 */
#include "json_text.h"

#include <charconv>
#include <cmath>

std::string JsonString(std::string_view text) {
    std::string out{"\""};
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char kHex[] = "0123456789abcdef";
                out += "\\u00";
                out += kHex[(c >> 4) & 0xF];
                out += kHex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out + '"';
}

std::string JsonNumber(double value, int decimals) {
    // NaN and infinities have no JSON form and become null.
    if (!std::isfinite(value)) {
        return "null";
    }
    char buffer[64];
    // Fixed notation rounds to the given decimals: 21.456 with 1 gives 21.5, and with 0 gives 21.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return {buffer, result.ptr};
}

JsonObject& JsonObject::Key(std::string_view key) {
    // The text holds only the brace until the first pair, so a longer text needs a comma first.
    if (text_.size() > 1) {
        text_ += ',';
    }
    text_ += JsonString(key);
    text_ += ':';
    return *this;
}

JsonObject& JsonObject::String(std::string_view key, std::string_view value) {
    Key(key).text_ += JsonString(value);
    return *this;
}

JsonObject& JsonObject::Number(std::string_view key, double value, int decimals) {
    Key(key).text_ += JsonNumber(value, decimals);
    return *this;
}

JsonObject& JsonObject::Integer(std::string_view key, std::int64_t value) {
    Key(key).text_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::Bool(std::string_view key, bool value) {
    Key(key).text_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::Null(std::string_view key) {
    Key(key).text_ += "null";
    return *this;
}

JsonObject& JsonObject::Raw(std::string_view key, std::string_view json) {
    Key(key).text_ += json;
    return *this;
}
