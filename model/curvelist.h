#pragma once

#include "model/throttlecurve.h"

#include <array>
#include <cstddef>
#include <string_view>

// The five curves the tool works with, made once and kept for the whole
// run: "Custom", a buffer that every read of the controller's table fills,
// then the four built-in curves "Linear", "SCurve", "Progressive" and
// "Inductive". Users hold references to entries, so the list neither
// copies nor moves.
class CurveList {
public:
    static constexpr std::size_t kCount = 5;

    CurveList();
    CurveList(const CurveList&) = delete;
    CurveList& operator=(const CurveList&) = delete;

    // Entry 0 is "Custom", entries 1-4 the built-in curves in the order above.
    const ThrottleCurve& At(std::size_t index) const { return m_curves.at(index); }
    // The position of an entry of this list, -1 for any other curve.
    int IndexOf(const ThrottleCurve& curve) const;
    // The entry of that internal name, or nullptr.
    const ThrottleCurve* Find(std::string_view name) const;

    const ThrottleCurve& Custom() const { return m_curves[0]; }
    const ThrottleCurve& Linear() const { return m_curves[1]; }
    const ThrottleCurve& SCurve() const { return m_curves[2]; }
    const ThrottleCurve& Progressive() const { return m_curves[3]; }
    const ThrottleCurve& Inductive() const { return m_curves[4]; }

    // The buffer behind "Custom"; the built-in tables cannot be reached
    // for writing at all.
    ThrottleCurve::Table& CustomValues() { return m_curves[0].Values(); }
    void ClearCustom();

    // The curve the controller holds, judged from what was read into
    // "Custom": the first built-in curve equal to it in all 256 entries, or
    // "Custom" itself when none is.
    const ThrottleCurve& Recognise() const;

private:
    std::array<ThrottleCurve, kCount> m_curves;
};
