// Clocks, memory readings and the one-line result format shared by the benchmark's processes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>
#include <string>

namespace mg::bench {

inline int64_t monotonicNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

inline int64_t cpuNs() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
inline long statusKb(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long v = -1;
    size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') v = std::strtol(line + n + 1, nullptr, 10);
    std::fclose(f);
    return v;
}

// When the parent started this process, from the environment; 0 when run by hand.
inline int64_t launchedAtNs() {
    const char* s = std::getenv("MG_BENCH_LAUNCHED_NS");
    return s ? std::strtoll(s, nullptr, 10) : 0;
}

struct Params {
    int frames = 300;  // frames drawn back to back for the cost per frame
    int idleMs = 2000; // time the program idles at the title
};

// Results go to standard output as one line of key=value pairs, read by the parent.
class Result {
  public:
    void set(const std::string& key, double v) { m_values[key] = v; }
    std::string line() const {
        std::ostringstream out;
        out << "RESULT";
        for (auto& [k, v] : m_values)
            out << ' ' << k << '=' << v;
        return out.str();
    }
    static std::map<std::string, double> parse(const std::string& line) {
        std::map<std::string, double> out;
        std::istringstream in(line);
        std::string word;
        in >> word;
        while (in >> word) {
            auto eq = word.find('=');
            if (eq != std::string::npos)
                out[word.substr(0, eq)] = std::strtod(word.c_str() + eq + 1, nullptr);
        }
        return out;
    }

  private:
    std::map<std::string, double> m_values;
};

int runBare(const std::string& titlePath, const Params& params);

} // namespace mg::bench
