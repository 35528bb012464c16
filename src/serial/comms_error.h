// The serial component's error: its own text, and why an opening failed in terms the
// window can explain to the operator.
#pragma once

#include "device_holder.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

class ECommsError : public std::runtime_error {
public:
    enum class Reason {
        Other,           // the text says what
        AlreadyOpen,     // the port is open already
        NoDevice,        // nothing by that name
        AccessDenied,    // the user may not open the device
        Busy,            // another program has the device
        NotSerialDevice, // a file, a directory or a device other than a terminal line
    };

    explicit ECommsError(const std::string& text, Reason reason = Reason::Other,
                         std::string device = {}, std::optional<DeviceHolder> holder = {})
        : std::runtime_error(text), reason_(reason), device_(std::move(device)),
          holder_(std::move(holder)) {}

    Reason reason() const { return reason_; }
    // The device as the component looked for it: the name given, or the resolved path.
    const std::string& device() const { return device_; }
    // For Busy: the other program, when it could be found.
    const std::optional<DeviceHolder>& holder() const { return holder_; }

private:
    Reason reason_;
    std::string device_;
    std::optional<DeviceHolder> holder_;
};
