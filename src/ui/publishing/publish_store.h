#pragma once

// The publishing settings between runs, with QSettings (the user's m7-panel/m7-panel.conf);
// the password is never among them.

#include <QString>

#include "publish_settings.h"

PublishSettings LoadPublishSettings();
void SavePublishSettings(const PublishSettings& settings);
// The password's key in the keyring: which user on which broker.
QString PasswordKey(const PublishSettings& settings);
