#pragma once
// Resident memory of this process as the kernel counts it (/proc/self/status), and a reset of its peak, so
// that one process can give the peak of each stretch of a run: ResetPeak() at the stretch's start, PeakMb()
// at its end. The reset ("5" into /proc/self/clear_refs) sets the peak to what is resident at that moment.

#include <fstream>
#include <sstream>
#include <string>

namespace bench {

// A "Vm...:" line of /proc/self/status in kB; -1 when it is missing.
inline long StatusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) != 0)
            continue;
        std::istringstream fields(line.substr(key.size() + 1));
        long kb = -1;
        fields >> kb;
        return kb;
    }
    return -1;
}

// The peak resident size (VmHWM) and the current one (VmRSS), in MB.
inline double PeakMb() {
    return static_cast<double>(StatusKb("VmHWM")) / 1024.0;
}
inline double ResidentMb() {
    return static_cast<double>(StatusKb("VmRSS")) / 1024.0;
}

// False when the kernel refused the reset (then peaks run from the start of the process).
inline bool ResetPeak() {
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    refs.flush();
    return static_cast<bool>(refs);
}

}  // namespace bench
