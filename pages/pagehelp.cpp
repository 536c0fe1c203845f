/*
 * Attaches help texts, screen-reader words and tab order to the controls of two pages, driven by
 * constant tables keyed by control number. The Throttle page is served straight from its tables.
 * The Monitor page takes its commands and intervals from a table, and its gauge boxes and readouts
 * from a loop that joins the gauge list with the texts kept here. Spoken readout values go through
 * one function, used here for the text at start-up and open to the page for later changes. A
 * control number changed in a template has to change here too.
 */
#include "pages/pagehelp.h"

#include "pages/monitor.h"
#include "pages/throttle.h"
#include "widgets/controlhelp.h"

#include <QLabel>

namespace {

// Said of each sensor button.
#define DYNASKOP_SENSOR_ONLY_IF_ALLOWED                                                            \
    " The controller lets the sensor type be changed only when it allows it; otherwise these "     \
    "buttons show it but are disabled."

// The two ohm sensor buttons have no text of their own (their labels beside
// them draw Ω), so the screen reader gets the words here.
constexpr ControlHelp kThrottleHelp[] = {
    {1094,
     "Throttle sensor: a 0 to 5 kilo-ohm potentiometer, resistance rising as the throttle "
     "opens." DYNASKOP_SENSOR_ONLY_IF_ALLOWED,
     "0 to 5 kilo-ohm", "Throttle sensor type"},
    {throttlepage::kSymbolLabel0To5k, "Throttle sensor: a 0 to 5 kilo-ohm potentiometer.",
     "0 to 5 kilo-ohm"},
    {1095,
     "Throttle sensor: a 5 kilo-ohm to 0 potentiometer, resistance falling as the throttle "
     "opens." DYNASKOP_SENSOR_ONLY_IF_ALLOWED,
     "5 kilo-ohm to 0", "Throttle sensor type"},
    {throttlepage::kSymbolLabel5kTo0, "Throttle sensor: a 5 kilo-ohm to 0 potentiometer.",
     "5 kilo-ohm to 0"},
    {1096,
     "Throttle sensor: a 0 to 5 Volt signal, voltage rising as the throttle "
     "opens." DYNASKOP_SENSOR_ONLY_IF_ALLOWED,
     "0 to 5 Volt", "Throttle sensor type"},
    {1097, "Throttle sensor: an EZ inductive throttle." DYNASKOP_SENSOR_ONLY_IF_ALLOWED, nullptr,
     "Throttle sensor type"},
    {1028, "Response: the output rises in proportion to the throttle, from closed to full.",
     nullptr, "Throttle response curve"},
    {1029,
     "Response: an S-shaped curve, gentle near closed and near full throttle and "
     "quicker in between.",
     nullptr, "Throttle response curve"},
    {1030,
     "Response: gentle at small throttle and quicker toward full throttle, for fine "
     "control at low speed.",
     nullptr, "Throttle response curve"},
    {1031, "Response: the curve made for inductive throttles.", nullptr, "Throttle response curve"},
    {1032,
     "Response: the table the controller holds when it matches none of the built-in "
     "curves. It can be chosen only after such a table has been read.",
     nullptr, "Throttle response curve"},
    {throttlepage::kSet, "Writes the chosen curve into the controller's throttle table (only "
                         "when it differs from the one the controller holds) and the sensor "
                         "type. Enabled while the choice differs from the controller."},
    {throttlepage::kRefresh, "Reads the sensor type and the throttle table from the controller "
                             "again and shows which curve it holds."},
    {throttlepage::kGraph,
     "The chosen curve: throttle input from left (closed) to right (full), "
     "controller output from bottom (none) to top (full).",
     "Throttle response graph",
     "Output against throttle input for the chosen curve; empty until the controller has been "
     "read."},
};
#undef DYNASKOP_SENSOR_ONLY_IF_ALLOWED

// The sensor buttons, then the curves, then the two commands: top to
// bottom down the left column, then across.
constexpr ControlKey kThrottleTabOrder[] = {1094,
                                            1095,
                                            1096,
                                            1097,
                                            1028,
                                            1029,
                                            1030,
                                            1031,
                                            1032,
                                            throttlepage::kSet,
                                            throttlepage::kRefresh};

// One gauge's explanation, worded as the tail of a sentence: it starts in lower case and has no
// full stop, because ApplyMonitorHelp puts it after the gauge's label and a colon and adds the
// stop itself.
struct GaugeHelp {
    const char* what;
};

// In the order of Gauge.
constexpr GaugeHelp kGaugeHelp[kGaugeCount] = {
    {"how far the throttle is opened, 0 to 100 %"},
    {"the controller's own temperature, in °C"},
    {"the battery voltage at the controller, in Volts (0 to 105)"},
    {"the current the controller gives the motor, in Amps"},
    {"the current drawn from the battery, worked out as Output Current times Throttle Position "
     "(no reading of its own), in Amps. Ticking it also ticks those two"},
    {"the controller's error bits, in hexadecimal; 0x00 is no error"},
};

// The interval rows pass nullptr where a control without text would give its words, and name only
// the group they belong to. Their periods are spelled out, so they must agree by position with
// kIntervalsMs: 1090 stands third in kIntervalButtons, and the third interval is 5000 ms, hence
// "every 5 seconds". Gauge boxes and readouts have no rows here; ApplyMonitorHelp composes theirs.
constexpr ControlHelp kMonitorHelp[] = {
    {monitorpage::kStart, "Starts reading the ticked gauges again and again at the chosen "
                          "interval; pressed again, stops. Needs at least one gauge ticked."},
    {monitorpage::kSelectAll, "Ticks all six gauges."},
    {monitorpage::kClearAll, "Unticks all six gauges (and so stops polling)."},
    {monitorpage::kLogToFile, "While ticked, every poll adds a line to Logs/Monitor.log "
                              "(comma-separated values). Ticking it again starts a new file."},
    {monitorpage::kRefresh, "Reads all six values once, ticked or not. Disabled while polling."},
    {1088, "Polls back to back, as fast as the line allows.", nullptr, "Poll interval"},
    {1089, "Polls once a second.", nullptr, "Poll interval"},
    {1090, "Polls every 5 seconds.", nullptr, "Poll interval"},
    {1091, "Polls every 10 seconds.", nullptr, "Poll interval"},
    {1092, "Polls every 30 seconds.", nullptr, "Poll interval"},
    {1093, "Polls once a minute.", nullptr, "Poll interval"},
};

// Down the Monitor box, then the gauges top to bottom with "&Refresh" below
// them, then the intervals as they stand in their box, column by column.
constexpr ControlKey kMonitorTabOrder[] = {monitorpage::kStart,
                                           monitorpage::kSelectAll,
                                           monitorpage::kClearAll,
                                           monitorpage::kLogToFile,
                                           1058,
                                           1059,
                                           1063,
                                           1065,
                                           1067,
                                           1069,
                                           monitorpage::kRefresh,
                                           1088,
                                           1089,
                                           1090,
                                           1091,
                                           1092,
                                           1093};

} // namespace

