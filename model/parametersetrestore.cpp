/*
 * Brings a controller to the settings of a parameter-set file in two steps. PlanRestore compares
 * both sets in memory and yields either a refusal or an ordered list of cell writes, along with
 * the settings it must skip; it sends nothing. Restore carries the plan out over the link, cells
 * first and the throttle table last, then reads the controller again and reports what still
 * differs. Both steps must get the same two sets, because the plan holds only the fact that the
 * table is to be written, not its values.
 */
#include "model/parametersetrestore.h"

#include "link/link.h"
#include "model/builtincurves.h"
#include "model/eepromcells.h"
#include "model/modeltable.h"
#include "model/parameterwrite.h"
#include "model/switchbyte.h"
#include "model/throttletable.h"
#include "model/voltage.h"

namespace {

// The name is looked up from the code, so a different name in the file does not show here.
std::string ModelText(const ParameterSet& set)
{
    return LookupModel(set.modelCode).Name() + " (code " + std::to_string(set.modelCode) + ")";
}

// Why the file's values cannot go to a controller of this row; empty when
// they can.
std::string MisfitInRow(const ParameterSet& file, const ModelInfo& model)
{
    for (const Parameter& parameter : Parameters()) {
        const uint16_t stored = file.Stored(parameter.Id());
        // A count under the row's minimum is tested on its own, and the short circuit below then
        // keeps it from being passed to Position.
        const bool below =
            parameter.IsThreshold() && stored < MinimumCount(parameter.GetThreshold(), model);
        if (below || parameter.Position(stored, model) > parameter.Maximum(model))
            return std::string(parameter.Label()) + ": the file's " +
                   ShownValue(file, parameter.Id()) + " is outside this controller's range " +
                   parameter.RangeText(model);
    }
    // The pair is tested in the controller's row, since parsing a file tests it only in the file's
    // own.
    const uint16_t under = GetParameter(ParameterId::UnderVoltage)
                               .Position(file.Stored(ParameterId::UnderVoltage), model);
    const uint16_t over = GetParameter(ParameterId::OverVoltage)
                              .Position(file.Stored(ParameterId::OverVoltage), model);
    if (!ThresholdsConsistent(under, over, model))
        return "Under Voltage: the file's " + ShownValue(file, ParameterId::UnderVoltage) +
               " would show above its Over Voltage " + ShownValue(file, ParameterId::OverVoltage);
    return {};
}

std::string Refusal(const ParameterSet& controller, const ParameterSet& file, bool forceModel)
{
    if (controller.modelCode != file.modelCode) {
        // Unknown codes share one row, which carries the limits of the commonest class and may not
        // fit this controller. forceModel therefore does not help here: a controller of code 30
        // takes only a file of code 30.
        if (controller.modelCode >= kKnownModels)
            return "model: the controller's model code " + std::to_string(controller.modelCode) +
                   " is not known; only a file of that same code is restored to it";
        if (!forceModel)
            return "model: the file is of " + ModelText(file) + ", the controller is " +
                   ModelText(controller);
    }
    // Forcing lifts only the model test; the values must fit the controller's row in any case.
    return MisfitInRow(file, controller.Model());
}

void AddParameter(RestorePlan& plan, const ParameterSet& controller, const ParameterSet& file,
                  ParameterId id)
{
    const Parameter& parameter = GetParameter(id);
    const uint16_t ours = controller.Stored(id);
    const uint16_t theirs = file.Stored(id);
    const std::vector<CellWrite> writes = ParameterWrites(parameter, ours, theirs);
    // Only a parameter's last write is marked lastOfItem: two cells give false, then true, and a
    // single cell gives true. Restore counts the setting as written when it reaches that mark.
    for (std::size_t i = 0; i < writes.size(); ++i)
        plan.writes.push_back(
            {parameter.Label(), writes[i].cell, writes[i].value, i + 1 == writes.size()});
}

// The under voltage first, unless the new under voltage would show above
// the over voltage the controller still holds.
bool OverVoltageFirst(const ParameterSet& controller, const ParameterSet& file)
{
    const ModelInfo& model = controller.Model();
    const Parameter& under = GetParameter(ParameterId::UnderVoltage);
    const Parameter& over = GetParameter(ParameterId::OverVoltage);
    // This tests the state between the two writes if the under voltage went first. Going from 20
    // and 30 volts to 32 and 38 would leave 32 above 30, so the over voltage goes first; going
    // back passes through 20 and 38, so the under voltage can lead.
    return !ThresholdsConsistent(under.Position(file.Stored(ParameterId::UnderVoltage), model),
                                 over.Position(controller.Stored(ParameterId::OverVoltage), model),
                                 model);
}

// The switch byte's write is named after the switches it changes.
std::string SwitchesLabel(const Switches& from, const Switches& to)
{
    // Both switches share one byte and so one write, whose label can name both: "High Pedal
    // Disable, Plug Brake".
    std::string label;
    if (from.highPedalDisable != to.highPedalDisable)
        label = "High Pedal Disable";
    if (from.plugBrake != to.plugBrake)
        label += label.empty() ? "Plug Brake" : ", Plug Brake";
    return label;
}

void AddSwitches(RestorePlan& plan, const ParameterSet& controller, const ParameterSet& file)
{
    const Switches ours = DecodeSwitchByte(controller.switchByte);
    Switches wanted = DecodeSwitchByte(file.switchByte);
    if (wanted.highPedalDisable != ours.highPedalDisable && !controller.optionalInputsMayChange) {
        plan.skipped.push_back("High Pedal Disable");
        // Only this switch goes back to the controller's state, so a change of Plug Brake in the
        // same byte is still written.
        wanted.highPedalDisable = ours.highPedalDisable;
    }
    if (wanted != ours)
        plan.writes.push_back(
            {SwitchesLabel(ours, wanted), eeprom::kSwitches, ComposeSwitchByte(wanted), true});
}

// Fills in what the plan held from write `failed` on (the whole plan's
// writes when failed is its size) and the table.
void ReportUnwritten(RestoreReport& report, const RestorePlan& plan, std::size_t failed)
{
    // True when the failure fell inside an item: the write before it went through but was not the
    // item's last. If a threshold has cells 5 and 6 and the second fails, its entry ends in "(cell
    // 5 written, cell 6 not)".
    bool partial = failed < plan.writes.size() && failed > 0 && !plan.writes[failed - 1].lastOfItem;
    for (std::size_t i = failed; i < plan.writes.size(); ++i) {
        // A setting is named once, at its first unwritten cell; its further cells are passed over.
        if (i > failed && plan.writes[i - 1].what == plan.writes[i].what &&
            !plan.writes[i - 1].lastOfItem)
            continue;
        std::string text = plan.writes[i].what;
        // This can hold only in the first round, where failed is above 0 and i - 1 is a valid
        // index. Clearing it leaves the later settings listed by name alone.
        if (partial) {
            text += " (cell " + std::to_string(plan.writes[i - 1].cell) + " written, cell " +
                    std::to_string(plan.writes[i].cell) + " not)";
            partial = false;
        }
        report.notWritten.push_back(text);
    }
    // The table is sent after all the cells, so a failure among them means that none of it was
    // written.
    if (plan.writeTable) {
        report.tableComplete = false;
        report.notWritten.push_back(kThrottleTableLabel);
    }
}

} // namespace

