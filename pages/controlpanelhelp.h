#pragma once

#include <string>

class ModelInfo;
class Parameter;
class QWidget;

// The Control Panel's help: what each slider, switch and button does, with
// the range that the connected model allows. Applied when the page is
// built and again whenever it takes another model row, since the voltage
// ranges are the model's. The value labels carry no help of their own: the
// page marks them itself (unwritten changes).
void ApplyControlPanelHelp(QWidget& page, const ModelInfo& model);

// Tells a screen reader the value a parameter's slider now stands for, as
// its label shows it, with the unit ("80 percent", "17.0 Volts").
void ShowParameterValue(QWidget& slider, const Parameter& parameter, const std::string& labelText);
