// bench_desktop: the game's title in the desktop window against a bare SDL2 program that draws
// the same shapes and texts, each in processes of its own, alternating, in one run.
//
//   bench_desktop [--rounds N] [--frames N] [--idle-ms N]
//
// For each program: startup to the first frame on screen (from the moment the parent started the
// process), for the game also to its title (frames run back to back, without waiting for the
// frame rate); cost per frame with every frame drawn in full; resident memory at the title; and
// presents and CPU while the title stands still. Both use the software renderer on the window's
// own framebuffer (SDL_RENDER_DRIVER=software, SDL_FRAMEBUFFER_ACCELERATION=0) unless the
// environment says otherwise. Needs a display (Xvfb) or SDL_VIDEODRIVER=dummy.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench_common.h"
#include "hosts/desktop/desktop_host.h"
#include "runtime/display.h"
#include "runtime/player.h"

namespace mg::bench {

namespace {

bool titleLive(Player& p) {
    bool live = false;
    p.walk([&](DisplayObject& o) {
        if (o.kind() == Kind::Button && o.name() == "playbutton" &&
            static_cast<Button&>(o).listenerCount(EventType::Click) > 0)
            live = true;
    });
    return live;
}

nlohmann::json rgba(Color c) { return {c.r, c.g, c.b, c.a}; }

void dumpTitle(const DrawList& list, const std::string& path) {
    nlohmann::json items = nlohmann::json::array();
    for (const DrawItem& d : list.items) {
        nlohmann::json e = {{"op", static_cast<int>(d.op)},
                            {"x", d.x},
                            {"y", d.y},
                            {"w", d.w},
                            {"h", d.h},
                            {"fill", rgba(d.op == DrawOp::Text ? d.style.color : d.fill)},
                            {"stroke", rgba(d.stroke)},
                            {"sw", d.strokeWidth},
                            {"pts", nlohmann::json::array()}};
        if (d.op == DrawOp::Polygon)
            for (int i = 0; i < 2 * d.pointCount; ++i)
                e["pts"].push_back(list.points[d.pointOffset + i]);
        if (d.op == DrawOp::Text) {
            e["text"] = std::string(d.text);
            e["size"] = d.style.size;
            e["align"] = static_cast<int>(d.style.align);
        }
        items.push_back(e);
    }
    std::ofstream(path) << nlohmann::json{{"items", items}}.dump();
}

int runGame(const std::string& dumpPath, const Params& params) {
    std::string dir =
        std::filesystem::temp_directory_path() / ("mg-bench-desktop-" + std::to_string(getpid()));
    HostOptions o;
    o.dataDir = dir;
    desktop::DesktopHost host(o);
    if (!host.open()) {
        std::fprintf(stderr, "bench: %s\n", host.error().c_str());
        return 1;
    }
    host.platform().setEcho(false);
    Result res;
    int64_t t0 = launchedAtNs();
    if (t0) res.set("first_frame_ms", (monotonicNs() - t0) / 1e6);
    Player& p = *host.player();
    int ticks = 0;
    while (!titleLive(p) && ticks < 1000) {
        p.advanceClock(p.stage().framePeriodMs());
        p.tick();
        ++ticks;
    }
    if (t0) res.set("title_frame_ms", (monotonicNs() - t0) / 1e6);
    res.set("ticks_to_title", ticks);
    res.set("presents_to_title", static_cast<double>(host.presents()));
    res.set("rss_title_kb", statusKb("VmRSS"));
    if (!dumpPath.empty()) dumpTitle(p.drawList(), dumpPath);

    // Every frame drawn in full: the tick, the draw list, the renderer and the present.
    auto frame = [&] {
        p.markDirty();
        host.forgetShownFrame();
        p.advanceClock(p.stage().framePeriodMs());
        p.tick();
    };
    for (int i = 0; i < 20; ++i)
        frame();
    uint64_t presents = host.presents();
    int64_t w0 = monotonicNs(), c0 = cpuNs();
    for (int i = 0; i < params.frames; ++i)
        frame();
    res.set("frame_us", (monotonicNs() - w0) / 1e3 / params.frames);
    res.set("frame_cpu_us", (cpuNs() - c0) / 1e3 / params.frames);
    res.set("frames_presented", static_cast<double>(host.presents() - presents));

    // The real loop at the title, where nothing changes.
    uint64_t idleTicks = p.ticks();
    presents = host.presents();
    int64_t idleEnd = monotonicNs() + int64_t(params.idleMs) * 1000000;
    int64_t ic0 = cpuNs();
    while (monotonicNs() < idleEnd)
        host.step(20);
    res.set("idle_presents", static_cast<double>(host.presents() - presents));
    res.set("idle_ticks", static_cast<double>(p.ticks() - idleTicks));
    res.set("idle_cpu_ms", (cpuNs() - ic0) / 1e6);
    res.set("rss_end_kb", statusKb("VmRSS"));
    res.set("hwm_kb", statusKb("VmHWM"));
    std::printf("%s\n", res.line().c_str());
    std::fflush(stdout);
    host.close();
    std::filesystem::remove_all(dir);
    return 0;
}

// Starts this program again with `args`, waits for it, and returns its result line's values.
std::map<std::string, double> runChild(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    int64_t started = monotonicNs();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        setenv("MG_BENCH_LAUNCHED_NS", std::to_string(started).c_str(), 1);
        std::vector<char*> argv;
        std::string self = "/proc/self/exe";
        argv.push_back(self.data());
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    size_t at = out.rfind("RESULT");
    if (at == std::string::npos) {
        std::fprintf(stderr, "bench: a child gave no result (status %d)\n", status);
        return {};
    }
    return Result::parse(out.substr(at, out.find('\n', at) - at));
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

} // namespace mg::bench

int main(int argc, char** argv) {
    using namespace mg::bench;
    Params params;
    std::string mode, file;
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--bare" || a == "--game") {
            mode = a;
            if (i + 1 < argc && argv[i + 1][0] != '-') file = next();
        } else if (a == "--rounds") {
            rounds = std::max(1, std::atoi(next().c_str()));
        } else if (a == "--frames") {
            params.frames = std::max(1, std::atoi(next().c_str()));
        } else if (a == "--idle-ms") {
            params.idleMs = std::max(0, std::atoi(next().c_str()));
        } else {
            std::fprintf(stderr, "usage: bench_desktop [--rounds N] [--frames N] [--idle-ms N]\n");
            return 2;
        }
    }
    if (mode == "--bare") return runBare(file, params);
    if (mode == "--game") return runGame(file, params);

    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    std::string title =
        std::filesystem::temp_directory_path() / ("mg-bench-title-" + std::to_string(getpid()) + ".json");
    std::vector<std::string> common = {"--frames", std::to_string(params.frames), "--idle-ms",
                                       std::to_string(params.idleMs)};
    auto with = [&](std::vector<std::string> a) {
        a.insert(a.end(), common.begin(), common.end());
        return a;
    };
    // A first game run writes the title's draw list for the bare program (and warms the caches).
    if (runChild(with({"--game", title})).empty()) return 1;
    std::map<std::string, std::vector<double>> bare, game;
    for (int r = 0; r < rounds; ++r) {
        for (auto& [k, v] : runChild(with({"--bare", title})))
            bare[k].push_back(v);
        for (auto& [k, v] : runChild(with({"--game"})))
            game[k].push_back(v);
    }
    std::filesystem::remove(title);

