#pragma once

// Publishing set up when the panel starts, for panels started by a kiosk or a service
// script:
//   --publish mqtt://HOST:PORT/PREFIX   (mqtts:// for TLS; PORT and PREFIX may be left out)
//   --publish-ca FILE                   certificate authority for the broker's certificate
//   --publish-credentials FILE          user name on the first line, password on the second;
//                                       refused unless only its owner may read it
// A password is never taken on the command line itself.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>

#include "publish_settings.h"

struct PublishCommandLine {
    bool given = false;       // any of the options was there
    PublishSettings settings; // enabled when given and usable
    QString problem;          // why the options were refused, else empty
    QStringList summary;      // what they set, for the window ("Broker: ...")
};

// Reads the options out of the program's arguments (other arguments are left alone).
// A prefix left out is the default one, which the caller fills in later.
PublishCommandLine ParsePublishArguments(const QStringList& arguments);

// mqtt://HOST[:PORT][/PREFIX] or mqtts://...: host, port, TLS and prefix into settings.
std::optional<QString> ApplyPublishUrl(std::string_view url, PublishSettings& settings);
// The user name and password of a file only its owner may read.
std::optional<QString> ReadCredentialsFile(const std::string& path, PublishSettings& settings);
