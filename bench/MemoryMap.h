#pragma once
// Where this process's resident memory is, from /proc/self/smaps: anonymous against file-backed, and each
// mapping's resident pages (Rss) beside its mapped size, so that "more of a library" can be told apart as
// pages touched (code run, tables read) rather than pages mapped. File-backed mappings are grouped by file
// name and segment (code, read-only, writable), anonymous ones by what the kernel names them ([heap],
// [stack], the rest "[anon]"), and the largest anonymous mappings are also listed one by one (an 8 MB thread
// stack, a 64 MB malloc arena, a picture). With BENCH_MEMORY_MAP=DIR a benchmark writes each stretch's
// accounting to DIR/NAME.tsv and prints it on standard error, beside DIR/bare.tsv (the bare window's) when
// that file is there; without it nothing is read or printed. bench/memory-map.sh runs both benchmarks so.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct MappedBytes {
    long rssKb = 0;   // resident pages
    long anonKb = 0;  // of those, anonymous (including copied-on-write pages of a file's writable segment)
    long sizeKb = 0;  // mapped
};

struct MemoryMap {
    std::map<std::string, MappedBytes> groups;
    // The largest anonymous mappings one by one: "[anon] ADDRESS" and its figures.
    std::vector<std::pair<std::string, MappedBytes>> largestAnonymous;
    MappedBytes total;
};

namespace memory_map_detail {

// "code", "ro" or "rw" for a file's segment, from the mapping's permissions ("r-xp").
inline std::string SegmentKind(const std::string& perms) {
    if (perms.size() > 2 && perms[2] == 'x')
        return "code";
    if (perms.size() > 1 && perms[1] == 'w')
        return "rw";
    return "ro";
}

inline std::string GroupName(const std::string& path, const std::string& perms) {
    if (path.empty())
        return perms.size() > 2 && perms[2] == 'x' ? "[anon code]" : "[anon]";
    if (path.front() == '[')
        return path;
    const auto slash = path.rfind('/');
    return (slash == std::string::npos ? path : path.substr(slash + 1)) + " " + SegmentKind(perms);
}

inline std::string Mb(long kb) {
    char text[32];
    std::snprintf(text, sizeof text, "%8.1f", static_cast<double>(kb) / 1024.0);
    return text;
}

}  // namespace memory_map_detail

inline MemoryMap ReadMemoryMap(std::size_t largestAnonymous = 8) {
    MemoryMap map;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    std::string group;
    std::string address;
    MappedBytes current;
    bool anonymous = false;
    auto flush = [&] {
        if (group.empty())
            return;
        MappedBytes& sum = map.groups[group];
        sum.rssKb += current.rssKb;
        sum.anonKb += current.anonKb;
        sum.sizeKb += current.sizeKb;
        map.total.rssKb += current.rssKb;
        map.total.anonKb += current.anonKb;
        map.total.sizeKb += current.sizeKb;
        if (anonymous)
            map.largestAnonymous.emplace_back(group + " " + address, current);
    };
    while (std::getline(smaps, line)) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first.empty())
            continue;
        if (first.back() == ':') {  // a "Key: N kB" line of the current mapping
            long kb = 0;
            fields >> kb;
            if (first == "Rss:")
                current.rssKb = kb;
            else if (first == "Anonymous:")
                current.anonKb = kb;
            else if (first == "Size:")
                current.sizeKb = kb;
            continue;
        }
        // A mapping's header: "start-end perms offset dev inode [path]".
        flush();
        std::string perms, offset, device, inode, path;
        fields >> perms >> offset >> device >> inode;
        std::getline(fields >> std::ws, path);
        group = memory_map_detail::GroupName(path, perms);
        address = first.substr(0, first.find('-'));
        anonymous = path.empty() || path == "[heap]";
        current = {};
    }
    flush();
    auto& anon = map.largestAnonymous;
    std::sort(anon.begin(), anon.end(),
              [](const auto& a, const auto& b) { return a.second.rssKb > b.second.rssKb; });
    if (anon.size() > largestAnonymous)
        anon.resize(largestAnonymous);
    return map;
}

// One "group<TAB>rss<TAB>anon<TAB>size" line per group (kB), then the largest anonymous mappings marked "*".
inline void WriteMemoryMap(const MemoryMap& map, const std::filesystem::path& file) {
    std::ofstream out(file);
    for (const auto& [name, bytes] : map.groups)
        out << name << '\t' << bytes.rssKb << '\t' << bytes.anonKb << '\t' << bytes.sizeKb << '\n';
    for (const auto& [name, bytes] : map.largestAnonymous)
        out << '*' << name << '\t' << bytes.rssKb << '\t' << bytes.anonKb << '\t' << bytes.sizeKb << '\n';
}

