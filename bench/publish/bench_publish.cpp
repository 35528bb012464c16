// What publishing costs the panel: the GUI thread's time per good answer (the publisher's
// listener takes a copy and hands it over), and the time from a good answer to its state
// at a subscriber on this machine, with a Mosquitto broker on loopback.
//   bench_publish [--answers N]      times (default 300 answers, 100 ms apart)
//   bench_publish --callgrind [N]    for bench_publish.sh: instrumentation on around the
//                                    hand-over only, counted by callgrind
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mosquitto.h>
#include <mutex>
#include <thread>
#include <valgrind/callgrind.h>
#include <vector>

#include "broker.h"
#include "publish_listener.h"
#include "publisher.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Answers 100 ms apart: far enough for TCP's delayed acknowledgement (40 ms) to have
// passed, as at the panel's real rate of one answer a second.
constexpr auto kSpacing = 100ms;

// A subscriber of its own on the state topic, on libmosquitto's thread.
class StateSubscriber {
public:
    // The object itself is the user data, so each callback reaches its members. The callbacks run
    // on libmosquitto's thread, hence the mutex.
    StateSubscriber(int port, const std::string& topic)
        : handle_(mosquitto_new(nullptr, true, this)) {
        // The topic is subscribed on every connect at QoS 0, so it is also subscribed again after
        // a reconnect.
        mosquitto_connect_callback_set(handle_, [](mosquitto* m, void* self, int) {
            mosquitto_subscribe(m, nullptr, static_cast<StateSubscriber*>(self)->topic_.c_str(), 0);
        });
        // Any SUBACK marks the subscriber as subscribed, whatever QoS was granted.
        mosquitto_subscribe_callback_set(handle_, [](mosquitto*, void* self, int, int, const int*) {
            static_cast<StateSubscriber*>(self)->Note(false);
        });
        mosquitto_message_callback_set(handle_,
                                       [](mosquitto*, void* self, const mosquitto_message*) {
                                           static_cast<StateSubscriber*>(self)->Note(true);
                                       });
        // topic_ is set before the loop thread starts, so the connect callback always sees it.
        topic_ = topic;
        mosquitto_connect(handle_, "127.0.0.1", port, 30);
        mosquitto_loop_start(handle_);
    }
    ~StateSubscriber() {
        mosquitto_disconnect(handle_);
        // force=false lets the loop thread end after the disconnect rather than being cancelled.
        mosquitto_loop_stop(handle_, false);
        mosquitto_destroy(handle_);
    }
    bool WaitSubscribed() {
        std::unique_lock lock(mutex_);
        // This returns false if no SUBACK arrives within 10 s.
        return changed_.wait_for(lock, 10s, [this] { return subscribed_; });
    }
    // Waits for the next message after `count` were seen; its arrival time.
    std::optional<Clock::time_point> WaitBeyond(int count) {
        std::unique_lock lock(mutex_);
        // A message that arrives before this wait starts still counts, because the test is
        // messages_ > count. last_ is the latest arrival, which is later than the first one past
        // count if more messages came.
        if (!changed_.wait_for(lock, 5s, [&] { return messages_ > count; })) {
            return std::nullopt;
        }
        return last_;
    }
    int messages() {
        const std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    void Note(bool message) {
        // The time is read before taking the lock, so waiting for the mutex does not delay the
        // arrival stamp.
        const Clock::time_point now = Clock::now();
        const std::lock_guard lock(mutex_);
        if (message) {
            ++messages_;
            last_ = now;
        } else {
            subscribed_ = true;
        }
        changed_.notify_all();
    }

    mosquitto* handle_;
    std::string topic_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool subscribed_ = false;
    int messages_ = 0;
    Clock::time_point last_{};
};

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    // The index is truncated toward the lower rank. For example, 300 values at p=0.9 give 0.9 ×
    // 299 = 269.1, so index 269. p=1.0 gives the largest value.
    return values.at(static_cast<std::size_t>(p * static_cast<double>(values.size() - 1)));
}

