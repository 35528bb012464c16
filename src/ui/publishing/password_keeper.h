#pragma once

// Where the broker's password is kept between runs: the desktop's keyring, never a file.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class PasswordKeeper {
public:
    enum class Outcome { Done, NotFound, NoKeyring };
    using ReadDone = std::function<void(Outcome outcome, const QString& password)>;
    using WriteDone = std::function<void(Outcome outcome)>;

    virtual ~PasswordKeeper() = default;
    // Both answer later, on the GUI thread.
    virtual void Read(const QString& key, ReadDone done) = 0;
    virtual void Write(const QString& key, const QString& password, WriteDone done) = 0;
};

// The desktop's keyring through QtKeychain (the Secret Service, KWallet), with no fallback
// to a plain-text file.
class KeyringPasswords : public QObject, public PasswordKeeper {
public:
    explicit KeyringPasswords(QObject* parent = nullptr) : QObject(parent) {}
    void Read(const QString& key, ReadDone done) override;
    void Write(const QString& key, const QString& password, WriteDone done) override;
};