    std::printf("desktop title vs bare SDL2 program, median of %d rounds (renderer: %s)\n", rounds,
                std::getenv("SDL_RENDER_DRIVER"));
    std::printf("%-28s %12s %12s %8s\n", "", "bare", "game", "ratio");
    auto row = [&](const char* name, const char* bareKey, const char* gameKey, double scale = 1) {
        double b = median(bare[bareKey]) * scale, g = median(game[gameKey]) * scale;
        std::printf("%-28s %12.2f %12.2f %8.2f\n", name, b, g, b > 0 ? g / b : 0.0);
    };
    row("first frame (ms)", "first_frame_ms", "first_frame_ms");
    row("title on screen (ms)", "first_frame_ms", "title_frame_ms");
    row("frame, full redraw (us)", "frame_us", "frame_us");
    row("frame CPU (us)", "frame_cpu_us", "frame_cpu_us");
    row("resident at title (MB)", "rss_title_kb", "rss_title_kb", 1.0 / 1024);
    row("resident at end (MB)", "rss_end_kb", "rss_end_kb", 1.0 / 1024);
    row("peak resident (MB)", "hwm_kb", "hwm_kb", 1.0 / 1024);
    row("presents while idle", "idle_presents", "idle_presents");
    row("CPU while idle (ms)", "idle_cpu_ms", "idle_cpu_ms");
    std::printf(
        "game: %.0f ticks and %.0f frames drawn to the title; %.0f ticks and %.0f presents in %d ms idle\n",
        median(game["ticks_to_title"]), median(game["presents_to_title"]), median(game["idle_ticks"]),
        median(game["idle_presents"]), params.idleMs);
    return 0;
}
