#pragma once

#include "model/modelinfo.h"

#include <cstdint>
#include <optional>
#include <string>

// The controller measures battery voltage in counts of 35/341 volts. Both
// factors are held as the doubles below, not computed, so that every count,
// volt and tenth comes out the same wherever the tool shows or compares it.
inline constexpr double kCountsPerVolt = 9.742857142857144;   // 341/35
inline constexpr double kVoltsPerCount = 0.10263929618768329; // 35/341

// The two battery-voltage thresholds of the Control Panel. Each is stored in
// the controller as a 16-bit count and shown on a slider whose position 0
// stands for the model's minimum.
enum class Threshold { Under, Over };

int MinimumCount(Threshold threshold, const ModelInfo& model);
double MinimumVolts(Threshold threshold, const ModelInfo& model);
int Span(Threshold threshold, const ModelInfo& model);

// The slider position of a stored count. A count below the model's minimum
// is position 0, the minimum; a count above the slider's range gives a
// position above Span, which the page brings back into range.
uint16_t ThresholdPosition(Threshold threshold, uint16_t stored, const ModelInfo& model);

// The count to store for a slider position.
uint16_t ThresholdStored(Threshold threshold, uint16_t position, const ModelInfo& model);

// The volts shown for a position: counted from the model's minimum volts and
// not from the stored count, so position 0 always shows the minimum itself.
double ThresholdVolts(Threshold threshold, uint16_t position, const ModelInfo& model);

// Volts rounded to tenths of a volt: the unit every comparison of the two
// thresholds is made in, as that is the precision the user sees.
int Tenths(double volts);

// The thresholds agree when the under voltage does not show above the over
// voltage; equal tenths agree.
bool ThresholdsConsistent(uint16_t underPosition, uint16_t overPosition, const ModelInfo& model);

// ThresholdsConsistent with one threshold at `position` and the other at
// otherPosition.
bool ThresholdAgrees(Threshold threshold, uint16_t position, uint16_t otherPosition,
                     const ModelInfo& model);

// The position a moved threshold takes so as to agree with the other one
// at otherPosition: the under voltage comes down from `position` toward 0,
// the over voltage goes up from it toward `highest`, each step by step to
// the first position that agrees, or to that end when none does. A position
// that agrees already is kept.
uint16_t NearestConsistentPosition(Threshold moved, uint16_t position, uint16_t otherPosition,
                                   int highest, const ModelInfo& model);

// Volts typed for a threshold, turned into the slider position of a model
// row. Positions are 35/341 V apart, a little more than a tenth, so every
// tenth in the row's range is shown by at most one position and now and
// then a tenth by none.

// The tenths a position shows.
int ShownTenths(Threshold threshold, uint16_t position, const ModelInfo& model);

// The ends of the row's range, as shown: position 0 and the span.
int LowestTenths(Threshold threshold, const ModelInfo& model);
int HighestTenths(Threshold threshold, const ModelInfo& model);

// The shown tenths a threshold may take on the row while the other one
// stands at otherPosition, from the first position that agrees with it to
// the last. The model table keeps the under voltage's minimum and maximum at
// or below the over voltage's, so the range is never empty.
struct TenthsRange {
    int lowest = 0;
    int highest = 0;

    bool operator==(const TenthsRange&) const = default;
};
TenthsRange AllowedTenths(Threshold threshold, uint16_t otherPosition, const ModelInfo& model);

// The lowest and highest tenths a threshold can show on any model.
TenthsRange WidestTenths(Threshold threshold);

// Tenths of a volt as the thresholds are shown: "17.0".
std::string TenthsText(int tenths);

// "16.0-40.0"
std::string RangeText(Threshold threshold, const ModelInfo& model);
std::string RangeText(const TenthsRange& range);

// The position that shows these tenths; for a tenth that no position shows,
// the position whose volts lie nearest to it. Nothing outside the row's
// range.
std::optional<uint16_t> PositionForTenths(Threshold threshold, int tenths, const ModelInfo& model);
