#pragma once

#include "model/parameterset.h"
#include "model/parametersetcompare.h"
#include "model/parametersetrestore.h"

#include <string>
#include <vector>

// What backup, diff and restore print: a line an item, the key first.

// backup:
//   backup written FILE
//   model CODE NAME
//   curve NAME
// and, from the command, "warning FIELD: ...: restore will refuse this
// file" for a controller holding a value outside its own model's range.
std::string BackupText(const ParameterSet& set, const std::string& file);

// diff, and restore for what remains: one line a difference,
//   differs WHAT: controller VALUE, file VALUE
// or "no differences"; "model differs: controller ..., file ..." first when
// the models differ, and "table not compared (--no-table)" last where that
// is so.
std::string DifferencesText(const ParameterSet& controller, const ParameterSet& file,
                            const std::vector<Difference>& differences, bool tableNotCompared);
std::string DifferencesJson(const ParameterSet& controller, const ParameterSet& file,
                            const std::vector<Difference>& differences, bool tableNotCompared);

// restore --dry-run: the writes a restore would make,
//   would write WHAT: eeprom CELL VALUE
//   would write Throttle Table: COUNT flash words (CURVE -> CURVE), COUNT the
//                               entries that differ
//   skipped WHAT: this controller does not let it change
// or "nothing to write".
std::string PlanText(const RestorePlan& plan, const ParameterSet& controller,
                     const ParameterSet& file);

// restore: "written WHAT" for each item written, "not written WHAT" for
// each left out, then what remains as DifferencesText writes it.
std::string ReportText(const RestoreReport& report, const RestorePlan& plan);
