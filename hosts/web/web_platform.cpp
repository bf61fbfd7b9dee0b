#include "hosts/web/web_platform.h"

#include <emscripten.h>

#include <cstdlib>

#include "hosts/common/device_info.h"
#include "runtime/stage.h"

// The page's half of the platform. Everything lives on Module.mgWeb, made by mgWebInit; the
// input, lifecycle and key listeners that feed the game are installed by main.cpp.

// clang-format off
EM_JS(void, mgWebInit, (), {
    var canvas = document.getElementById("canvas");
    var w = {
        canvas: canvas,
        ctx: canvas.getContext("2d", {alpha: false}),
        stageW: 960, stageH: 540,
        mode: 0, dpr: 1, cssW: 0, cssH: 0, sx: 1, sy: 1, ox: 0, oy: 0, autoOrients: false, turned: false,
        colors: new Map(), wraps: new Map(), textLang: "",
        audio: null, master: null, volume: 1, channels: new Map(), noise: null,
        wakeWanted: false, wakeLock: null
    };
    Module.mgWeb = w;

    // The stage's place on the page, in CSS pixels, by the stage's scale mode: exact fit fills
    // the page in both directions; show all keeps the aspect inside it; no scale keeps the size.
    w.layout = function() {
        var r = canvas.getBoundingClientRect();
        var dpr = Math.min(window.devicePixelRatio || 1, 3);
        var bw = Math.max(1, Math.round(r.width * dpr)), bh = Math.max(1, Math.round(r.height * dpr));
        if (canvas.width !== bw) canvas.width = bw;
        if (canvas.height !== bh) canvas.height = bh;
        w.dpr = dpr; w.cssW = r.width; w.cssH = r.height; w.left = r.left; w.top = r.top;
        // Automatic orientation: a landscape stage on a portrait screen turns a quarter clockwise,
        // so it runs along the screen's long side and the player turns the phone to play.
        w.turned = w.autoOrients && r.height > r.width && w.stageW > w.stageH;
        var pw = w.turned ? r.height : r.width, ph = w.turned ? r.width : r.height;
        if (w.mode === 0) {
            w.sx = pw / w.stageW; w.sy = ph / w.stageH;
        } else {
            var s = w.mode === 1 ? Math.min(pw / w.stageW, ph / w.stageH) : 1;
            w.sx = s; w.sy = s;
        }
        w.ox = (pw - w.stageW * w.sx) / 2;
        w.oy = (ph - w.stageH * w.sy) / 2;
    };
    // The canvas transform from stage to device pixels.
    w.stageTransform = function(ctx) {
        var d = w.dpr;
        if (w.turned)  // stage x runs down the screen, stage y from right to left
            ctx.setTransform(0, d * w.sx, -d * w.sy, 0, d * (w.cssW - w.oy), d * w.ox);
        else
            ctx.setTransform(d * w.sx, 0, 0, d * w.sy, d * w.ox, d * w.oy);
    };
    // A point of the page (client coordinates) on the stage.
    w.toStage = function(clientX, clientY) {
        var r = canvas.getBoundingClientRect();
        var px = clientX - r.left, py = clientY - r.top;
        if (w.turned) return [(py - w.ox) / w.sx, (r.width - w.oy - px) / w.sy];
        return [(px - w.ox) / w.sx, (py - w.oy) / w.sy];
    };

    w.color = function(rgba) {
        var c = w.colors.get(rgba);
        if (c === undefined) {
            c = "rgba(" + (rgba >>> 24) + "," + ((rgba >>> 16) & 255) + "," + ((rgba >>> 8) & 255) + "," +
                ((rgba & 255) / 255) + ")";
            w.colors.set(rgba, c);
        }
        return c;
    };

    // Lines of a text in a box of width `width`: its own line breaks first, then breaks where the
    // language allows them (between words; inside Thai, Chinese and Japanese, which have no
    // spaces, by the browser's word segmenter), then between characters for a word wider than
    // the box.
    w.segments = function(text, granularity) {
        if (window.Intl && Intl.Segmenter) {
            var seg = new Intl.Segmenter(w.textLang || undefined, {granularity: granularity});
            return Array.from(seg.segment(text), function(s) { return s.segment; });
        }
        return granularity === "word" ? text.split(/( +)/).filter(function(p) { return p !== ""; }) : Array.from(text);
    };
    w.wrap = function(ctx, text, width, font) {
        var key = font + "|" + width + "|" + text;
        var lines = w.wraps.get(key);
        if (lines !== undefined) return lines;
        lines = [];
        var fits = function(t) { return ctx.measureText(t.trim()).width <= width; };
        var paragraphs = text.split("\n");
        for (var p = 0; p < paragraphs.length; ++p) {
            var par = paragraphs[p];
            if (width <= 0 || fits(par)) { lines.push(par); continue; }
            var line = "", pieces = w.segments(par, "word");
            for (var i = 0; i < pieces.length; ++i) {
                if (line === "" || fits(line + pieces[i])) {
                    line += pieces[i];
                } else {
                    lines.push(line.trim());
                    line = pieces[i].trim() === "" ? "" : pieces[i];
                }
                while (!fits(line)) {
                    var chars = w.segments(line, "grapheme"), cut = chars.length - 1;
                    if (cut < 1) break;
                    while (cut > 1 && !fits(chars.slice(0, cut).join(""))) --cut;
                    lines.push(chars.slice(0, cut).join(""));
                    line = chars.slice(cut).join("");
                }
            }
            if (line.trim() !== "") lines.push(line.trim());
        }
        if (w.wraps.size > 4000) w.wraps.clear();
        w.wraps.set(key, lines);
        return lines;
    };
    // A line whose first strong letter is Hebrew or Arabic reads right to left.
    w.rtl = new RegExp("^[^A-Za-z\\u00C0-\\u024F\\u0370-\\u052F\\u0E00-\\u0E7F\\u3040-\\u30FF\\u3400-\\u9FFF\\uAC00-\\uD7AF]*" +
                       "[\\u0590-\\u08FF\\uFB1D-\\uFDFF\\uFE70-\\uFEFF]");

    w.audioContext = function() {
        if (w.audio) return w.audio;
        var AC = window.AudioContext || window.webkitAudioContext;
        if (!AC) return null;
        try {
            w.audio = new AC();
        } catch (e) {
            return null;
        }
        w.master = w.audio.createGain();
        w.master.gain.value = w.volume;
        w.master.connect(w.audio.destination);
        return w.audio;
    };
    // Browsers start sound only from a gesture: the first touch or click makes the context.
    w.unlockAudio = function() {
        var ac = w.audioContext();
        if (ac && ac.state === "suspended") ac.resume();
    };
    w.applyWakeLock = function() {
        if (!navigator.wakeLock) return;
        if (w.wakeWanted && !w.wakeLock && document.visibilityState === "visible") {
            navigator.wakeLock.request("screen").then(function(lock) {
                w.wakeLock = lock;
                lock.addEventListener("release", function() { w.wakeLock = null; });
            }, function() {});
        } else if (!w.wakeWanted && w.wakeLock) {
            w.wakeLock.release();
            w.wakeLock = null;
        }
    };
    w.layout();
});

