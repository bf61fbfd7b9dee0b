// The page for screen readers and keyboards: real buttons over the canvas, one for each button the
// player could tap now (their names in the words the stage shows, in the focus ring's order), and
// a live region that speaks the lines of text as they come up. The buttons take no pointer input
// of their own (touches go to the canvas as always); a screen reader's activation clicks them, and
// the game taps its own button through the focus ring. Loaded with --pre-js, after page.js.

(function(w) {
    // log: the last lines spoken, for a test or a curious developer.
    var a = w.access = {layer: null, say: null, buttons: [], focusing: false, lastSaid: "", log: []};

    a.init = function() {
        var layer = document.createElement("div");
        layer.id = "mg-access";
        layer.style.cssText = "position:fixed;left:0;top:0;width:100%;height:100%;pointer-events:none;";
        document.body.appendChild(layer);
        var say = document.createElement("div");
        say.id = "mg-say";
        say.setAttribute("role", "status");
        say.setAttribute("aria-live", "polite");
        // Read, never seen: off the page for the eye, in the tree for the ear.
        say.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;overflow:hidden;" +
                            "clip:rect(0 0 0 0);clip-path:inset(50%);white-space:nowrap;";
        document.body.appendChild(say);
        a.layer = layer;
        a.say = say;
    };

    // A stage rectangle as the page shows it, in CSS pixels (the stage may be turned on a
    // portrait screen).
    a.pageRect = function(x, y, wd, ht) {
        var pts = [[x, y], [x + wd, y], [x, y + ht], [x + wd, y + ht]].map(function(p) {
            if (w.turned) return [w.cssW - w.oy - p[1] * w.sy, w.ox + p[0] * w.sx];
            return [w.ox + p[0] * w.sx, w.oy + p[1] * w.sy];
        });
        var xs = pts.map(function(p) { return p[0]; }), ys = pts.map(function(p) { return p[1]; });
        var l = Math.min.apply(null, xs), t = Math.min.apply(null, ys);
        return [l, t, Math.max.apply(null, xs) - l, Math.max.apply(null, ys) - t];
    };

    a.place = function(el, b) {
        var r = a.pageRect(b.x, b.y, b.w, b.h);
        el.style.left = r[0] + "px";
        el.style.top = r[1] + "px";
        el.style.width = r[2] + "px";
        el.style.height = r[3] + "px";
    };

    a.make = function(i) {
        var el = document.createElement("button");
        el.type = "button";
        // Invisible: the canvas draws the button and the focus ring.
        el.style.cssText = "position:absolute;margin:0;padding:0;border:0;background:transparent;" +
                           "color:transparent;outline:none;pointer-events:none;font-size:1px;overflow:hidden;";
        el.addEventListener("focus", function() {
            if (!a.focusing) Module._mg_web_access_focus(el.mgIndex);
        });
        el.addEventListener("click", function(e) {
            e.preventDefault();
            w.unlockAudio();
            Module._mg_web_access_tap(el.mgIndex);
        });
        el.mgIndex = i;
        return el;
    };

    // The stage's buttons now, in the ring's order.
    a.setButtons = function(list) {
        if (!a.layer) return;
        while (a.buttons.length > list.length) a.layer.removeChild(a.buttons.pop());
        while (a.buttons.length < list.length) {
            var el = a.make(a.buttons.length);
            a.buttons.push(el);
            a.layer.appendChild(el);
        }
        list.forEach(function(b, i) {
            var el = a.buttons[i];
            if (el.getAttribute("aria-label") !== b.label) {
                el.setAttribute("aria-label", b.label);
                el.textContent = b.label;
            }
            el.mgRect = b;
            a.place(el, b);
        });
    };

    // The ring is on button `i` (-1: nowhere): the page's focus goes with it, so a screen reader
    // follows the keyboard.
    a.focus = function(i) {
        if (i < 0 || i >= a.buttons.length) return;
        a.focusing = true;
        try { a.buttons[i].focus({preventScroll: true}); } finally { a.focusing = false; }
    };

    a.relayout = function() {
        a.buttons.forEach(function(el) { if (el.mgRect) a.place(el, el.mgRect); });
    };

    // A line for the live region. The same words again are spoken again: the region is emptied
    // first, so the change is heard.
    a.announce = function(text) {
        if (!a.say) return;
        if (text === a.lastSaid) a.say.textContent = "";
        a.lastSaid = text;
        a.say.textContent = text;
        a.log.push(text);
        if (a.log.length > 50) a.log.shift();
    };
})(Module.mgWeb);
