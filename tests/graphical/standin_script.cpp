/*
 * Splits a script into steps in file order; a file that cannot be opened gives none.
 */
#include "standin_script.h"

#include <fstream>
#include <sstream>

namespace standin {

std::vector<Step> ReadScript(const std::filesystem::path& file) {
    std::vector<Step> steps;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream words(line);
        Step step;
        words >> step.verb >> step.argument;
        // Drops the blanks before the rest but keeps those inside it, so "edit 101 Some text"
        // leaves "Some text".
        std::getline(words >> std::ws, step.rest);
        steps.push_back(std::move(step));
    }
    return steps;
}

}  // namespace standin
