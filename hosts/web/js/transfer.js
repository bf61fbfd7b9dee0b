// Carrying progress to another phone and sharing a fail's picture, on the page: asking the
// browser to keep the game's storage, the clipboard, downloads, the file picker, pastes and files
// dropped on the page, and the Web Share API. Loaded with --pre-js after page.js and draw.js.

(function(w) {
    // The most of a pasted or picked text handed to the game: a progress code is far shorter,
    // and one character more tells the game that there was more.
    w.textLimit = 64 * 1024 + 1;
    // Outside the game's record: whether the browser was asked to keep the storage, and its answer.
    w.persistKey = "Marrowgate.persistence";

    w.giveText = function(text) {
        if (typeof text !== "string") text = "";
        if (text.length > w.textLimit) text = text.slice(0, w.textLimit);
        Module._mg_web_text(w.newString(text));
    };

    // Browsers may clear what a page stores (after days without a visit, or when space runs out)
    // unless it is marked to be kept. Asked once, when the record is first written (the first
    // fail): a record worth keeping. An installed app asks once more after a refusal, since
    // browsers grant it more readily.
    w.askPersist = function() {
        var s = window.localStorage, asked = s.getItem(w.persistKey);
        var installed = window.matchMedia && window.matchMedia("(display-mode: standalone)").matches;
        if (w.persistAsked || (asked !== null && !(asked === "refused" && installed))) return;
        w.persistAsked = true;
        var answer = function(a, line) {
            try { s.setItem(w.persistKey, a === "refused" && installed ? "refused-installed" : a); } catch (e) {}
            console.log("Persistent storage: " + line);
        };
        if (!navigator.storage || !navigator.storage.persist) {
            answer("unsupported", "this browser offers no way to keep it");
            return;
        }
        navigator.storage.persisted().then(function(kept) {
            return kept || navigator.storage.persist();
        }).then(function(kept) {
            answer(kept ? "granted" : "refused",
                   kept ? "granted: the browser keeps the record" : "refused: the browser may clear the record");
        }, function(e) {
            answer("refused", "the browser did not answer (" + e + ")");
        });
    };

    w.copyText = function(text) {
        if (navigator.clipboard && navigator.clipboard.writeText) {
            navigator.clipboard.writeText(text).then(function() {}, function(e) {
                console.log("The clipboard refused the code (" + e + ")");
            });
            return true;
        }
        // Older browsers: a selected text area and the copy command, inside the tap itself.
        var area = document.createElement("textarea");
        area.value = text;
        area.setAttribute("readonly", "");
        area.style.position = "fixed";
        area.style.opacity = "0";
        document.body.appendChild(area);
        area.select();
        var ok = false;
        try { ok = document.execCommand("copy"); } catch (e) {}
        document.body.removeChild(area);
        return ok;
    };

    w.download = function(blob, name) {
        var url = URL.createObjectURL(blob), a = document.createElement("a");
        a.href = url;
        a.download = name;
        a.style.display = "none";
        document.body.appendChild(a);
        a.click();
        document.body.removeChild(a);
        setTimeout(function() { URL.revokeObjectURL(url); }, 30000);
    };

    // A file for the player to keep: the browser's own download, into its downloads folder.
    w.offerFile = function(name, bytes, mime) {
        w.download(new Blob([bytes], {type: mime}), name);
        return name;
    };

    // source 0: the clipboard's text (the browser may ask the player first); where the page may
    // not read it, a box to paste into. 1: the file picker.
    w.requestText = function(source) {
        if (source === 1) {
            var input = document.createElement("input");
            input.type = "file";
            input.accept = ".txt,text/plain";
            input.addEventListener("change", function() {
                var f = input.files && input.files[0];
                if (f) w.readFile(f);
            });
            input.click();
            return true;
        }
        var ask = function() {
            var t = window.prompt("", "");
            if (t !== null) w.giveText(t);
        };
        if (navigator.clipboard && navigator.clipboard.readText)
            navigator.clipboard.readText().then(w.giveText, ask);
        else
            ask();
        return true;
    };

    w.readFile = function(file) {
        file.slice(0, w.textLimit).text().then(w.giveText, function(e) {
            console.log("The file could not be read (" + e + ")");
        });
    };

    // Ctrl+V on the page and a file or a text dropped on it reach the game as text.
    w.listenForText = function() {
        document.addEventListener("paste", function(e) {
            var t = e.clipboardData && e.clipboardData.getData("text/plain");
            if (t) { e.preventDefault(); w.giveText(t); }
        });
        var c = w.canvas;
        c.addEventListener("dragover", function(e) { e.preventDefault(); });
        c.addEventListener("drop", function(e) {
            e.preventDefault();
            var d = e.dataTransfer;
            if (d && d.files && d.files.length) w.readFile(d.files[0]);
            else if (d) w.giveText(d.getData("text/plain"));
        });
    };

    // The picture drawn by the page's own drawing on a canvas of its size, as a PNG: into the
    // phone's share sheet where the browser shares files, else downloaded. The PNG is made at once
    // (toDataURL), so the share still comes within the player's tap.
    w.sharePicture = function(items, count, points, contours, width, height, name, text) {
        var c = document.createElement("canvas");
        c.width = width;
        c.height = height;
        c.lang = w.textLang;
        var saved = {ctx: w.ctx, canvas: w.canvas, stageW: w.stageW, stageH: w.stageH, stageTransform: w.stageTransform};
        w.ctx = c.getContext("2d", {alpha: false});
        w.canvas = c;
        w.stageW = width;
        w.stageH = height;
        w.stageTransform = function(ctx) { ctx.setTransform(1, 0, 0, 1, 0, 0); };
        try {
            w.present(items, count, points, contours);
        } finally {
            w.ctx = saved.ctx; w.canvas = saved.canvas; w.stageW = saved.stageW; w.stageH = saved.stageH;
            w.stageTransform = saved.stageTransform;
        }
        var data = atob(c.toDataURL("image/png").split(",")[1]), bytes = new Uint8Array(data.length);
        for (var i = 0; i < data.length; ++i) bytes[i] = data.charCodeAt(i);
        var blob = new Blob([bytes], {type: "image/png"});
        var file = typeof File === "function" ? new File([blob], name, {type: "image/png"}) : null;
        if (file && navigator.canShare && navigator.share && navigator.canShare({files: [file]})) {
            navigator.share({files: [file], text: text, title: "Marrowgate"}).then(function() {
                console.log("Shared " + name);
            }, function(e) {
                console.log("Not shared (" + (e && e.name) + ")");
            });
            return "";
        }
        w.download(blob, name);
        console.log("Downloaded " + name);
        return name;
    };
})(Module.mgWeb);
