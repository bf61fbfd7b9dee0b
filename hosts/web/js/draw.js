// Drawing the game's draw list on the page's Canvas 2D context, and laying out its texts.
// Loaded with --pre-js after page.js.

(function(w) {
    w.colors = new Map();
    w.wraps = new Map();
    w.textLang = ""; // the frame's language, the page's own
    w.langs = [];    // the languages texts say, by the index a text item carries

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
    w.segments = function(text, granularity, lang) {
        if (window.Intl && Intl.Segmenter) {
            var seg = new Intl.Segmenter(lang || undefined, {granularity: granularity});
            return Array.from(seg.segment(text), function(s) { return s.segment; });
        }
        return granularity === "word" ? text.split(/( +)/).filter(function(p) { return p !== ""; }) : Array.from(text);
    };
    w.wrap = function(ctx, text, width, font, lang) {
        var key = lang + "|" + font + "|" + width + "|" + text;
        var lines = w.wraps.get(key);
        if (lines !== undefined) return lines;
        lines = [];
        var fits = function(t) { return ctx.measureText(t.trim()).width <= width; };
        var paragraphs = text.split("\n");
        for (var p = 0; p < paragraphs.length; ++p) {
            var par = paragraphs[p];
            if (width <= 0 || fits(par)) { lines.push(par); continue; }
            var line = "", pieces = w.segments(par, "word", lang);
            for (var i = 0; i < pieces.length; ++i) {
                if (line === "" || fits(line + pieces[i])) {
                    line += pieces[i];
                } else {
                    lines.push(line.trim());
                    line = pieces[i].trim() === "" ? "" : pieces[i];
                }
                while (!fits(line)) {
                    var chars = w.segments(line, "grapheme", lang), cut = chars.length - 1;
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

    // The language of the frame: the page's own, and where the context cannot take a language
    // per text, the one its Han characters are drawn in.
    w.setTextLanguage = function(code) {
        w.textLang = code;
        w.canvas.lang = code;
    };

    // Draws the packed draw list: per item sixteen 32-bit words
    //   0 op, 1-4 x y w h, 5 fill, 6 stroke (0xRRGGBBAA), 7 stroke width, 8 text pointer,
    //   9 text length, 10 font size, 11 align (0 left, 1 centre, 2 right), 12 bold,
    //   13 point offset, 14 point count, 15 text language (an index into w.langs);
    //   a path has its first contour in word 8 and its number of contours in word 9, and
    //   `contours` holds each contour's number of points.
    // Han characters take the face of their text's language (Japanese, Korean, simplified or
    // traditional Chinese): the context's own language per text where it has one, else the
    // canvas element's.
    w.present = function(items, count, points, contours) {
        var ctx = w.ctx, u = HEAPU32, f = HEAPF32, perTextLang = "lang" in ctx, drawLang = null;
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
        var pts = points >> 2, cts = contours >> 2;
        for (var i = 0, b = items >> 2; i < count; ++i, b += 16) {
            var op = u[b], x = f[b + 1], y = f[b + 2], iw = f[b + 3], ih = f[b + 4];
            var fill = u[b + 5], stroke = u[b + 6], sw = f[b + 7];
            var hasFill = (fill & 255) !== 0, hasStroke = (stroke & 255) !== 0 && sw > 0;
            if (op === 4) {
                var len = u[b + 9];
                if (len === 0 || !hasFill) continue;
                var text = UTF8ToString(u[b + 8], len), size = f[b + 10], align = u[b + 11];
                var font = (u[b + 12] ? "bold " : "") + size + "px sans-serif";
                var lang = w.langs[u[b + 15]] || w.textLang;
                if (perTextLang && lang !== drawLang) { ctx.lang = lang; drawLang = lang; }
                ctx.font = font;
                ctx.fillStyle = w.color(fill);
                ctx.textBaseline = "middle";
                ctx.textAlign = align === 0 ? "left" : (align === 2 ? "right" : "center");
                ctx.direction = w.rtl.test(text) ? "rtl" : "ltr";
                var lines = w.wrap(ctx, text, iw, font, lang), lh = size * 1.2;
                var tx = align === 0 ? x : (align === 2 ? x + iw : x + iw / 2);
                var ty = y + (ih - lh * lines.length) / 2 + lh / 2;
                for (var l = 0; l < lines.length; ++l) ctx.fillText(lines[l], tx, ty + l * lh);
                continue;
            }
            ctx.beginPath();
            if (op === 5) {
                // Closed contours in stage coordinates, filled under the non-zero rule.
                var at = pts + u[b + 13], first = cts + u[b + 8], nc = u[b + 9];
                for (var c = 0; c < nc; ++c) {
                    var np = u[first + c];
                    if (np > 0) {
                        ctx.moveTo(f[at], f[at + 1]);
                        for (var q = 1; q < np; ++q) ctx.lineTo(f[at + 2 * q], f[at + 2 * q + 1]);
                        ctx.closePath();
                    }
                    at += 2 * np;
                }
                if (hasFill) { ctx.fillStyle = w.color(fill); ctx.fill("nonzero"); }
                continue;
            }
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
    };
})(Module.mgWeb);
