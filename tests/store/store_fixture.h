#pragma once

// What the store's tests share: a scratch folder, answers made from a seed, a writer on
// a clock the test sets, and reading back what the store holds.

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "history_reader.h"
#include "history_writer.h"

// 2026-11-29T08:00:00Z, a whole hour.
inline constexpr std::int64_t kT0 = 1'795'939'200'000;

// A folder under the system's temporary folder, removed with everything in it.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "m7-store-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no scratch folder");
        }
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The registers of a block's answer: register i of the block is seed * 10 + i.
inline HistoryRegisters Registers(std::uint16_t seed) {
    HistoryRegisters registers{};
    for (std::size_t i = 0; i < registers.size(); ++i) {
        registers[i] = static_cast<std::uint16_t>(seed * 10 + i);
    }
    return registers;
}

inline HistoryAnswer Answer(std::int64_t timeMs, std::uint8_t block, std::uint16_t seed) {
    return {timeMs, block, Registers(seed)};
}

inline const HistoryLine kLine{"/dev/ttyUSB0", 1};

// A writer whose wall clock is far past every time a test hands over, so each minute
// handed over is over and summarized at the next pass.
inline HistoryWriterConfig TestConfig(const std::string& path) {
    HistoryWriterConfig config;
    config.path = path;
    config.commitIntervalMs = 100;
    config.retryIntervalMs = 100;
    config.queueCapacity = 1 << 20; // tests hand over faster than a line answers
    config.nowMs = [] { return kT0 + 365 * kDayMs; };
    config.retention.answersMs = 10 * 365 * kDayMs;
    config.retention.summariesMs = 20 * 365 * kDayMs;
    return config;
}

inline std::vector<HistoryAnswer> StoredAnswers(const std::string& path, const HistoryLine& line,
                                                std::int64_t fromMs = INT64_MIN,
                                                std::int64_t toMs = INT64_MAX) {
    HistoryReader reader(path);
    std::vector<HistoryAnswer> answers;
    const std::optional<std::int64_t> id = reader.FindLine(line);
    if (id) {
        reader.ForEachAnswer(*id, fromMs, toMs, [&](const HistoryAnswer& answer) {
            answers.push_back(answer);
            return true;
        });
    }
    return answers;
}

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Waits, flushing the writer, until the status passes `until` (at most ~5 s).
template <typename Until> HistoryStatus FlushUntil(HistoryWriter& writer, Until until) {
    HistoryStatus status = writer.Status();
    for (int i = 0; i < 100 && !until(status); ++i) {
        writer.Flush();
        status = writer.Status();
        if (!until(status)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    return status;
}
