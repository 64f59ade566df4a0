// kilovue-probe: runs the assessment on JSON Lines from standard input,
// one {"base": "...", "measured": "..."} per line, and prints one
// {"steps": [...], "error": ...} line per case. The separator is "." and
// the stored values carry over from one line to the next.
#include <iostream>
#include <string>

#include "assessment/core/decimal_separator.h"
#include "assessment_probe.h"

int main() {
    kilovue::SetProcessDecimalSeparator('.');
    std::string line;
    int status = 0;
    while (std::getline(std::cin, line)) {
        if (line.empty()) continue;
        try {
            const auto result = kilovue::RunProbeCase(kilovue::json::Parse(line));
            std::cout << "{\"steps\": " << kilovue::json::Write(result.at("steps"))
                      << ", \"error\": " << kilovue::json::Write(result.at("error")) << "}\n";
        } catch (const std::exception& e) {
            std::cerr << "kilovue-probe: " << e.what() << '\n';
            std::cout << "{\"steps\": [], \"error\": \"probe: bad input line\"}\n";
            status = 1;
        }
        std::cout.flush();
    }
    return status;
}
