/*
 * Turns the outcome of a backup, a comparison, a restore plan and a finished restore into the text
 * the commands show. The functions read the structures they are given and return one string,
 * leaving the printing to the caller. Small helpers hold the wording that several outputs share,
 * so a skipped setting reads the same in a plan as in a report, and a difference the same in a
 * diff as after a restore.
 */
#include "cli/parametersetformat.h"

#include "model/modeltable.h"

#include <nlohmann/json.hpp>

namespace {

std::string ModelText(const ParameterSet& set)
{
    return std::to_string(set.modelCode) + " " + LookupModel(set.modelCode).Name();
}

const char* const kTableNotCompared = "table not compared (--no-table)\n";

std::string SkippedText(const RestorePlan& plan)
{
    std::string text;
    for (const std::string& what : plan.skipped)
        text += "skipped " + what + ": this controller does not let it change\n";
    return text;
}

std::string RemainingText(const std::vector<Difference>& differences)
{
    std::string text;
    for (const Difference& d : differences)
        text += "differs " + d.what + ": controller " + d.controller + ", file " + d.file + "\n";
    return text;
}

} // namespace

std::string BackupText(const ParameterSet& set, const std::string& file)
{
    std::string text = "backup written " + file + "\nmodel " + ModelText(set) + "\n";
    if (set.table)
        text += "curve " + set.curveName + "\n";
    return text;
}

std::string DifferencesText(const ParameterSet& controller, const ParameterSet& file,
                            const std::vector<Difference>& differences, bool tableNotCompared)
{
    std::string text;
    // The model codes are compared here, apart from the list, so an empty list still yields "no
    // differences" below a line that says the models differ.
    if (controller.modelCode != file.modelCode)
        text += "model differs: controller " + ModelText(controller) + ", file " + ModelText(file) +
                "\n";
    text += differences.empty() ? std::string("no differences\n") : RemainingText(differences);
    if (tableNotCompared)
        text += kTableNotCompared;
    return text;
}

std::string DifferencesJson(const ParameterSet& controller, const ParameterSet& file,
                            const std::vector<Difference>& differences, bool tableNotCompared)
{
    // Starting from an explicit array makes an empty list come out as [] rather than null.
    nlohmann::json list = nlohmann::json::array();
    for (const Difference& d : differences)
        list.push_back({{"what", d.what}, {"controller", d.controller}, {"file", d.file}});
    const auto model = [](const ParameterSet& set) {
        return nlohmann::json{{"code", set.modelCode}, {"name", LookupModel(set.modelCode).Name()}};
    };
    // nlohmann::json sorts its keys, so they print alphabetically and not in the order written
    // here. A file without a table gives table_compared false even when tableNotCompared is false.
    const nlohmann::json answer = {
        {"equal", differences.empty() && controller.modelCode == file.modelCode},
        {"model", {{"controller", model(controller)}, {"file", model(file)}}},
        {"differences", list},
        {"table_compared", file.table.has_value() && !tableNotCompared},
    };
    return answer.dump() + "\n";
}

std::string PlanText(const RestorePlan& plan, const ParameterSet& controller,
                     const ParameterSet& file)
{
    std::string text;
    for (const PlannedWrite& write : plan.writes)
        text += "would write " + write.what + ": eeprom " + std::to_string(write.cell) + " " +
                std::to_string(write.value) + "\n";
    // The noun follows the count: 1 gives "1 flash word (", 40 gives "40 flash words (".
    if (plan.writeTable)
        text += std::string("would write ") + kThrottleTableLabel + ": " +
                std::to_string(plan.tableEntries) +
                (plan.tableEntries == 1 ? " flash word (" : " flash words (") +
                controller.curveName + " -> " + file.curveName + ")\n";
    if (plan.Empty())
        text += "nothing to write\n";
    text += SkippedText(plan);
    if (plan.tableNotCompared)
        text += kTableNotCompared;
    return text;
}

std::string ReportText(const RestoreReport& report, const RestorePlan& plan)
{
    std::string text;
    for (const std::string& what : report.written)
        text += "written " + what + "\n";
    for (const std::string& what : report.notWritten)
        text += "not written " + what + "\n";
    // An item left out is worth reporting too, so this line needs both lists empty.
    if (report.written.empty() && report.notWritten.empty())
        text += "nothing written\n";
    text += SkippedText(plan);
    // What remains is told for a restore that ended as Done; with another outcome the report lists
    // what was and was not written and makes no claim about what still differs.
    if (report.outcome == RestoreOutcome::Done)
        text += report.remaining.empty() ? std::string("no differences remain\n")
                                         : RemainingText(report.remaining);
    if (plan.tableNotCompared)
        text += kTableNotCompared;
    return text;
}
