// How much of a core one Mosquitto broker spends per panel: N clients each publish a
// retained 1.6 kB state (QoS 1) once a second, as panels do, and one subscriber takes
// everything under m7/#, as a dashboard or a bridge does. The broker's CPU time comes from
// /proc; the figure to take away is CPU per panel, from which the README's estimate of
// panels per broker follows.
//   bench_broker_load [PANELS] [SECONDS]   (default 200 panels, 20 s)
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mosquitto.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "broker.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// User plus system CPU time of a process, in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) {
            ticks += std::stol(field);
        }
    }
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char** argv) {
    const int panels = argc > 1 ? std::atoi(argv[1]) : 200;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    mosquitto_lib_init();
    Broker broker;
    if (!broker.Start()) {
        std::fputs("the broker did not start\n", stderr);
        return 1;
    }
    std::atomic<long> received{0};
    mosquitto* dashboard = mosquitto_new("dashboard", true, &received);
    mosquitto_message_callback_set(dashboard,
                                   [](mosquitto*, void* count, const mosquitto_message*) {
                                       ++*static_cast<std::atomic<long>*>(count);
                                   });
    mosquitto_connect(dashboard, "127.0.0.1", broker.port(), 60);
    mosquitto_subscribe(dashboard, nullptr, "m7/#", 1);
    mosquitto_loop_start(dashboard);

    std::vector<mosquitto*> clients;
    for (int i = 0; i < panels; ++i) {
        const std::string id = "panel-" + std::to_string(i);
        mosquitto* client = mosquitto_new(id.c_str(), true, nullptr);
        mosquitto_int_option(client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
        if (mosquitto_connect(client, "127.0.0.1", broker.port(), 60) != MOSQ_ERR_SUCCESS) {
            std::fprintf(stderr, "client %d did not connect\n", i);
            return 1;
        }
        clients.push_back(client);
    }
    const std::string state(1580, 'x');
    const double cpuBefore = CpuSeconds(broker.pid());
    long published = 0;
    const Clock::time_point start = Clock::now();
    for (int second = 0; second < seconds; ++second) {
        const Clock::time_point tick = start + std::chrono::seconds(second);
        for (std::size_t i = 0; i < clients.size(); ++i) {
            // Spread over the second, as panels started at different times are.
            const auto due = tick + std::chrono::microseconds(1'000'000 * i / clients.size());
            while (Clock::now() < due) {
                for (mosquitto* client : clients) {
                    mosquitto_loop(client, 0, 1);
                }
            }
            const std::string topic = "m7/bench/" + std::to_string(i) + "/state";
            mosquitto_publish(clients[i], nullptr, topic.c_str(), static_cast<int>(state.size()),
                              state.data(), 1, true);
            ++published;
        }
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds(broker.pid()) - cpuBefore;
    std::this_thread::sleep_for(500ms);
    std::printf("%d panels, %.1f s: %ld published, %ld received by the dashboard\n", panels,
                elapsed, published, received.load());
    std::printf("broker CPU: %.2f s = %.1f %% of one core; %.1f us per message in and out;"
                " %.3f %% of a core per panel\n",
                cpu, 100.0 * cpu / elapsed, 1e6 * cpu / static_cast<double>(published),
                100.0 * cpu / elapsed / panels);
    for (mosquitto* client : clients) {
        mosquitto_disconnect(client);
        mosquitto_destroy(client);
    }
    mosquitto_disconnect(dashboard);
    mosquitto_loop_stop(dashboard, false);
    mosquitto_destroy(dashboard);
    return 0;
}
