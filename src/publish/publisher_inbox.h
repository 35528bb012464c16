#pragma once

// What the GUI thread hands the publisher's thread, and what that thread tells back. The
// GUI thread only takes the lock for a copy and, when the inbox was empty, then writes one
// eventfd counter that wakes the publisher's poll().

#include <mutex>
#include <optional>
#include <vector>

#include "publish_event.h"
#include "publisher_status.h"
#include "state_payload.h"

class PublisherInbox {
public:
    PublisherInbox();
    ~PublisherInbox();
    PublisherInbox(const PublisherInbox&) = delete;
    PublisherInbox& operator=(const PublisherInbox&) = delete;

    // GUI thread.
    void PutState(const StateSnapshot& snapshot);
    void PutEvent(PublishEvent event);
    void Stop();
    PublisherStatus Status() const;

    // Publisher's thread.
    int WakeFd() const { return wakeFd_; }
    struct Mail {
        std::optional<StateSnapshot> state;
        std::vector<PublishEvent> events;
        bool stop = false;
    };
    Mail Take();
    void SetStatus(const PublisherStatus& status);

private:
    void Wake(bool needed) const;

    mutable std::mutex mutex_;
    Mail mail_;
    bool woken_ = false;
    PublisherStatus status_;
    int wakeFd_ = -1;
};
