#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "publish_settings.h"
#include "publisher_status.h"

// The publisher's state in one line, for the diagnostics window: "connected; 120 published,
// 0 queued, 0 dropped; last error: ...".
QString PublishingSummary(const PublisherStatus& status);

// Asks the operator for the broker's password when there is no keyring to keep it.
std::optional<QString> AskPublishingPassword(QWidget* parent, const PublishSettings& settings);