EM_JS(void, mgWebSetStage, (float width, float height), {
    Module.mgWeb.stageW = width;
    Module.mgWeb.stageH = height;
    Module.mgWeb.layout();
});

EM_JS(void, mgWebSetScaleMode, (int mode, int autoOrients), {
    Module.mgWeb.mode = mode;
    Module.mgWeb.autoOrients = autoOrients !== 0;
    Module.mgWeb.layout();
});

EM_JS(void, mgWebSetTextLanguage, (const char* code), {
    var w = Module.mgWeb;
    w.textLang = UTF8ToString(code);
    // Han characters take the face of this language (Japanese, Korean, simplified or
    // traditional Chinese); the canvas follows its element's language where it has no own.
    w.canvas.lang = w.textLang;
    if ("lang" in w.ctx) w.ctx.lang = w.textLang;
    w.wraps.clear();
});

// Draws the packed draw list: per item sixteen 32-bit words
//   0 op, 1-4 x y w h, 5 fill, 6 stroke (0xRRGGBBAA), 7 stroke width, 8 text pointer,
//   9 text length, 10 font size, 11 align (0 left, 1 centre, 2 right), 12 bold,
//   13 point offset, 14 point count, 15 unused.
EM_JS(void, mgWebPresent, (const void* items, int count, const float* points), {
    var w = Module.mgWeb, ctx = w.ctx, u = HEAPU32, f = HEAPF32;
    var canvas = w.canvas;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    w.stageTransform(ctx);
    ctx.fillStyle = "#fff";
    ctx.fillRect(0, 0, w.stageW, w.stageH);
    ctx.save();
    ctx.beginPath();
    ctx.rect(0, 0, w.stageW, w.stageH);
    ctx.clip();
    ctx.lineCap = "round";
    ctx.lineJoin = "round";
    var pts = points >> 2;
    for (var i = 0, b = items >> 2; i < count; ++i, b += 16) {
        var op = u[b], x = f[b + 1], y = f[b + 2], iw = f[b + 3], ih = f[b + 4];
        var fill = u[b + 5], stroke = u[b + 6], sw = f[b + 7];
        var hasFill = (fill & 255) !== 0, hasStroke = (stroke & 255) !== 0 && sw > 0;
        if (op === 4) {
            var len = u[b + 9];
            if (len === 0 || !hasFill) continue;
            var text = UTF8ToString(u[b + 8], len), size = f[b + 10], align = u[b + 11];
            var font = (u[b + 12] ? "bold " : "") + size + "px sans-serif";
            ctx.font = font;
            ctx.fillStyle = w.color(fill);
            ctx.textBaseline = "middle";
            ctx.textAlign = align === 0 ? "left" : (align === 2 ? "right" : "center");
            ctx.direction = w.rtl.test(text) ? "rtl" : "ltr";
            var lines = w.wrap(ctx, text, iw, font), lh = size * 1.2;
            var tx = align === 0 ? x : (align === 2 ? x + iw : x + iw / 2);
            var ty = y + (ih - lh * lines.length) / 2 + lh / 2;
            for (var l = 0; l < lines.length; ++l) ctx.fillText(lines[l], tx, ty + l * lh);
            continue;
        }
        ctx.beginPath();
        if (op === 0) {
            ctx.rect(x, y, iw, ih);
        } else if (op === 1) {
            ctx.ellipse(x + iw / 2, y + ih / 2, Math.abs(iw / 2), Math.abs(ih / 2), 0, 0, 2 * Math.PI);
        } else if (op === 2) {
            ctx.moveTo(x, y);
            ctx.lineTo(x + iw, y + ih);
            hasFill = false;
            if (sw <= 0 && (stroke & 255) !== 0) { sw = 1; hasStroke = true; }
        } else if (op === 3) {
            var off = pts + u[b + 13], n = u[b + 14];
            if (n < 2) continue;
            ctx.moveTo(f[off], f[off + 1]);
            for (var k = 1; k < n; ++k) ctx.lineTo(f[off + 2 * k], f[off + 2 * k + 1]);
            ctx.closePath();
        }
        if (hasFill) { ctx.fillStyle = w.color(fill); ctx.fill(); }
        if (hasStroke) { ctx.strokeStyle = w.color(stroke); ctx.lineWidth = sw; ctx.stroke(); }
    }
    ctx.restore();
});

