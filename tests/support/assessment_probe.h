#pragma once
// One case of the assessment probe: {"base": "...", "measured": "..."} in,
// {"steps": [...], "error": ...} out, with the results in the order they
// are handed over and the error's message as raised (the error report adds
// the final period). Stored values carry over between calls, as in one run.

#include <string>

#include "json_lite.h"

namespace kilovue {

json::Value RunProbeCase(const json::Value& input);

}  // namespace kilovue