// The caller must have built its controls first, the two symbol labels included, as they have rows
// of their own in the table.
void ApplyThrottleHelp(QWidget& page)
{
    ApplyControlHelp(page, kThrottleHelp);
    // The symbol labels and the graph have help but no place in this order.
    SetTabOrder(page, kThrottleTabOrder);
}

// Applies the fixed rows, then composes the texts gauge by gauge, then sets the keyboard order. A
// gauge box or readout that is not found is passed over silently.
void ApplyMonitorHelp(QWidget& page)
{
    ApplyControlHelp(page, kMonitorHelp);
    // One index runs through four parallel lists: Gauges(), kGaugeHelp, kGaugeBoxes and kReadouts.
    // For i = 2 it joins the battery voltage text with box 1063 and readout 1053, so a gauge added
    // or moved in one list must be added or moved in all four.
    for (std::size_t i = 0; i < kGaugeCount; ++i) {
        const GaugeInfo& gauge = Gauges()[i];
        const QString label = QString::fromLatin1(gauge.label);
        // A degree sign takes two bytes in UTF-8, so decoding this text as Latin-1, like the
        // label, would turn the sign into two characters.
        const QString what = QString::fromUtf8(kGaugeHelp[i].what);
        // The gauge's check box has no text; its label stands beside it.
        if (QWidget* box = FindHelpControl(page, monitorpage::kGaugeBoxes[i]))
            SetControlHelp(*box,
                           QStringLiteral("Tick to read %1 at every poll: %2.").arg(label, what),
                           label, QStringLiteral("Read at every poll"));
        // The cast gives null both for a control that is not found and for one that is no QLabel,
        // whose text() is needed below.
        if (auto* readout =
                qobject_cast<QLabel*>(FindHelpControl(page, monitorpage::kReadouts[i]))) {
            SetControlHelp(*readout, QStringLiteral("%1: %2.").arg(label, what), label);
            // Gives the readout a spoken value from the start, made from the text it already
            // shows, instead of waiting for the first poll.
            ShowGaugeValue(*readout, gauge.gauge, readout->text());
        }
    }
    // The readouts are left out of the order. The gauge boxes stand in it as plain numbers, which
    // have to follow kGaugeBoxes.
    SetTabOrder(page, kMonitorTabOrder);
}

// The text comes from the caller, since a plain QWidget has none to ask for; it must be what the
// readout displays.
void ShowGaugeValue(QWidget& readout, Gauge gauge, const QString& text)
{
    const QString unit = SpokenUnit(GetGauge(gauge).unit);
    // An empty spoken unit adds no trailing blank: "48" stays "48", while a unit spoken as "Volts"
    // would make it "48 Volts".
    ShowAccessibleValue(readout, unit.isEmpty() ? text : text + QStringLiteral(" ") + unit);
}
