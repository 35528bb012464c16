/*
 * Passes mail between threads under one mutex. The Put calls and Stop replace the pending state or
 * append an event, and only the first of them since the last Take writes the eventfd. Take drains
 * the counter, clears woken_ and moves the mail out.
 */
#include "publisher_inbox.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

PublisherInbox::PublisherInbox() : wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

PublisherInbox::~PublisherInbox() {
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
    }
}

// Outside the lock: the woken thread takes the lock at once, and must not find it held.
void PublisherInbox::Wake(bool needed) const {
    if (needed) {
        const std::uint64_t one = 1;
        (void)!::write(wakeFd_, &one, sizeof one);
    }
}

void PublisherInbox::PutState(const StateSnapshot& snapshot) {
    std::unique_lock lock(mutex_);
    mail_.state = snapshot;
    // woken_ stays true until Take, so a burst of puts costs one eventfd write.
    const bool wake = !std::exchange(woken_, true);
    lock.unlock();
    Wake(wake);
}

void PublisherInbox::PutEvent(PublishEvent event) {
    std::unique_lock lock(mutex_);
    mail_.events.push_back(std::move(event));
    const bool wake = !std::exchange(woken_, true);
    lock.unlock();
    Wake(wake);
}

void PublisherInbox::Stop() {
    std::unique_lock lock(mutex_);
    mail_.stop = true;
    const bool wake = !std::exchange(woken_, true);
    lock.unlock();
    Wake(wake);
}

PublisherStatus PublisherInbox::Status() const {
    const std::lock_guard lock(mutex_);
    return status_;
}

PublisherInbox::Mail PublisherInbox::Take() {
    // A wake-up written after this read only wakes the next poll() for nothing.
    std::uint64_t count = 0;
    (void)!::read(wakeFd_, &count, sizeof count);
    const std::lock_guard lock(mutex_);
    woken_ = false;
    Mail mail = std::move(mail_);
    mail_ = Mail{};
    // Stop is kept: once set, every later Take reports it again.
    mail_.stop = mail.stop;
    return mail;
}

void PublisherInbox::SetStatus(const PublisherStatus& status) {
    const std::lock_guard lock(mutex_);
    status_ = status;
}
