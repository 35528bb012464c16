/*
 * Keeps the publishing settings in QSettings under the group "publishing" and derives the keyring
 * key for the password. Load fills a PublishSettings field by field, with a default for each
 * missing key. Save writes the same keys and syncs at once. The password is neither read nor
 * written here.
 */
#include "publish_store.h"

#include <QSettings>

namespace {

QString Of(const std::string& text) {
    return QString::fromStdString(text);
}

// A missing key gives an invalid QVariant whose string is empty, so absent text fields load as
// empty strings.
std::string Read(const QSettings& store, const char* key) {
    return store.value(QLatin1String(key)).toString().toStdString();
}

} // namespace

PublishSettings LoadPublishSettings() {
    QSettings store(QStringLiteral("m7-panel"), QStringLiteral("m7-panel"));
    store.beginGroup(QStringLiteral("publishing"));
    PublishSettings s;
    s.enabled = store.value(QStringLiteral("enabled"), false).toBool();
    s.host = Read(store, "host");
    // A missing port falls back to kMqttPort. The cast keeps only the low 16 bits, so a stored
    // 70000 would load as 4464.
    s.port = static_cast<std::uint16_t>(store.value(QStringLiteral("port"), kMqttPort).toUInt());
    s.tls = store.value(QStringLiteral("tls"), false).toBool();
    s.caFile = Read(store, "ca_file");
    s.certFile = Read(store, "cert_file");
    s.keyFile = Read(store, "key_file");
    s.user = Read(store, "user");
    s.prefix = Read(store, "prefix");
    s.clientId = Read(store, "client_id");
    s.discovery = store.value(QStringLiteral("discovery"), false).toBool();
    return s;
}

void SavePublishSettings(const PublishSettings& s) {
    QSettings store(QStringLiteral("m7-panel"), QStringLiteral("m7-panel"));
    store.beginGroup(QStringLiteral("publishing"));
    store.setValue(QStringLiteral("enabled"), s.enabled);
    store.setValue(QStringLiteral("host"), Of(s.host));
    store.setValue(QStringLiteral("port"), s.port);
    store.setValue(QStringLiteral("tls"), s.tls);
    store.setValue(QStringLiteral("ca_file"), Of(s.caFile));
    store.setValue(QStringLiteral("cert_file"), Of(s.certFile));
    store.setValue(QStringLiteral("key_file"), Of(s.keyFile));
    store.setValue(QStringLiteral("user"), Of(s.user));
    store.setValue(QStringLiteral("prefix"), Of(s.prefix));
    store.setValue(QStringLiteral("client_id"), Of(s.clientId));
    store.setValue(QStringLiteral("discovery"), s.discovery);
    // sync writes the file now, instead of when the QSettings object is destroyed.
    store.sync();
}

QString PasswordKey(const PublishSettings& s) {
    return QStringLiteral("mqtt://%1@%2:%3").arg(Of(s.user), Of(s.host)).arg(s.port);
}
