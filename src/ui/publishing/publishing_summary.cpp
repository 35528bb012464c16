/*
 * Formats the publisher's status as one line and asks for the password when there is no keyring.
 * The summary gives the state and the counters, and adds the last error only when there is one.
 * The prompt returns nothing on cancel, so a cancel is told apart from an empty password.
 */
#include "publishing_summary.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>

QString PublishingSummary(const PublisherStatus& status) {
    // The PublishingWindow context puts these strings among the window's own translations.
    QString text =
        QCoreApplication::translate("PublishingWindow", "%1; %2 published, %3 queued, %4 dropped")
            .arg(PublisherStateText(status.state))
            .arg(status.published)
            .arg(status.queued)
            .arg(status.dropped);
    if (!status.lastError.isEmpty()) {
        text += QCoreApplication::translate("PublishingWindow", "; last error: %1")
                    .arg(status.lastError);
    }
    return text;
}

std::optional<QString> AskPublishingPassword(QWidget* parent, const PublishSettings& settings) {
    bool given = false;
    const QString password = QInputDialog::getText(
        parent, QCoreApplication::translate("PublishingWindow", "Publishing"),
        QCoreApplication::translate("PublishingWindow",
                                    "Password for %1 at %2:%3 (no keyring on this desktop):")
            .arg(QString::fromStdString(settings.user), QString::fromStdString(settings.host))
            .arg(settings.port),
        QLineEdit::Password, {}, &given);
    // given stays false when the operator cancels the dialog.
    if (!given) {
        return std::nullopt;
    }
    return password;
}
