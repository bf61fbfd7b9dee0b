/*
 * Turns SDL events into the inputs the host loop takes, and reads the desktop's reduced-motion
 * setting. Each event passes through translate(), which appends what it stands for and tells the
 * caller whether it was handled. The stick directions and the trigger state are remembered between
 * events, so a stream of analog values becomes single steps, presses and releases. Opened
 * controllers are kept by instance id until they are unplugged or the object is destroyed. The
 * motion setting is separate and uses none of this state.
 */
#include "hosts/desktop/comfort_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "runtime/events.h"

namespace mg::desktop {

namespace {

// The gap between the two limits keeps a stick that trembles around one of them from switching on
// and off repeatedly.
constexpr int kStickOn = 16000, kStickOff = 8000; // a stick pushed past half its travel is a key
constexpr float kWheelStep = 60;                  // stage pixels per notch of the wheel

// The last field carries the key as an integer; the two position fields stay zero.
HostInput nav(NavKey k) { return {HostInput::Kind::Navigate, 0, 0, static_cast<int>(k)}; }
HostInput kind(HostInput::Kind k) { return {k, 0, 0, 0}; }

bool isActivateKey(SDL_Keycode k) { return k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE; }

} // namespace

ComfortInput::~ComfortInput() {
    // Controllers still connected at the end are owned by this map and must be closed here.
    for (auto& [id, pad] : m_pads)
        SDL_GameControllerClose(pad);
}

bool ComfortInput::translate(const SDL_Event& e, const ToStage& toStage, std::vector<HostInput>& out) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        SDL_Keycode k = e.key.keysym.sym;
        // Only presses move the ring; the release of one of these keys falls through and is
        // reported as not handled.
        if (down) {
            // Held keys repeat: the ring keeps moving, as a list does.
            switch (k) {
            case SDLK_TAB:
                out.push_back(nav((e.key.keysym.mod & KMOD_SHIFT) ? NavKey::Previous : NavKey::Next));
                return true;
            case SDLK_UP:
                out.push_back(nav(NavKey::Up));
                return true;
            case SDLK_DOWN:
                out.push_back(nav(NavKey::Down));
                return true;
            case SDLK_LEFT:
                out.push_back(nav(NavKey::Left));
                return true;
            case SDLK_RIGHT:
                out.push_back(nav(NavKey::Right));
                return true;
            default:
                break;
            }
        }
        if (isActivateKey(k)) {
            // A held key sends repeated presses, which would press the button again; they make no
            // input but still count as handled.
            if (!e.key.repeat)
                out.push_back(kind(down ? HostInput::Kind::FocusPress : HostInput::Kind::FocusRelease));
            return true;
        }
        if (k == SDLK_f) {
            if (!e.key.repeat)
                out.push_back(kind(down ? HostInput::Kind::FastForwardDown : HostInput::Kind::FastForwardUp));
            return true;
        }
        return false;
    }
    case SDL_MOUSEMOTION: {
        // SDL also makes mouse events out of touches; using both would report the same movement
        // twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true; // fingers move below
        HostInput in = kind(HostInput::Kind::PointerMove);
        toStage(e.motion.x, e.motion.y, in.x, in.y);
        out.push_back(in);
        return true;
    }
    case SDL_FINGERMOTION: {
        // Fingers come as fractions of the window, which the stage fills.
        HostInput in = kind(HostInput::Kind::PointerMove);
        // On a stage 960 wide, a finger at 0.5 lands at 480.
        in.x = e.tfinger.x * m_stageW;
        in.y = e.tfinger.y * m_stageH;
        out.push_back(in);
        return true;
    }
    case SDL_FINGERUP:
        // A finger lifted hovers over nothing (the tap itself is the host's own pointer input).
        out.push_back(kind(HostInput::Kind::PointerLeave));
        // The event is reported as not handled although an input was appended, so the output must
        // be read whatever the result.
        return false;
    case SDL_WINDOWEVENT:
        if (e.window.event != SDL_WINDOWEVENT_LEAVE) return false;
        out.push_back(kind(HostInput::Kind::PointerLeave));
        return true;
    case SDL_MOUSEWHEEL: {
        float y = e.wheel.preciseY;
        // A flipped wheel reports the opposite sign; this brings both kinds to the same direction.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        HostInput in = kind(HostInput::Kind::Wheel);
        // One notch away from the player has y = 1 and gives -60.
        in.y = -y * kWheelStep; // the wheel turned away from the player shows what is above
        out.push_back(in);
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
        // When a controller is added, the event's number is a device index, but on removal it is
        // an instance id. The map is therefore keyed by the instance id, asked from the opened
        // controller. One that cannot be opened is left out.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
            m_pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = m_pads.find(e.cdevice.which);
        // A controller that was never opened has no entry, so there is nothing to close.
        if (it != m_pads.end()) {
            SDL_GameControllerClose(it->second);
            m_pads.erase(it);
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
            out.push_back(kind(down ? HostInput::Kind::FocusPress : HostInput::Kind::FocusRelease));
            break;
        case SDL_CONTROLLER_BUTTON_B:
            // Back, the left shoulder and the d-pad act on the press alone, so one push gives one
            // input; A and the right shoulder need their release as well.
            if (down) out.push_back({HostInput::Kind::Key, 0, 0, KeyCode::Back});
            break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out.push_back(kind(down ? HostInput::Kind::FastForwardDown : HostInput::Kind::FastForwardUp));
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            if (down) out.push_back(nav(NavKey::Previous));
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            if (down) out.push_back(nav(NavKey::Up));
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            if (down) out.push_back(nav(NavKey::Down));
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            if (down) out.push_back(nav(NavKey::Left));
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            if (down) out.push_back(nav(NavKey::Right));
            break;
        default:
            break;
        }
        return true;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
            // The limit depends on the current state: a trigger going 17000, 12000, 7000 is held
            // at the first two values and released at the third, while 12000 alone would not start
            // it.
            bool held = m_triggerHeld ? e.caxis.value > kStickOff : e.caxis.value > kStickOn;
            // An input goes out only when the state changes, since SDL sends an event for each
            // small movement of the trigger.
            if (held != m_triggerHeld)
                out.push_back(kind(held ? HostInput::Kind::FastForwardDown : HostInput::Kind::FastForwardUp));
            m_triggerHeld = held;
        } else {
            // The other axes all come here, and those not of the left stick are dropped there.
            stick(e.caxis.axis, e.caxis.value, out);
        }
        return true;
    default:
        return false;
    }
}

