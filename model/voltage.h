#pragma once

#include "modelinfo.h"

#include <cstdint>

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