RestorePlan PlanRestore(const ParameterSet& controller, const ParameterSet& file, bool forceModel)
{
    RestorePlan plan;
    plan.refusal = Refusal(controller, file, forceModel);
    if (plan.Refused()) {
        // Tells the caller that forcing would succeed: the controller's model is known and the
        // values fit its row. Without the range test, a caller could offer to force a restore that
        // would then be refused again.
        plan.modelMismatch = !forceModel && controller.modelCode != file.modelCode &&
                             controller.modelCode < kKnownModels &&
                             MisfitInRow(file, controller.Model()).empty();
        return plan;
    }

    AddParameter(plan, controller, file, ParameterId::MaxOutputCurrent);
    if (OverVoltageFirst(controller, file)) {
        AddParameter(plan, controller, file, ParameterId::OverVoltage);
        AddParameter(plan, controller, file, ParameterId::UnderVoltage);
    } else {
        AddParameter(plan, controller, file, ParameterId::UnderVoltage);
        AddParameter(plan, controller, file, ParameterId::OverVoltage);
    }
    AddParameter(plan, controller, file, ParameterId::ThrottleUpRate);
    AddParameter(plan, controller, file, ParameterId::ThrottleDownRate);
    AddParameter(plan, controller, file, ParameterId::BrakeCurrent);
    AddSwitches(plan, controller, file);

    if (controller.sensorType != file.sensorType) {
        if (controller.optionalInputsMayChange)
            plan.writes.push_back({kSensorTypeLabel, eeprom::kSensorType, file.sensorType, true});
        else
            plan.skipped.push_back(kSensorTypeLabel);
    }

    // When the controller's set was read without its table there is nothing to compare with, so
    // the file's table is flagged here and not written.
    plan.tableNotCompared = file.table && !controller.table;
    plan.writeTable = file.table && controller.table && *file.table != *controller.table;
    if (plan.writeTable)
        plan.tableEntries = ThrottleTable::DifferingEntries(*controller.table, *file.table);
    return plan;
}

