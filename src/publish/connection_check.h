#pragma once

// The publishing window's test: one connection attempt with the settings, and one line
// saying whether the broker accepted it and why not. Blocks for up to the answer time
// (name resolution included), so the window runs it on a thread of its own.

#include <QString>

#include "publish_settings.h"

struct ConnectionCheck {
    bool accepted = false;
    QString text;
};

ConnectionCheck CheckConnection(const PublishSettings& settings);
