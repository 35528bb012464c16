#pragma once

// The MQTT publisher: its own thread connects to the broker and publishes; the GUI thread
// only hands it copies and reads its status, and never waits for the broker.

#include <future>
#include <memory>
#include <thread>

#include "publish_event.h"
#include "publish_settings.h"
#include "publisher_status.h"
#include "state_payload.h"

class PublisherInbox;

class Publisher {
public:
    // Starts publishing with the settings; settings that cannot be used leave it off with
    // the reason as its last error.
    explicit Publisher(PublishSettings settings);
    // Publishes "offline" and disconnects when connected. Returns within about a second
    // whatever the thread is in: a thread still waiting for the resolver is left to end
    // by itself.
    ~Publisher();
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;

    // GUI thread: the newest state replaces one not yet published.
    void State(const StateSnapshot& snapshot);
    void Event(PublishEvent event);
    PublisherStatus Status() const;

private:
    PublishSettings settings_;
    std::shared_ptr<PublisherInbox> inbox_;
    std::thread thread_;
    std::future<void> finished_;
    PublisherStatus refused_; // when the settings were refused
};
