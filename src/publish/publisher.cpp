/*
 * Owns the publishing thread. The constructor fills in a client id and refuses unusable settings,
 * keeping only the reason; otherwise it starts a PublisherLoop that shares an inbox with the GUI
 * thread. The GUI-side calls forward to that inbox.
 */
#include "publisher.h"

#include "publisher_inbox.h"
#include "publisher_loop.h"

namespace {

constexpr std::chrono::milliseconds kStopTime{2500};

} // namespace

Publisher::Publisher(PublishSettings settings) : settings_(std::move(settings)) {
    if (settings_.clientId.empty()) {
        settings_.clientId = DefaultClientId(settings_.prefix);
    }
    // Refused settings leave inbox_ null and start no thread, so State and Event do nothing and
    // Status returns refused_.
    if (const auto problem = SettingsProblem(settings_)) {
        refused_.lastError = *problem;
        return;
    }
    inbox_ = std::make_shared<PublisherInbox>();
    std::promise<void> done;
    finished_ = done.get_future();
    thread_ =
        std::thread([loop = PublisherLoop(settings_, inbox_), done = std::move(done)]() mutable {
            loop.Run();
            done.set_value();
        });
}

Publisher::~Publisher() {
    if (!thread_.joinable()) {
        return;
    }
    inbox_->Stop();
    // The promise is set once Run returns; a thread not done within kStopTime is detached and
    // keeps the inbox alive through its own shared pointer.
    if (finished_.wait_for(kStopTime) == std::future_status::ready) {
        thread_.join();
    } else {
        thread_.detach();
    }
}

void Publisher::State(const StateSnapshot& snapshot) {
    if (inbox_) {
        inbox_->PutState(snapshot);
    }
}

void Publisher::Event(PublishEvent event) {
    if (inbox_) {
        inbox_->PutEvent(std::move(event));
    }
}

PublisherStatus Publisher::Status() const {
    return inbox_ ? inbox_->Status() : refused_;
}
