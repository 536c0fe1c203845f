#pragma once

#include "monitor/gauge.h"

#include <QString>

class QWidget;

// Help, keyboard order and screen-reader names of the pages whose texts do
// not change with the controller: the Throttle Response and Monitor pages.
// Each page calls its function once, when it has built its controls. (The Control Panel's help
// follows the model: see controlpanelhelp.h.)
void ApplyThrottleHelp(QWidget& page);
void ApplyMonitorHelp(QWidget& page);

// Tells a screen reader what a Monitor readout now shows, with its unit;
// called whenever the readout's text changes.
void ShowGaugeValue(QWidget& readout, Gauge gauge, const QString& text);
