#pragma once

#include <array>
#include <cstddef>

// The words that the window, the command line and the upgrade all show for
// the same event, spelt once. People and scripts know them from the desktop
// tool, so they are copied exactly and never reworded per face.

// A controller access gave up after all its retries: the window's message
// box and status line, the command line's error line.
inline constexpr char kNotResponding[] = "Motor controller is not responding";

// An upgrade that stopped before the controller took the new program: the
// window's box and status line, the upgrade's log line, and the start of its
// end text.
inline constexpr char kUpgradeFailed[] = "Upgrade failed";

// The end of a window's status line and the upgrade's end text after a write
// that every cell or word of was read back: "Brake Current written and
// verified", "Upgrade successful: 160 words written and verified".
inline constexpr char kWrittenAndVerified[] = " written and verified";

namespace messagetext {

template <std::size_t N> constexpr std::array<char, N> LowerFirst(const char (&text)[N])
{
    std::array<char, N> lowered{};
    for (std::size_t i = 0; i < N; ++i)
        lowered[i] = text[i];
    if (lowered[0] >= 'A' && lowered[0] <= 'Z')
        lowered[0] = static_cast<char>(lowered[0] - 'A' + 'a');
    return lowered;
}

} // namespace messagetext

// kNotResponding inside a sentence, after a colon: "Upgrade failed: motor
// controller is not responding".
inline constexpr std::array<char, sizeof kNotResponding> kNotRespondingInSentence =
    messagetext::LowerFirst(kNotResponding);