// The left stick moves the ring one step each time it is pushed past half way.
void ComfortInput::stick(int axis, int value, std::vector<HostInput>& out) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    // Each axis keeps its own direction, so a diagonal push can give one step on each.
    int& dir = axis == SDL_CONTROLLER_AXIS_LEFTX ? m_stickX : m_stickY;
    // Values between the two limits keep the previous direction. Moving right through 17000,
    // 12000, 7000 gives 1, 1, 0: one step at the first value, none after it, and at the last the
    // axis is ready for another push.
    int now = value > kStickOn                            ? 1
              : value < -kStickOn                         ? -1
              : (value > -kStickOff && value < kStickOff) ? 0
                                                          : dir;
    if (now == dir) return;
    dir = now;
    // Returning to the centre only makes the next push count; it is not a step itself.
    if (now == 0) return;
    // SDL's vertical axis grows downwards, so a positive value means Down.
    if (axis == SDL_CONTROLLER_AXIS_LEFTX)
        out.push_back(nav(now > 0 ? NavKey::Right : NavKey::Left));
    else
        out.push_back(nav(now > 0 ? NavKey::Down : NavKey::Up));
}

namespace {

std::string configDir() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return x;
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config";
    return {};
}

// The value of `key=` in an ini-style file, or empty.
std::string iniValue(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        // Section headings have no "=" and are skipped without being remembered, so the first line
        // with this key wins, whatever section it is in.
        if (eq == std::string::npos) continue;
        std::string k = line.substr(0, eq);
        while (!k.empty() && (k.back() == ' ' || k.back() == '\t'))
            k.pop_back();
        if (k != key) continue;
        std::string v = line.substr(eq + 1);
        // For a value of nothing but blanks the search finds no position, and erase then clears
        // the whole string.
        v.erase(0, v.find_first_not_of(" \t"));
        while (!v.empty() && (v.back() == ' ' || v.back() == '\r'))
            v.pop_back();
        return v;
    }
    return {};
}

bool isOff(const std::string& v) { return v == "false" || v == "0"; }

} // namespace

bool systemPrefersReducedMotion() {
    // A value other than "0" turns reduced motion on, and the desktop is then not asked.
    if (const char* env = std::getenv("MG_REDUCED_MOTION"); env && *env) return std::strcmp(env, "0") != 0;
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    // The variable can hold several names separated by colons, such as "ubuntu:GNOME", so the name
    // is searched for inside it.
    if (desktop && std::strstr(desktop, "GNOME")) {
        // GNOME keeps it in dconf, read through its own command; a fixed command, no shell input.
        if (FILE* p = popen("gsettings get org.gnome.desktop.interface enable-animations 2>/dev/null", "r")) {
            char buf[32] = {};
            bool got = std::fgets(buf, sizeof buf, p) != nullptr;
            pclose(p);
            // Only the first five characters are compared because the line read still has its
            // newline. If the command printed nothing, the settings files below decide.
            if (got) return std::strncmp(buf, "false", 5) == 0;
        }
    }
    std::string dir = configDir();
    if (dir.empty()) return false;
    // Only a value that switches animations off ends the search; a missing file or key gives an
    // empty string and the next place is tried.
    for (const char* gtk : {"/gtk-4.0/settings.ini", "/gtk-3.0/settings.ini"})
        if (isOff(iniValue(dir + gtk, "gtk-enable-animations"))) return true;
    std::string kde = iniValue(dir + "/kdeglobals", "AnimationDurationFactor");
    // The check for empty comes first because atof reads an empty string as 0, which would turn
    // reduced motion on wherever the key is missing.
    return !kde.empty() && std::atof(kde.c_str()) == 0;
}

} // namespace mg::desktop
