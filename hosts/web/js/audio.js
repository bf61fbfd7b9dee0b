// The game's sound through WebAudio. The mix is the game's own synthesizer in the wasm
// (mg_web_audio), the same code the desktop and the driver run; this file only plays it: short
// buffers scheduled one after another, a little ahead of the clock. A timer of its own keeps them
// coming while the game draws nothing. Loaded with --pre-js after page.js.

(function(w) {
    var RATE = 48000;     // the synthesizer's rate; the browser resamples to the device's
    var CHUNK = 2048;     // samples a buffer, about 43 ms
    var AHEAD = 0.12;     // seconds of sound kept scheduled
    w.audio = null;
    w.audioUntil = 0;     // the context time the scheduled sound reaches
    w.audioTimer = 0;
    w.audioBuffers = 0;   // scheduled so far (the browser test reads it)
    w.audioGaps = 0;      // times the clock caught up with the sound (an underrun)

    w.audioContext = function() {
        if (w.audio) return w.audio;
        var AC = window.AudioContext || window.webkitAudioContext;
        if (!AC) return null;
        try {
            w.audio = new AC();
        } catch (e) {
            return null;
        }
        return w.audio;
    };

    // Keeps AHEAD seconds of the mix scheduled. Until the context runs (browsers start sound only
    // from a gesture) the game's sounds wait: nothing is rendered, so nothing is lost.
    w.pumpAudio = function() {
        var ac = w.audio;
        if (!ac || ac.state !== "running" || !Module._mg_web_audio) return;
        var now = ac.currentTime;
        if (w.audioUntil < now) {
            if (w.audioBuffers > 0) ++w.audioGaps;
            w.audioUntil = now + 0.01;
        }
        while (w.audioUntil < now + AHEAD) {
            var ptr = Module._mg_web_audio(CHUNK);
            if (!ptr) return;
            var buffer = ac.createBuffer(1, CHUNK, RATE);
            buffer.getChannelData(0).set(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + CHUNK));
            var src = ac.createBufferSource();
            src.buffer = buffer;
            src.connect(ac.destination);
            src.start(w.audioUntil);
            w.audioUntil += CHUNK / RATE;
            ++w.audioBuffers;
        }
    };

    // The first touch or click makes the context and starts the pump.
    w.unlockAudio = function() {
        var ac = w.audioContext();
        if (!ac) return;
        if (ac.state === "suspended") ac.resume();
        if (!w.audioTimer) w.audioTimer = setInterval(w.pumpAudio, 25);
        w.pumpAudio();
    };
})(Module.mgWeb);
