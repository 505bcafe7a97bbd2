#include "support/DriverFixture.h"

std::vector<std::string> DriverFixture::Run(const std::string& script) {
    std::istringstream in(script);
    out.str("");
    driver.Run(in);
    std::vector<std::string> lines;
    std::istringstream printed(out.str());
    for (std::string line; std::getline(printed, line);)
        lines.push_back(line);
    return lines;
}
