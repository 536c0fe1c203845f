#include "model/modeltable.h"

namespace {

// The models of one class share all four voltage limits; a class is named
// after its under-voltage and over-voltage maxima.
struct VoltageClass {
    double underMin;
    double underMax;
    double overMin;
    double overMax;
};

constexpr VoltageClass k40_60{16.0, 40.0, 30.0, 60.0};
constexpr VoltageClass k40_90{16.0, 40.0, 30.0, 90.0};
constexpr VoltageClass k60_90{16.0, 60.0, 30.0, 90.0};
constexpr VoltageClass k16_30{8.5, 16.0, 15.0, 30.0};

struct ModelRow {
    uint8_t code;
    const char* name;
    const VoltageClass& limits;
};

// Every class keeps under-voltage minimum <= over-voltage minimum and
// under-voltage maximum <= over-voltage maximum: the Control Panel's
// correction of one threshold against the other ends inside the slider
// ranges only because of that, so a class added here must keep it too.
const ModelRow kRows[] = {
    {0, "ZL-100", k40_60},  {1, "ZL-101", k40_60},
    {2, "ZL-102", k40_60},  {3, "ZL-103", k40_90},
    {4, "ZL-104", k40_60},  {5, "ZL-105", k40_60},
    {6, "ZL-106", k40_60},  {7, "ZL-107", k60_90},
    {8, "ZL-108", k16_30},  {9, "ZL-109", k40_60},
    {10, "ZL-110", k40_60}, {11, "ZL-111", k40_60},
    {12, "ZL-112", k40_60}, {13, "ZL-113", k40_60},
    {14, "ZL-114", k40_60}, {15, "ZL-115", k40_60},
    {16, "ZL-116", k40_60}, {17, "ZL-117", k40_60},
    {18, "ZL-118", k40_60}, {19, "ZL-119", k40_60},
    {20, "ZL-120", k40_60}, {21, "ZL-121", k40_60},
    {22, "ZL-122", k40_60}, {23, "ZL-123", k40_60},
    {24, "ZL-124", k60_90}, {25, "ZL-125", k60_90},
    {26, "ZL-126", k60_90}, {kUnknownModelCode, "UNKNOWN", k40_60},
};

std::vector<ModelInfo> BuildTable()
{
    std::vector<ModelInfo> table;
    table.reserve(std::size(kRows));
    for (const ModelRow& row : kRows)
        table.emplace_back(row.code, row.name, row.limits.underMin, row.limits.underMax,
                           row.limits.overMin, row.limits.overMax);
    return table;
}

} // namespace

const std::vector<ModelInfo>& ModelTable()
{
    static const std::vector<ModelInfo> table = BuildTable();
    return table;
}

const ModelInfo& LookupModel(uint8_t code)
{
    const std::vector<ModelInfo>& table = ModelTable();
    return code < kKnownModels ? table[code] : table.back();
}