inline MemoryMap LoadMemoryMap(const std::filesystem::path& file) {
    MemoryMap map;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        MappedBytes bytes;
        if (!std::getline(fields, name, '\t') || !(fields >> bytes.rssKb >> bytes.anonKb >> bytes.sizeKb))
            continue;
        if (name.front() == '*') {
            map.largestAnonymous.emplace_back(name.substr(1), bytes);
            continue;
        }
        map.groups[name] = bytes;
        map.total.rssKb += bytes.rssKb;
        map.total.anonKb += bytes.anonKb;
        map.total.sizeKb += bytes.sizeKb;
    }
    return map;
}

// The accounting as a table: totals, then the `top` groups by resident size with the baseline's figure
// and the difference (when there is a baseline), then the largest anonymous mappings.
inline std::string MemoryMapReport(const std::string& title, const MemoryMap& map, const MemoryMap* base,
                                   std::size_t top = 25) {
    using memory_map_detail::Mb;
    std::ostringstream out;
    const auto fileKb = [](const MappedBytes& b) { return b.rssKb - b.anonKb; };
    out << "-- memory at " << title << " (MB; resident, " << (base ? "bare window, difference, " : "")
        << "anonymous of it, mapped)\n";
    auto row = [&](const std::string& name, long rss, long baseRss, long anon, long size) {
        out << "  " << Mb(rss);
        if (base)
            out << Mb(baseRss) << Mb(rss - baseRss);
        out << Mb(anon) << Mb(size) << "  " << name << '\n';
    };
    const MappedBytes none;
    const MappedBytes& baseTotal = base ? base->total : none;
    row("all", map.total.rssKb, baseTotal.rssKb, map.total.anonKb, map.total.sizeKb);
    row("anonymous", map.total.anonKb, baseTotal.anonKb, map.total.anonKb, 0);
    row("file-backed", fileKb(map.total), fileKb(baseTotal), 0, 0);

    // Ranked by this process's resident size, or by the growth over the baseline when there is one.
    std::vector<std::pair<std::string, MappedBytes>> groups(map.groups.begin(), map.groups.end());
    if (base)
        for (const auto& [name, bytes] : base->groups)
            if (!map.groups.count(name))
                groups.emplace_back(name, MappedBytes{});
    auto baseRss = [&](const std::string& name) {
        if (!base)
            return 0L;
        const auto found = base->groups.find(name);
        return found == base->groups.end() ? 0L : found->second.rssKb;
    };
    auto rank = [&](const std::pair<std::string, MappedBytes>& g) {
        const long grown = g.second.rssKb - baseRss(g.first);
        return base ? std::abs(grown) : g.second.rssKb;
    };
    std::sort(groups.begin(), groups.end(), [&](const auto& a, const auto& b) { return rank(a) > rank(b); });
    if (groups.size() > top)
        groups.resize(top);
    for (const auto& [name, bytes] : groups)
        row(name, bytes.rssKb, baseRss(name), bytes.anonKb, bytes.sizeKb);
    out << "  largest anonymous mappings:\n";
    for (const auto& [name, bytes] : map.largestAnonymous)
        out << "  " << Mb(bytes.rssKb) << Mb(bytes.sizeKb) << "  " << name << '\n';
    return out.str();
}

// For a benchmark's stretch `name`: with BENCH_MEMORY_MAP=DIR, writes DIR/NAME.tsv and prints the report on
// standard error beside DIR/bare.tsv when it is there (and the stretch is not the bare window itself).
inline void ReportMemoryMapIfAsked(const std::string& name, const std::string& title) {
    const char* dir = std::getenv("BENCH_MEMORY_MAP");
    if (!dir || !*dir)
        return;
    const std::filesystem::path folder(dir);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const MemoryMap map = ReadMemoryMap();
    WriteMemoryMap(map, folder / (name + ".tsv"));
    const auto barePath = folder / "bare.tsv";
    MemoryMap bare;
    const bool withBare = name != "bare" && std::filesystem::exists(barePath);
    if (withBare)
        bare = LoadMemoryMap(barePath);
    std::fputs(MemoryMapReport(title, map, withBare ? &bare : nullptr).c_str(), stderr);
}

}  // namespace bench
