/*
 * Builds the help texts of the Control Panel from fixed wording and the ranges of the model row
 * passed in, and attaches them to the page's widgets. ApplyControlPanelHelp can run repeatedly on
 * the same page: each run looks the widgets up again and sets their texts anew, so the voltage
 * ranges follow the model. It ends each slider's turn by passing the value label's present text to
 * ShowParameterValue, which the page also calls whenever it rewrites that label. The parameter
 * texts are matched to Parameters() by position alone, so both must keep the same order.
 */
#include "pages/controlpanelhelp.h"

#include "model/modelinfo.h"
#include "model/modeltable.h"
#include "model/numbertext.h"
#include "model/parametertable.h"
#include "pages/control.h"
#include "widgets/controlhelp.h"

#include <QLabel>
#include <QWidget>

#include <array>

namespace {

using namespace controlpanel;

// Texts that do not depend on the model; they are the same at each call.
constexpr ControlHelp kFixedHelp[] = {
    {kModelName,
     "The model of the connected controller, as it reports itself. It decides the "
     "voltage ranges of Under Voltage and Over Voltage.",
     "Model"},
    {kHighPedalDisable,
     "High Pedal Disable: when ticked, the controller does not drive the motor if the throttle "
     "is already pressed as it is switched on; release the throttle to start. Only the "
     "controllers that allow it let this be changed."},
    {kPlugBrake, "Plug Brake: when ticked, selecting the opposite direction while the vehicle "
                 "moves brakes it with the motor, at the Brake Current."},
    {kSet, "Writes every value that differs from what the controller holds, each verified by "
           "reading it back. Enabled while there is something to write."},
    {kRefresh, "Reads the values from the controller again and shows them."},
    {kDefaults, "Puts the factory defaults on the sliders (the switches stay). Nothing reaches "
                "the controller until Set."},
};

// What each parameter's slider does, in the order of ParameterId; the range
// and unit are added from the parameter and the model.
struct ParameterHelp {
    // Control identifiers, as opposed to the caption below, which is looked up by name.
    int slider;
    int value;
    const char* caption; // the caption label's object name in the template
    // A phrase without a capital at its start or a full stop at its end: the tooltip puts the
    // label and a colon before it, and a full stop and the range after it.
    const char* does;
};

// An entry put in the wrong place would give a slider another parameter's help, and nothing here
// checks for that.
constexpr std::array<ParameterHelp, kParameterCount> kParameterHelp = {{
    {kMaxOutputCurrentSlider, kMaxOutputCurrentValue, "maxOutputCurrentCaption",
     "the most current the controller gives the motor, in percent of its rated current. A "
     "higher value gives more torque and draws more from the battery"},
    {kUnderVoltageSlider, kUnderVoltageValue, "underVoltageCaption",
     "the battery voltage below which the controller cuts back its output, protecting the "
     "battery from deep discharge. It cannot be set above Over Voltage"},
    {kOverVoltageSlider, kOverVoltageValue, "overVoltageCaption",
     "the battery voltage above which the controller stops driving, protecting itself from a "
     "battery that is too high (or charging while braking). It cannot be set below Under "
     "Voltage"},
    {kThrottleUpRateSlider, kThrottleUpRateValue, "throttleUpRateCaption",
     "how fast the output follows the throttle when it is opened. A higher value makes the "
     "motor pick up faster; a lower one gives a softer start"},
    {kThrottleDownRateSlider, kThrottleDownRateValue, "throttleDownRateCaption",
     "how fast the output falls when the throttle is let off. A higher value makes the motor "
     "slow down sooner; a lower one lets it coast down gently"},
    {kBrakeCurrentSlider, kBrakeCurrentValue, "brakeCurrentCaption",
     "the current used for plug braking, in percent of the rated current. A higher value "
     "brakes harder"},
}};

// One decimal place, so that whole volts read as "16.0".
QString Volts(double volts)
{
    return QString::fromStdString(FixedText(volts, 1));
}

// "0-100 %", "16.0-40.0 Volts on this model (ZL-100)", "0-15".
QString Range(const Parameter& parameter, const ModelInfo& model)
{
    // Only the two thresholds take their limits from the model's voltage fields; the other
    // parameters word their own range.
    if (!parameter.IsThreshold())
        return QString::fromStdString(parameter.RangeText(model));
    const QString unit = QString::fromUtf8(parameter.Unit());
    const bool under = parameter.GetThreshold() == Threshold::Under;
    const double lowest = under ? model.UnderVoltageMin() : model.OverVoltageMin();
    const double highest = under ? model.UnderVoltageMax() : model.OverVoltageMax();
    // The four texts go in with a single arg call, which replaces all the places in one pass, so a
    // percent sign in an inserted text is not taken for another place.
    return QStringLiteral("%1-%2 %3 on this model (%4)")
        .arg(Volts(lowest), Volts(highest), unit, QString::fromStdString(model.Name()));
}

} // namespace

void ApplyControlPanelHelp(QWidget& page, const ModelInfo& model)
{
    ApplyControlHelp(page, kFixedHelp);
    for (std::size_t i = 0; i < kParameterHelp.size(); ++i) {
        const Parameter& parameter = Parameters()[i];
        const ParameterHelp& help = kParameterHelp[i];
        const QString label = QString::fromLatin1(parameter.Label());
        const QString tooltip =
            QStringLiteral("%1: %2. %3.")
                .arg(label, QString::fromUtf8(help.does), Range(parameter, model));
        // A slider the page does not have is skipped together with its value, while its caption is
        // still tried. After a model change this announces the old label text at first; the page
        // then shows the new readings and announces each of them.
        if (QWidget* slider = FindHelpControl(page, help.slider)) {
            SetControlHelp(*slider, tooltip, label);
            // Read, not written: the value label's own help is the page's.
            if (auto* value = qobject_cast<QLabel*>(FindHelpControl(page, help.value)))
                ShowParameterValue(*slider, parameter, value->text().toStdString());
        }
        // The caption carries the same tooltip as its slider, so pointing at either explains the
        // parameter.
        if (QWidget* caption = FindHelpControl(page, help.caption))
            SetControlHelp(*caption, tooltip);
    }
}

void ShowParameterValue(QWidget& slider, const Parameter& parameter, const std::string& labelText)
{
    QString spoken = QString::fromStdString(labelText);
    const QString unit = SpokenUnit(parameter.Unit());
    // A number without a unit is given its scale instead, such as "7 of 15". The maximum comes
    // from the row for an unknown model, the same row from which the page sets the ranges of its
    // non-threshold sliders, once, when it is built. A threshold's maximum does vary with the
    // model, so this branch suits only parameters whose range is fixed.
    if (!unit.isEmpty())
        spoken += QStringLiteral(" ") + unit;
    else
        spoken += QStringLiteral(" of %1").arg(parameter.Maximum(LookupModel(kUnknownModelCode)));
    ShowAccessibleValue(slider, spoken);
}