EM_JS(void, mgWebAudioPlay, (int channel, float freq, float freq2, int wave, float ms, float gain), {
    var w = Module.mgWeb, ac = w.audio;
    // Before the first gesture there is no running context, and a sound then is not heard.
    if (!ac || ac.state !== "running") return;
    var t = ac.currentTime, d = Math.max(ms, 10) / 1000;
    var g = ac.createGain();
    g.gain.setValueAtTime(gain, t);
    g.gain.setValueAtTime(gain, t + Math.max(d - 0.012, 0));
    g.gain.linearRampToValueAtTime(0, t + d);
    g.connect(w.master);
    var src;
    if (wave === 2) {
        if (!w.noise) {
            w.noise = ac.createBuffer(1, ac.sampleRate, ac.sampleRate);
            var data = w.noise.getChannelData(0);
            for (var i = 0; i < data.length; ++i) data[i] = Math.random() * 2 - 1;
        }
        src = ac.createBufferSource();
        src.buffer = w.noise;
        src.loop = true;
    } else {
        src = ac.createOscillator();
        src.type = wave === 1 ? "square" : "sine";
        src.frequency.setValueAtTime(freq, t);
        if (freq2 > 0) src.frequency.linearRampToValueAtTime(freq2, t + d);
    }
    src.connect(g);
    src.start(t);
    src.stop(t + d);
    w.channels.set(channel, src);
    src.onended = function() {
        g.disconnect();
        if (w.channels.get(channel) === src) w.channels.delete(channel);
    };
});

