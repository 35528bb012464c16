// One opening: the platform's port, a reader and a writer each on a thread of its own,
// and the queue of what they have for the GUI thread. Made and destroyed on the GUI
// thread; destroying it ends both threads and releases the device before it returns.
#pragma once

#include "io_events.h"
#include "line_port.h"
#include "line_reader.h"
#include "line_writer.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class LineSession {
public:
    // Opens the port (throws ECommsError) and starts reading. bell rings on an I/O thread
    // for each event queued.
    LineSession(const QString& commName, const LineSettings& line, std::uint32_t readIntervalMs,
                std::function<void()> bell);
    // The same on a port opened already.
    LineSession(std::unique_ptr<LinePort> port, const LineSettings& line,
                std::function<void()> bell);
    ~LineSession();
    LineSession(const LineSession&) = delete;
    LineSession& operator=(const LineSession&) = delete;

    bool write(LineWriter::Frame frame) { return writer_.queue(std::move(frame)); }
    void applySettings(const LineSettings& line);
    void setReadInterval(std::uint32_t ms) { port_->SetReadInterval(ms); }
    std::optional<IoEvent> takeEvent() { return events_.takeOne(); }
    void setWanted(IoEvent::Kind kind, bool wanted) { events_.setWanted(kind, wanted); }

private:
    std::thread start(LineThread role, std::function<void()> body);
    void stop();

    IoEvents events_;
    std::unique_ptr<LinePort> port_;
    LineReader reader_;
    LineWriter writer_;
    std::mutex runningLock_;
    std::condition_variable threadEnded_;
    int running_ = 0;
    std::thread readThread_;
    std::thread writeThread_;
};
