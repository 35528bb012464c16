/*
 * Reads and writes the broker's password through QtKeychain jobs, each parented to this object,
 * under one service name and the caller's key. A job's error becomes an Outcome: no error is Done,
 * a missing entry is NotFound, and every other error counts as NoKeyring. The caller's callback
 * runs when the job's finished signal arrives.
 */
#include "password_keeper.h"

#include <qt6keychain/keychain.h>

namespace {

constexpr auto kService = "m7-panel";

PasswordKeeper::Outcome OutcomeOf(QKeychain::Error error) {
    switch (error) {
    case QKeychain::NoError:
        return PasswordKeeper::Outcome::Done;
    case QKeychain::EntryNotFound:
        return PasswordKeeper::Outcome::NotFound;
    default:
        return PasswordKeeper::Outcome::NoKeyring;
    }
}

} // namespace

void KeyringPasswords::Read(const QString& key, ReadDone done) {
    auto* job = new QKeychain::ReadPasswordJob(QLatin1String(kService), this);
    // Without the insecure fallback, a desktop with no keyring gives an error, and so NoKeyring,
    // instead of a password kept in a file.
    job->setInsecureFallback(false);
    job->setKey(key);
    connect(job, &QKeychain::Job::finished, this,
            [job, done = std::move(done)] { done(OutcomeOf(job->error()), job->textData()); });
    job->start();
}

void KeyringPasswords::Write(const QString& key, const QString& password, WriteDone done) {
    auto* job = new QKeychain::WritePasswordJob(QLatin1String(kService), this);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this,
            [job, done = std::move(done)] { done(OutcomeOf(job->error())); });
    job->start();
}
