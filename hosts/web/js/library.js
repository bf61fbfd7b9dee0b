// The functions the game's C++ calls on the page (declared extern "C" in web_platform.cpp and
// main.cpp). Each one turns pointers into strings and hands over to Module.mgWeb (page.js,
// draw.js, audio.js). Linked with --js-library.

mergeInto(LibraryManager.library, {
    mgWebInit: function() { Module.mgWeb.init(); },
    mgWebSetStage: function(width, height) {
        Module.mgWeb.stageW = width;
        Module.mgWeb.stageH = height;
        Module.mgWeb.layout();
    },
    mgWebSetScaleMode: function(mode, autoOrients) {
        Module.mgWeb.mode = mode;
        Module.mgWeb.autoOrients = autoOrients !== 0;
        Module.mgWeb.layout();
    },
    mgWebSetTextLanguage: function(code) { Module.mgWeb.setTextLanguage(UTF8ToString(code)); },
    mgWebAddLanguage: function(code) { Module.mgWeb.langs.push(UTF8ToString(code)); },
    mgWebPresent: function(items, count, points, contours) { Module.mgWeb.present(items, count, points, contours); },

    mgWebAccessButtons: function(json) { Module.mgWeb.access.setButtons(JSON.parse(UTF8ToString(json))); },
    mgWebAccessFocus: function(index) { Module.mgWeb.access.focus(index); },
    mgWebAnnounce: function(text) { Module.mgWeb.access.announce(UTF8ToString(text)); },


    // A string for C++, allocated with malloc (the caller frees it), or 0.
    mgWebStorageRead: function(name) {
        var v = null;
        try { v = window.localStorage.getItem(UTF8ToString(name)); } catch (e) {}
        return Module.mgWeb.newString(v);
    },
    // localStorage.setItem replaces a key's value whole or throws (storage full or refused), so a
    // record is never left half written.
    // The first write of the game's record (its first fail) asks the browser to keep the storage.
    mgWebStorageWrite: function(name, text) {
        var key = UTF8ToString(name);
        try {
            window.localStorage.setItem(key, UTF8ToString(text));
        } catch (e) {
            return 0;
        }
        if (key === "Marrowgate") {
            try { Module.mgWeb.askPersist(); } catch (e) {}
        }
        return 1;
    },
    mgWebStorageKeepAside: function(name) {
        try {
            return Module.mgWeb.newString(Module.mgWeb.keepAside(UTF8ToString(name)));
        } catch (e) {
            return 0;
        }
    },

    // which: 0 the browser's language, 1 its user agent.
    mgWebNavigatorText: function(which) {
        return Module.mgWeb.newString(which === 0 ? (navigator.language || "") : (navigator.userAgent || ""));
    },
    mgWebOpenUrl: function(url) {
        var u = UTF8ToString(url);
        if (u.indexOf("https://") !== 0) return;
        window.open(u, "_blank", "noopener");
    },
    mgWebKeepAwake: function(on) {
        Module.mgWeb.wakeWanted = !!on;
        Module.mgWeb.applyWakeLock();
    },
    mgWebDebug: function(line) { console.log(UTF8ToString(line)); },

    // A key of the page (KeyboardEvent.key) and the game's code for it.
    mgWebListenKey: function(name, code) { Module.mgWeb.keys.set(UTF8ToString(name), code); },
    // A key of the page that moves the focus ring, and the game's NavKey for it.
    mgWebListenNav: function(name, key) { Module.mgWeb.navKeys.set(UTF8ToString(name), key); },
    mgWebListen: function() {
        Module.mgWeb.listen();
        Module.mgWeb.listenForText();
    },

    // Carrying progress and sharing pictures (transfer.js).
    mgWebCopyText: function(text) { return Module.mgWeb.copyText(UTF8ToString(text)) ? 1 : 0; },
    mgWebOfferFile: function(name, bytes, length, mime) {
        try {
            return Module.mgWeb.newString(
                Module.mgWeb.offerFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length), UTF8ToString(mime)));
        } catch (e) {
            console.log("The file could not be offered (" + e + ")");
            return 0;
        }
    },
    mgWebRequestText: function(source) { return Module.mgWeb.requestText(source) ? 1 : 0; },
    mgWebSharePicture: function(items, count, points, contours, width, height, name, text) {
        try {
            return Module.mgWeb.newString(Module.mgWeb.sharePicture(items, count, points, contours, width, height,
                                                                    UTF8ToString(name), UTF8ToString(text)));
        } catch (e) {
            console.log("The picture could not be shared (" + e + ")");
            return 0;
        }
    },
    mgWebCallBack: function(ms) { Module.mgWeb.callBack(ms); },
    mgWebQuery: function(key) {
        return Module.mgWeb.newString(new URLSearchParams(location.search).get(UTF8ToString(key)));
    },
    mgWebMark: function(name) {
        if (window.performance && performance.mark) performance.mark(UTF8ToString(name));
    },
    mgWebReady: function() { Module.mgReady = true; },
    mgWebFatal: function(text) { Module.mgWeb.fatal(UTF8ToString(text)); },
    mgWebClose: function() { window.close(); }
});
