// A line that carries nothing but noise, at full speed, into the real window with its
// own timers polling: no value is ever stored, the link lamp never lights, clicks are
// still answered. Prints the figures (deliveries, click latency, resident memory).
//
// The noise is random bytes, except that every 4096-byte stretch (the serial component's
// longest read) starts with 25 random bytes whose CRC holds: on a real line noise passes
// the CRC once in 65,536 deliveries, here nearly every delivery does, so the structural
// check of an answer is what keeps the values out.
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <poll.h>
#include <random>
#include <thread>
#include <unistd.h>

#include "crc16.h"
#include "process_memory.h"
#include "pty_pair.h"
#include "window_fixture.h"

namespace {

using Bytes = PtyPair::Bytes;

constexpr std::size_t kDeliveryBytes = 4096;

int NoiseSeconds() {
    const int seconds = qEnvironmentVariableIntValue("M7_NOISE_SECONDS");
    return seconds > 0 ? seconds : 15;
}

bool CrcHolds(const std::uint8_t* frame) {
    return CalcCrc16(frame, 23) == (frame[23] << 8 | frame[24]);
}

// 25 random bytes with a correct CRC that are not a block answer's header.
void PlantCrcPassingNoise(std::uint8_t* at, std::mt19937& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    do {
        std::generate(at, at + 23, [&] { return static_cast<std::uint8_t>(byte(random)); });
    } while (at[1] == 0x03 && at[2] == 0x14);
    const std::uint16_t sum = CalcCrc16(at, 23);
    at[23] = static_cast<std::uint8_t>(sum >> 8);
    at[24] = static_cast<std::uint8_t>(sum & 0xFF);
}

// Writes noise onto the far end as fast as the line takes it, until stopped.
class NoiseSource {
public:
    explicit NoiseSource(int fd) : fd_(fd), thread_([this] { Run(); }) {}
    ~NoiseSource() {
        stop_ = true;
        thread_.join();
    }
    std::uint64_t bytesWritten() const { return written_; }

private:
    void Run() {
        std::mt19937 random(20261212);
        std::uniform_int_distribution<int> byte(0, 255);
        Bytes stretch(kDeliveryBytes);
        while (!stop_) {
            std::generate(stretch.begin(), stretch.end(),
                          [&] { return static_cast<std::uint8_t>(byte(random)); });
            PlantCrcPassingNoise(stretch.data(), random);
            WriteAll(stretch);
        }
    }

    void WriteAll(const Bytes& bytes) {
        std::size_t done = 0;
        while (done < bytes.size() && !stop_) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                written_ += static_cast<std::uint64_t>(n);
            } else {
                pollfd p{fd_, POLLOUT, 0};
                ::poll(&p, 1, 50);
            }
        }
    }

    int fd_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> written_{0};
    std::thread thread_;
};

// Counts every time a widget is shown.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int shows = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            ++shows;
        }
        return false;
    }
};

} // namespace

class NoiseLineTest : public WindowTest {
protected:
    // A click posted like the operator's, behind whatever the line has queued; the time
    // until the check mark changes.
    qint64 ClickLatencyMs() {
        const bool before = form->CheckBox2->isChecked();
        const QPoint centre = form->CheckBox2->rect().center();
        const QPointF global = form->CheckBox2->mapToGlobal(centre);
        QElapsedTimer clock;
        clock.start();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QCoreApplication::postEvent(
                form->CheckBox2,
                new QMouseEvent(type, centre, global, Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
        }
        if (!QTest::qWaitFor([&] { return form->CheckBox2->isChecked() != before; }, 10000)) {
            return -1;
        }
        return clock.elapsed();
    }

    PtyPair line;
};

TEST_F(NoiseLineTest, NoiseNeverBecomesValues) {
    std::uint64_t deliveries = 0;
    std::uint64_t crcPassing = 0;
    QObject::connect(&form->Comm1, &TComm::OnReceiveData,
                     [&](TComm*, const quint8* buffer, quint16 length) {
                         ++deliveries;
                         crcPassing += length >= 25 && CrcHolds(buffer) ? 1 : 0;
                     });
    ShowCounter lampLit(form->Image14);
    ReleasePollTimer();
    form->ComboBox4->setEditText(QString::fromStdString(line.slavePath()));
    form->BitBtn7->click();
    ASSERT_TRUE(form->Comm1.isOpen());
    form->CheckBox2->click();
    form->Timer1.start();
    form->Timer2.start();

    const int seconds = NoiseSeconds();
    long rssStart = -1;
    long rssMax = 0;
    qint64 clickMax = 0;
    int clicks = 0;
    QElapsedTimer clock;
    {
        NoiseSource noise(line.masterFd());
        clock.start();
        for (int second = 0; second < seconds; ++second) {
            QTest::qWait(500);
            const qint64 latency = ClickLatencyMs();
            ASSERT_GE(latency, 0) << "a click was not handled within 10 s, second " << second;
            clickMax = std::max(clickMax, latency);
            ++clicks;
            QTest::qWait(500);
            rssStart = rssStart < 0 ? VmRssKb() : rssStart;
            rssMax = std::max(rssMax, VmRssKb());
            EXPECT_EQ(image.Registers, RegisterImage{}.Registers) << "second " << second;
        }
        std::cout << "noise written: " << noise.bytesWritten() / 1024 << " KiB in "
                  << clock.elapsed() << " ms\n";
    }
    const long rssEnd = VmRssKb();
    QTest::qWait(300);

    EXPECT_EQ(image.Registers, RegisterImage{}.Registers);
    EXPECT_EQ(lampLit.shows, 0) << "the link lamp lit";
    EXPECT_FALSE(form->Image14->isVisible());
    EXPECT_EQ(form->Memo12->text(), "0");
    EXPECT_TRUE(form->Comm1.isOpen());
    EXPECT_GT(crcPassing, 0u) << "no delivery passed the CRC: the noise did not test the check";
    std::cout << "deliveries: " << deliveries << ", passing the CRC: " << crcPassing
              << "\nclicks: " << clicks << ", slowest click to check mark: " << clickMax
              << " ms\nresident memory kB: after 1 s " << rssStart << ", peak " << rssMax
              << ", at end " << rssEnd << "\n";
}
