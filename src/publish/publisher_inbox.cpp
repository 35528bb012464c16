#include "publisher_inbox.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

PublisherInbox::PublisherInbox() : wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

PublisherInbox::~PublisherInbox() {
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
    }
}

void PublisherInbox::WakeLocked() {
    if (!woken_) {
        woken_ = true;
        const std::uint64_t one = 1;
        (void)!::write(wakeFd_, &one, sizeof one);
    }
}

void PublisherInbox::PutState(const StateSnapshot& snapshot) {
    const std::lock_guard lock(mutex_);
    mail_.state = snapshot;
    WakeLocked();
}

void PublisherInbox::PutEvent(PublishEvent event) {
    const std::lock_guard lock(mutex_);
    mail_.events.push_back(std::move(event));
    WakeLocked();
}

void PublisherInbox::Stop() {
    const std::lock_guard lock(mutex_);
    mail_.stop = true;
    WakeLocked();
}

PublisherStatus PublisherInbox::Status() const {
    const std::lock_guard lock(mutex_);
    return status_;
}

PublisherInbox::Mail PublisherInbox::Take() {
    const std::lock_guard lock(mutex_);
    std::uint64_t count = 0;
    (void)!::read(wakeFd_, &count, sizeof count);
    woken_ = false;
    Mail mail = std::move(mail_);
    mail_ = Mail{};
    mail_.stop = mail.stop;
    return mail;
}

void PublisherInbox::SetStatus(const PublisherStatus& status) {
    const std::lock_guard lock(mutex_);
    status_ = status;
}