RestoreReport Restore(CLink& link, const ParameterSet& controller, const RestorePlan& plan,
                      const ParameterSet& file, ProgressSink* progress)
{
    RestoreReport report;
    // Declared outside the try block so that the catch can tell which write failed. It moves on
    // only after SetEeprom returns, and equals the number of writes once all cells are done.
    std::size_t next = 0;
    try {
        for (; next < plan.writes.size(); ++next) {
            const PlannedWrite& write = plan.writes[next];
            link.SetEeprom(write.cell, write.value);
            if (write.lastOfItem)
                report.written.push_back(write.what);
        }
        if (plan.writeTable) {
            const ThrottleCurve curve(kCustomCurveName, *file.table);
            // writeTable is set only when both sets hold a table, which is what makes these
            // dereferences valid.
            const ThrottleTable::Written table =
                ThrottleTable(link).WriteDiffering(curve, *controller.table, progress);
            // An unfinished table arrives as a result here, not as an exception. The early return
            // leaves out the second reading, so remaining is not filled in.
            if (!table.Complete()) {
                report.outcome = table.end == ThrottleTable::Written::End::Cancelled
                                     ? RestoreOutcome::Cancelled
                                     : RestoreOutcome::NotResponding;
                report.tableComplete = false;
                report.notWritten.push_back(std::string(kThrottleTableLabel) + " (" +
                                            table.PartialText() + ")");
                return report;
            }
            report.written.push_back(kThrottleTableLabel);
        }

        // A new reading is compared with the file, so skipped settings, and cells that do not hold
        // the value sent, turn up in remaining.
        ParameterSet now = ReadParameterSet(link, false);
        // Every table entry written was confirmed by its read-back, so the
        // table is taken as written rather than read a second time.
        now.table = plan.writeTable ? file.table : controller.table;
        now.curveName = plan.writeTable ? file.curveName : controller.curveName;
        report.remaining = CompareParameterSets(now, file);
    } catch (const CZelException& e) {
        // A cancel and a link failure arrive in the same catch; only the exception's type tells
        // them apart.
        report.outcome = dynamic_cast<const CCancelledException*>(&e) != nullptr
                             ? RestoreOutcome::Cancelled
                             : RestoreOutcome::NotResponding;
        if (next < plan.writes.size())
            ReportUnwritten(report, plan, next);
    }
    return report;
}
