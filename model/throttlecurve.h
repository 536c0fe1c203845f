#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

// A throttle response curve: for each of the 256 throttle inputs, the
// response the controller gives (0 to 255). Curves live in a CurveList and
// are referred to by identity, never copied: two references name the same
// curve exactly when they name the same entry.
class ThrottleCurve {
public:
    static constexpr int kEntries = 256;
    using Table = std::array<uint8_t, kEntries>;

    ThrottleCurve(std::string name, const Table& table) : m_name(std::move(name)), m_table(table) {}
    ThrottleCurve(const ThrottleCurve&) = delete;
    ThrottleCurve& operator=(const ThrottleCurve&) = delete;

    // The internal name: "Custom", "Linear", "SCurve", "Progressive" or
    // "Inductive".
    const std::string& Name() const { return m_name; }
    const Table& Values() const { return m_table; }
    // Only the list's "Custom" entry is ever written through this.
    Table& Values() { return m_table; }

private:
    std::string m_name;
    Table m_table;
};
