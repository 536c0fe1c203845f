#include "model/curvelist.h"

#include "model/builtincurves.h"

CurveList::CurveList()
    : m_curves{{
          {kCustomCurveName, ThrottleCurve::Table{}},
          {BuiltInCurves()[0].name, BuiltInCurves()[0].table},
          {BuiltInCurves()[1].name, BuiltInCurves()[1].table},
          {BuiltInCurves()[2].name, BuiltInCurves()[2].table},
          {BuiltInCurves()[3].name, BuiltInCurves()[3].table},
      }}
{
}

int CurveList::IndexOf(const ThrottleCurve& curve) const
{
    for (std::size_t i = 0; i < kCount; ++i)
        if (&curve == &m_curves[i])
            return static_cast<int>(i);
    return -1;
}

const ThrottleCurve* CurveList::Find(std::string_view name) const
{
    for (const ThrottleCurve& curve : m_curves)
        if (curve.Name() == name)
            return &curve;
    return nullptr;
}

void CurveList::ClearCustom()
{
    CustomValues().fill(0);
}

const ThrottleCurve& CurveList::Recognise() const
{
    const ThrottleCurve::Table& read = Custom().Values();
    // Entry 0 is what is being judged; entries 1-4 are the candidates.
    std::array<bool, kCount> matching{false, true, true, true, true};
    std::size_t remaining = kCount - 1;
    // A curve drops out at its first differing entry; once all have, the
    // rest of the table cannot change the answer.
    for (std::size_t i = 0; i < read.size() && remaining > 0; ++i)
        for (std::size_t k = 1; k < kCount; ++k)
            if (matching[k] && m_curves[k].Values()[i] != read[i]) {
                matching[k] = false;
                --remaining;
            }
    for (std::size_t k = 1; k < kCount; ++k)
        if (matching[k])
            return m_curves[k];
    return Custom();
}
