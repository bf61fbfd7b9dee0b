#include "hosts/common/session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "content/loader.h"
#include "content/validator.h"
#include "scenes/game.h"
#include "services/services.h"

namespace mg {

std::string defaultContentDir() {
    if (const char* env = std::getenv("MARROWGATE_CONTENT"); env && *env) return env;
        // Beside the program: share/marrowgate/content in the folder above its own (an installed
        // /usr/bin/marrowgate reads /usr/share/marrowgate/content) or in one of the folders the
        // program stands in (the build tree links build/share/marrowgate/content to the sources').
#ifndef __EMSCRIPTEN__
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path dir = exe.parent_path();
        for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
            std::filesystem::path candidate = dir / "share" / "marrowgate" / "content";
            if (std::filesystem::is_regular_file(candidate / "index.json", ec)) return candidate.string();
            if (dir == dir.root_path()) break;
        }
    }
#endif
    return "content/data"; // from the top of a source checkout
}

std::string hostUsage() {
    return "usage: marrowgate [--headless] [--data-dir DIR] [--device-lang CODE] [--os TEXT]\n"
           "                  [--ads unsupported|empty|ready|test] [--content DIR] [--files-dir DIR]\n"
           "                  [--size WxH] [--audio-out FILE.wav]\n";
}

HostOptions parseHostOptions(int argc, char** argv) {
    HostOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                o.error = a + " needs " + what;
                return {};
            }
            return argv[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--data-dir") {
            o.dataDir = value("a folder");
        } else if (a == "--device-lang") {
            o.deviceLang = value("a language code");
        } else if (a == "--os") {
            o.os = value("an operating system description");
        } else if (a == "--ads") {
            o.ads = value("a mode");
            if (o.error.empty() && !isValidAdMode(o.ads))
                o.error = "--ads: \"" + o.ads + "\" is not one of unsupported, empty, ready, test";
        } else if (a == "--content") {
            o.contentDir = value("a folder");
        } else if (a == "--audio-out") {
            o.audioOut = value("a WAV file to write");
        } else if (a == "--files-dir") {
            o.filesDir = value("a folder");
        } else if (a == "--size") {
            std::string s = value("WIDTHxHEIGHT");
            int w = 0, h = 0;
            if (o.error.empty() &&
                (std::sscanf(s.c_str(), "%dx%d", &w, &h) != 2 || w < 100 || h < 100 || w > 8000 || h > 8000))
                o.error = "--size: \"" + s + "\" is not WIDTHxHEIGHT";
            o.width = w;
            o.height = h;
        } else {
            o.unknown.push_back(a);
        }
        if (!o.error.empty()) break;
    }
    return o;
}

Session::Session(Platform& platform, const HostOptions& options) : m_platform(platform) {
    auto r =
        content::loadFolder(options.contentDir.empty() ? defaultContentDir() : options.contentDir, m_content);
    m_errors = r.errors;
    init(options);
}

Session::Session(Platform& platform, const HostOptions& options,
                 const std::vector<std::pair<std::string, std::string>>& contentFiles)
    : m_platform(platform) {
    auto r = content::loadTexts(contentFiles, m_content);
    m_errors = r.errors;
    init(options);
}

void Session::init(const HostOptions& options) {
    if (!m_errors.empty()) return;
    registerGameClasses(m_classes);
    // The game's expectations hold for the game's own content; other content (the runtime's test
    // fixtures) is only checked for its structure.
    content::Expectations e;
    bool isGame = m_content.rootClass == "RootTimeline";
    if (isGame) addGameExpectations(e);
    m_errors = content::validate(m_content, isGame ? &e : nullptr);
    if (!m_errors.empty()) return;
    ServicesConfig cfg;
    if (!options.ads.empty()) cfg.adMode = options.ads;
    configureServices(cfg);
    m_player = std::make_unique<Player>(m_platform, m_content, m_classes);
}

Session::~Session() { end(); }

void Session::start() {
    if (!m_player || m_started) return;
    m_started = true;
    m_player->start();
    m_comforts = std::make_unique<ComfortPacer>(*m_player);
    // The launch itself is an invoke of the app.
    m_player->postInvoke();
    m_player->dispatchPending();
}

void Session::end() {
    if (!m_player || m_ended) return;
    m_ended = true;
    // The app is going either way (a cancelled exiting event only holds back a close the player
    // asked for); what was not flushed is written now.
    if (m_started && !m_player->shutdown()) m_player->stores().flushAllChanged();
    endServices();
    m_comforts.reset();
    m_player.reset();
    StageHolder::set(nullptr);
}

} // namespace mg