EM_JS(void, mgWebAudioStop, (int channel), {
    var w = Module.mgWeb, src = w.channels.get(channel);
    if (!src) return;
    w.channels.delete(channel);
    try { src.stop(); } catch (e) {}
});

EM_JS(void, mgWebAudioVolume, (double volume), {
    var w = Module.mgWeb;
    w.volume = volume;
    if (w.master) w.master.gain.setValueAtTime(volume, w.audio.currentTime);
});

// A string for C++, allocated with malloc (the caller frees it), or 0.
EM_JS(char*, mgWebStorageRead, (const char* name), {
    var v = null;
    try { v = window.localStorage.getItem(UTF8ToString(name)); } catch (e) {}
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1, p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

// localStorage.setItem replaces a key's value whole or throws (storage full or refused), so a
// record is never left half written.
EM_JS(int, mgWebStorageWrite, (const char* name, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

// Moves a damaged record to <name>.damaged-<time>[-n]; returns the new key, or 0.
EM_JS(char*, mgWebStorageKeepAside, (const char* name), {
    try {
        var s = window.localStorage, key = UTF8ToString(name), v = s.getItem(key);
        if (v === null) return 0;
        var d = new Date(), two = function(n) { return (n < 10 ? "0" : "") + n; };
        var stamp = d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + "-" + two(d.getHours()) +
                    two(d.getMinutes()) + two(d.getSeconds());
        var to = key + ".damaged-" + stamp;
        for (var i = 2; s.getItem(to) !== null; ++i) to = key + ".damaged-" + stamp + "-" + i;
        s.setItem(to, v);
        s.removeItem(key);
        var n = lengthBytesUTF8(to) + 1, p = _malloc(n);
        stringToUTF8(to, p, n);
        return p;
    } catch (e) {
        return 0;
    }
});

EM_JS(char*, mgWebNavigatorText, (int which), {
    var v = which === 0 ? (navigator.language || "") : (navigator.userAgent || "");
    var n = lengthBytesUTF8(v) + 1, p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

EM_JS(void, mgWebOpenUrl, (const char* url), {
    var u = UTF8ToString(url);
    if (u.indexOf("https://") !== 0) return;
    window.open(u, "_blank", "noopener");
});

EM_JS(void, mgWebKeepAwake, (int on), {
    Module.mgWeb.wakeWanted = !!on;
    Module.mgWeb.applyWakeLock();
});

EM_JS(void, mgWebDebug, (const char* line), {
    console.log(UTF8ToString(line));
});
// clang-format on

namespace mg::web {

namespace {

uint32_t pack(Color c) {
    return (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | uint32_t(c.a);
}

std::string takeString(char* p) {
    if (!p) return {};
    std::string s(p);
    std::free(p);
    return s;
}

} // namespace

WebPlatform::WebPlatform() {
    mgWebInit();
    m_language = device::languageFromTag(takeString(mgWebNavigatorText(0)));
    m_os = device::osFromUserAgent(takeString(mgWebNavigatorText(1)));
}

void WebPlatform::present(const DrawList& list) {
    applyScaleMode();
    m_packed.resize(list.items.size());
    for (size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& d = list.items[i];
        Packed& p = m_packed[i];
        p.op = static_cast<uint32_t>(d.op);
        p.x = d.x;
        p.y = d.y;
        p.w = d.w;
        p.h = d.h;
        p.fill = pack(d.fill);
        p.stroke = pack(d.stroke);
        p.strokeWidth = d.strokeWidth;
        p.text = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(d.text.data()));
        p.textLength = static_cast<uint32_t>(d.text.size());
        p.size = d.style.size;
        p.align = static_cast<uint32_t>(d.style.align);
        p.bold = d.style.bold ? 1 : 0;
        p.pointOffset = static_cast<uint32_t>(d.pointOffset);
        p.pointCount = static_cast<uint32_t>(d.pointCount);
        p.reserved = 0;
    }
    mgWebPresent(m_packed.data(), static_cast<int>(m_packed.size()), list.points.data());
    ++m_presents;
}

void WebPlatform::audioPlay(int channel, const SoundDef& s) {
    int wave = s.wave == "square" ? 1 : (s.wave == "noise" ? 2 : 0);
    mgWebAudioPlay(channel, s.freq, s.freq2, wave, static_cast<float>(s.durationMs), s.gain);
}

void WebPlatform::audioStop(int channel) { mgWebAudioStop(channel); }
void WebPlatform::audioSetVolume(double volume) { mgWebAudioVolume(volume); }

std::optional<std::string> WebPlatform::storageRead(const std::string& name) {
    char* p = mgWebStorageRead(name.c_str());
    if (!p) return std::nullopt;
    return takeString(p);
}

bool WebPlatform::storageWrite(const std::string& name, const std::string& text) {
    return mgWebStorageWrite(name.c_str(), text.c_str()) != 0;
}

std::string WebPlatform::storageKeepAside(const std::string& name) {
    return takeString(mgWebStorageKeepAside(name.c_str()));
}

std::string WebPlatform::deviceLanguage() { return m_language; }
std::string WebPlatform::osDescription() { return m_os; }

void WebPlatform::openUrl(const std::string& url) {
    // Only web pages: nothing else (javascript:, file:, intent:) is handed to the browser.
    if (url.rfind("https://", 0) != 0) {
        debugOutput("Not opened (only https:// links open): " + url);
        return;
    }
    mgWebOpenUrl(url.c_str());
}

void WebPlatform::setKeepAwake(bool keepAwake) { mgWebKeepAwake(keepAwake ? 1 : 0); }
void WebPlatform::debugOutput(const std::string& line) { mgWebDebug(line.c_str()); }

void WebPlatform::attach(const Stage* stage) {
    m_stage = stage;
    if (stage) mgWebSetStage(stage->width(), stage->height());
    applyScaleMode();
}

void WebPlatform::applyScaleMode() {
    if (!m_stage) return;
    const std::string& mode = m_stage->scaleMode();
    int m = mode == ScaleMode::ShowAll ? 1 : (mode == ScaleMode::NoScale ? 2 : 0);
    bool orients = m_stage->autoOrients();
    if (m == m_scaleMode && orients == m_autoOrients) return;
    m_scaleMode = m;
    m_autoOrients = orients;
    mgWebSetScaleMode(m, orients ? 1 : 0);
}

void WebPlatform::setTextLanguage(const std::string& code) {
    if (code == m_textLanguage) return;
    m_textLanguage = code;
    mgWebSetTextLanguage(code.c_str());
}

} // namespace mg::web
