#pragma once

// What the upgrade benchmarks share: a firmware file of a given number of
// words, and the pace of its writing pass read from the simulator's trace
// as a ratio of the line's limit at 9600 baud with the link's default 20 ms
// write delay.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace benchrun {

constexpr double kSecondsPerByte = 10 / 9600.0;
constexpr double kWriteDelay = 0.020;
// A verified FLASH write: its request, its read-back and the reply, and
// the write delay before the read-back.
constexpr double kLimitPeriod = 21 * kSecondsPerByte + kWriteDelay;
// The same with the write request's time on the line inside the delay.
constexpr double kOverlappedPeriod = 14 * kSecondsPerByte + kWriteDelay;

// Records of 16 bytes (8 words) from FLASH word 0x100 on.
inline std::string ProgramFile(int words)
{
    std::string text;
    for (int first = 0; first < words; first += 8) {
        const int address = (0x100 + first) * 2;
        int sum = 16 + (address >> 8) + (address & 0xFF);
        char line[64];
        std::snprintf(line, sizeof line, ":10%04X00", address);
        std::string record = line;
        for (int i = 0; i < 16; ++i) {
            const int b = (first * 2 + i) * 37 & 0xFF;
            sum += b;
            std::snprintf(line, sizeof line, "%02X", b);
            record += line;
        }
        std::snprintf(line, sizeof line, "%02X\n", -sum & 0xFF);
        text += record + line;
    }
    return text + ":00000001FF\n";
}

// The times of the file's word writes (every FLASH write request but those
// of the start-address cell, word 2).
inline std::vector<double> WordWriteTimes(const std::string& tracePath)
{
    std::vector<double> times;
    std::ifstream trace(tracePath);
    std::string line;
    while (std::getline(trace, line)) {
        std::istringstream fields(line);
        std::string time, kind, start, op, low, high;
        fields >> time >> kind >> start >> op >> low >> high;
        if (kind == "request" && op == "01" && !(low == "02" && high == "00"))
            times.push_back(std::stod(time));
    }
    return times;
}

// Words a second over the pass, as a ratio of the line's limit; 0 when the
// trace holds fewer than two words.
inline double Ratio(const std::vector<double>& times)
{
    if (times.size() < 2)
        return 0;
    const double period = (times.back() - times.front()) / static_cast<double>(times.size() - 1);
    return kLimitPeriod / period;
}

} // namespace benchrun
