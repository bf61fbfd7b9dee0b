// The page's side of the phone build, shared by the functions the game calls (library.js): the
// canvas and the stage's place on it, the listeners that feed the game, the wake lock and a few
// helpers. Everything lives on Module.mgWeb; draw.js and audio.js add the drawing and the sound.
// Loaded with --pre-js, so it runs before the game's module starts.

Module.mgWeb = {
    canvas: null,
    ctx: null,
    stageW: 960,
    stageH: 540,
    mode: 0, // 0 exact fit, 1 show all, 2 no scale
    dpr: 1,
    cssW: 0,
    cssH: 0,
    sx: 1,
    sy: 1,
    ox: 0,
    oy: 0,
    autoOrients: false,
    turned: false,
    keys: new Map(), // the page's key names (KeyboardEvent.key) to the game's key codes
    navKeys: new Map(), // the names of the focus ring's keys ("Tab+Shift" for Shift+Tab) to the game's
    frameCall: null, // the call of the game asked for: {raf: id} or {timeout: id}
    wakeWanted: false,
    wakeLock: null
};

(function(w) {
    w.init = function() {
        w.canvas = document.getElementById("canvas");
        w.ctx = w.canvas.getContext("2d", {alpha: false});
        if (w.access) w.access.init();
        w.layout();
    };

    // A JavaScript string for C++: allocated with malloc (the caller frees it), or 0 for null.
    w.newString = function(v) {
        if (v === null || v === undefined) return 0;
        var n = lengthBytesUTF8(v) + 1, p = _malloc(n);
        stringToUTF8(v, p, n);
        return p;
    };

    // The stage's place on the page, in CSS pixels, by the stage's scale mode: exact fit fills
    // the page in both directions; show all keeps the aspect inside it; no scale keeps the size.
    w.layout = function() {
        var canvas = w.canvas, r = canvas.getBoundingClientRect();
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
        if (w.access) w.access.relayout();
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
        var r = w.canvas.getBoundingClientRect();
        var px = clientX - r.left, py = clientY - r.top;
        if (w.turned) return [(py - w.ox) / w.sx, (r.width - w.oy - px) / w.sy];
        return [(px - w.ox) / w.sx, (py - w.oy) / w.sy];
    };

    // The page's listeners. Pointer events cover touch and mouse alike; only the primary pointer
    // plays (one finger, the left button). A pinch or a scroll the browser takes over cancels the
    // press, and a cancelled press lifts off every button so that nothing is tapped.
    w.listen = function() {
        var c = w.canvas, down = null;
        var point = function(e) { return w.toStage(e.clientX, e.clientY); };
        c.addEventListener("pointerdown", function(e) {
            w.unlockAudio();
            if (!e.isPrimary || down !== null || (e.pointerType === "mouse" && e.button !== 0)) return;
            down = e.pointerId;
            try { c.setPointerCapture(e.pointerId); } catch (x) {}
            var p = point(e);
            Module._mg_web_pointer(0, p[0], p[1]);
        });
        c.addEventListener("pointerup", function(e) {
            w.unlockAudio();
            if (e.pointerId !== down) return;
            down = null;
            var p = point(e);
            Module._mg_web_pointer(1, p[0], p[1]);
            // A finger lifted hovers over nothing; only a mouse stays over what it points at.
            if (e.pointerType !== "mouse") Module._mg_web_pointer(4, 0, 0);
        });
        c.addEventListener("pointercancel", function(e) {
            if (e.pointerId !== down) return;
            down = null;
            Module._mg_web_pointer(2, 0, 0);
        });
        // The pointer moving: hover under a mouse, and a drag (the story map scrolls by it).
        c.addEventListener("pointermove", function(e) {
            if (!e.isPrimary || (e.pointerType !== "mouse" && e.pointerId !== down)) return;
            var p = point(e);
            Module._mg_web_pointer(3, p[0], p[1]);
        });
        c.addEventListener("pointerleave", function(e) {
            if (e.pointerType === "mouse") Module._mg_web_pointer(4, 0, 0);
        });
        c.addEventListener("wheel", function(e) {
            e.preventDefault();
            // In stage pixels: lines and pages as the browser counts them, over the stage's scale.
            var unit = e.deltaMode === 1 ? 40 : e.deltaMode === 2 ? w.cssH : 1;
            Module._mg_web_wheel(e.deltaY * unit / (w.turned ? w.sx : w.sy));
        }, {passive: false});
        w.listenComforts();
        document.addEventListener("visibilitychange", function() {
            Module._mg_web_lifecycle(document.visibilityState === "hidden" ? 0 : 1);
            w.applyWakeLock();
        });
        window.addEventListener("blur", function() { Module._mg_web_lifecycle(2); });
        window.addEventListener("focus", function() { Module._mg_web_lifecycle(3); });
        // Leaving the page ends the app cleanly. A page the browser kept in its back-forward cache
        // comes back as a fresh start rather than as an app that has already ended.
        window.addEventListener("pagehide", function() { Module._mg_web_lifecycle(4); });
        window.addEventListener("pageshow", function(e) { if (e.persisted) location.reload(); });
        var relayout = function() { w.layout(); Module._mg_web_redraw(); };
        window.addEventListener("resize", relayout);
        if (window.visualViewport) window.visualViewport.addEventListener("resize", relayout);
        window.addEventListener("keydown", function(e) {
            if (w.comfortKey(e, true)) return;
            var k = w.keys.get(e.key);
            if (k !== undefined) Module._mg_web_key(k);
        });
        window.addEventListener("keyup", function(e) { w.comfortKey(e, false); });
        Module.mgDebugState = function() { return JSON.parse(UTF8ToString(Module._mg_web_debug_state())); };
        if (document.visibilityState === "hidden") Module._mg_web_lifecycle(0);
    };

    // The focus ring's keys and the fast-forward key; true when the key was one of them. The ring
    // is the game's: Tab and the arrows move it (the page's own focus follows it onto the
    // screen-reader buttons), Enter and Space press and release the button it is on, and the
    // browser does none of its own with them.
    w.comfortKey = function(e, down) {
        if (e.ctrlKey || e.altKey || e.metaKey) return false;
        var nav = w.navKeys.get(e.key === "Tab" && e.shiftKey ? "Tab+Shift" : e.key);
        if (nav !== undefined) {
            e.preventDefault();
            if (down) Module._mg_web_navigate(nav);
            return true;
        }
        if (e.key === "Enter" || e.key === " ") {
            e.preventDefault();
            if (!e.repeat) { w.unlockAudio(); Module._mg_web_focus_key(down ? 1 : 0); }
            return true;
        }
        if (e.key === "f" || e.key === "F") {
            if (!e.repeat) Module._mg_web_fast_forward(down ? 1 : 0);
            return true;
        }
        return false;
    };

    // Game pads through the Gamepad API (the standard mapping): the d-pad and the left stick move
    // the ring, A taps, B is the Back key, the left shoulder goes back along the ring, the right
    // shoulder or trigger held fast-forwards. Pads are read on the display's refresh while one is
    // connected.
    w.pads = {polling: false, last: {}};
    w.readPads = function() {
        var pads = navigator.getGamepads ? navigator.getGamepads() : [];
        var any = false;
        for (var i = 0; i < pads.length; ++i) {
            var g = pads[i];
            if (!g || !g.connected) continue;
            any = true;
            var was = w.pads.last[g.index] || {};
            var pressed = function(n) { return !!(g.buttons[n] && g.buttons[n].pressed); };
            var now = {a: pressed(0), b: pressed(1), lb: pressed(4),
                       ff: pressed(5) || !!(g.buttons[7] && g.buttons[7].value > (was.ff ? 0.25 : 0.5)),
                       up: pressed(12), down: pressed(13), left: pressed(14), right: pressed(15)};
            var ax = g.axes[0] || 0, ay = g.axes[1] || 0;
            var stick = function(v, old) { return v > 0.5 ? 1 : v < -0.5 ? -1 : (Math.abs(v) < 0.25 ? 0 : (old || 0)); };
            now.sx = stick(ax, was.sx);
            now.sy = stick(ay, was.sy);
            if (now.a !== !!was.a) Module._mg_web_focus_key(now.a ? 1 : 0);
            if (now.b && !was.b && w.keys.has("GoBack")) Module._mg_web_key(w.keys.get("GoBack"));
            var nav = function(name) { if (w.navKeys.has(name)) Module._mg_web_navigate(w.navKeys.get(name)); };
            if (now.lb && !was.lb) nav("Tab+Shift");
            if (now.ff !== !!was.ff) Module._mg_web_fast_forward(now.ff ? 1 : 0);
            [["up", "ArrowUp"], ["down", "ArrowDown"], ["left", "ArrowLeft"], ["right", "ArrowRight"]].forEach(function(d) {
                if (now[d[0]] && !was[d[0]]) nav(d[1]);
            });
            if (now.sx !== (was.sx || 0) && now.sx !== 0) nav(now.sx > 0 ? "ArrowRight" : "ArrowLeft");
            if (now.sy !== (was.sy || 0) && now.sy !== 0) nav(now.sy > 0 ? "ArrowDown" : "ArrowUp");
            w.pads.last[g.index] = now;
        }
        if (any) requestAnimationFrame(w.readPads);
        else w.pads.polling = false;
    };
    w.listenComforts = function() {
        window.addEventListener("gamepadconnected", function() {
            if (w.pads.polling) return;
            w.pads.polling = true;
            requestAnimationFrame(w.readPads);
        });
        // The browser's reduced-motion setting turns off camera shake and flashes.
        if (window.matchMedia) {
            var q = window.matchMedia("(prefers-reduced-motion: reduce)");
            Module._mg_web_reduced_motion(q.matches ? 1 : 0);
            var changed = function() { Module._mg_web_reduced_motion(q.matches ? 1 : 0); };
            if (q.addEventListener) q.addEventListener("change", changed); else if (q.addListener) q.addListener(changed);
        }
    };

    // The game's next call: on the display's next refresh (ms 0), after a timeout (ms > 0) or
    // never (ms < 0). Only the latest request stands.
    w.callBack = function(ms) {
        var c = w.frameCall;
        if (c !== null) {
            if (c.raf !== undefined) cancelAnimationFrame(c.raf); else clearTimeout(c.timeout);
            w.frameCall = null;
        }
        if (ms < 0) return;
        var run = function() { w.frameCall = null; Module._mg_web_frame(); };
        w.frameCall = ms === 0 ? {raf: requestAnimationFrame(run)} : {timeout: setTimeout(run, Math.min(ms, 2147483647))};
    };

    // The game could not start: the reason, centred on a dark page.
    w.fatal = function(text) {
        var ctx = w.ctx;
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.fillStyle = "#222";
        ctx.fillRect(0, 0, w.canvas.width, w.canvas.height);
        ctx.fillStyle = "#fff";
        ctx.font = (16 * w.dpr) + "px sans-serif";
        ctx.textAlign = "center";
        ctx.textBaseline = "middle";
        ctx.fillText(text, w.canvas.width / 2, w.canvas.height / 2);
        Module.mgFailed = text;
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

    // Moves a damaged record to <key>.damaged-<time>[-n]; returns the new key, or null.
    w.keepAside = function(key) {
        var s = window.localStorage, v = s.getItem(key);
        if (v === null) return null;
        var d = new Date(), two = function(n) { return (n < 10 ? "0" : "") + n; };
        var stamp = d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + "-" + two(d.getHours()) +
                    two(d.getMinutes()) + two(d.getSeconds());
        var to = key + ".damaged-" + stamp;
        for (var i = 2; s.getItem(to) !== null; ++i) to = key + ".damaged-" + stamp + "-" + i;
        s.setItem(to, v);
        s.removeItem(key);
        return to;
    };
})(Module.mgWeb);