BlockAnswer Answer(int i, PanelTime time) {
    // The block number cycles through kBlockCount, and every register holds i cut to 16 bits.
    BlockAnswer answer{static_cast<std::uint8_t>(i % kBlockCount), time, {}};
    answer.registers.fill(static_cast<std::uint16_t>(i));
    return answer;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool callgrind = argc > 1 && std::strcmp(argv[1], "--callgrind") == 0;
    // The count is argv[2] in either mode, so "--answers 50" and "--callgrind 50" both give 50.
    // The default is 200 under callgrind and 300 otherwise.
    const int answers = argc > 2 ? std::atoi(argv[2]) : callgrind ? 200 : 300;
    mosquitto_lib_init();
    Broker broker;
    if (!broker.Start()) {
        std::fputs("the broker did not start\n", stderr);
        return 1;
    }
    const std::string prefix = "m7/bench/line/1";
    StateSubscriber subscriber(broker.port(), prefix + "/state");
    // The subscriber is subscribed before the publisher exists, so the first state cannot be
    // published before anyone listens.
    if (!subscriber.WaitSubscribed()) {
        std::fputs("the subscriber did not subscribe\n", stderr);
        return 1;
    }
    PublishSettings settings;
    settings.enabled = true;
    settings.host = "127.0.0.1";
    settings.port = static_cast<std::uint16_t>(broker.port());
    settings.prefix = prefix;
    Publisher publisher(settings);
    PanelClock clock;
    PublishListener listener(clock);
    listener.SetPublisher(&publisher);
    // This waits with no time limit, so the benchmark stalls if the publisher never connects.
    while (publisher.Status().state != PublisherState::Connected) {
        std::this_thread::sleep_for(10ms);
    }

    std::vector<double> handOverUs;
    std::vector<double> deliveryMs;
    int lost = 0;
    for (int i = 0; i < answers; ++i) {
        // The count is taken before the answer, so WaitBeyond waits for the message this answer
        // causes.
        const int seen = subscriber.messages();
        const PanelTime now = clock.Now();
        // Instrumentation covers only the two clock reads and listener.Answer, so callgrind counts
        // just the GUI thread's hand-over.
        CALLGRIND_START_INSTRUMENTATION;
        const Clock::time_point start = Clock::now();
        listener.Answer(Answer(i, now));
        const Clock::time_point handed = Clock::now();
        CALLGRIND_STOP_INSTRUMENTATION;
        handOverUs.push_back(std::chrono::duration<double, std::micro>(handed - start).count());
        if (const auto arrived = subscriber.WaitBeyond(seen)) {
            // Delivery time is measured from before the hand-over, so it includes the hand-over
            // time.
            deliveryMs.push_back(
                std::chrono::duration<double, std::milli>(*arrived - start).count());
        } else {
            // No new message within WaitBeyond's 5 s counts as lost.
            ++lost;
        }
        // Under callgrind only instruction counts are reported, so answers are 5 ms apart instead
        // of kSpacing.
        std::this_thread::sleep_for(callgrind ? 5ms : kSpacing);
    }
    std::printf("answers %d, states received %zu, lost %d\n", answers, deliveryMs.size(), lost);
    std::printf("GUI thread per answer (us): median %.2f, p90 %.2f, p99 %.2f, max %.2f\n",
                Percentile(handOverUs, 0.5), Percentile(handOverUs, 0.9),
                Percentile(handOverUs, 0.99), Percentile(handOverUs, 1.0));
    if (!deliveryMs.empty()) {
        std::printf("good answer to subscriber (ms): median %.3f, p90 %.3f, p99 %.3f, max %.3f\n",
                    Percentile(deliveryMs, 0.5), Percentile(deliveryMs, 0.9),
                    Percentile(deliveryMs, 0.99), Percentile(deliveryMs, 1.0));
    }
    const PublisherStatus status = publisher.Status();
    std::printf("publisher: %llu published, %zu queued, %llu dropped\n",
                static_cast<unsigned long long>(status.published), status.queued,
                static_cast<unsigned long long>(status.dropped));
    // Any lost state makes the run fail.
    return lost == 0 ? 0 : 1;
}
