// The game's sounds through WebAudio. Loaded with --pre-js after page.js.

(function(w) {
    w.audio = null;
    w.master = null;
    w.volume = 1;
    w.channels = new Map();
    w.noise = null;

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

    // wave: 0 sine, 1 square, 2 noise. freq2 > 0 glides to it over the sound's length.
    w.play = function(channel, freq, freq2, wave, ms, gain) {
        var ac = w.audio;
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
    };

    w.stop = function(channel) {
        var src = w.channels.get(channel);
        if (!src) return;
        w.channels.delete(channel);
        try { src.stop(); } catch (e) {}
    };

    w.setVolume = function(volume) {
        w.volume = volume;
        if (w.master) w.master.gain.setValueAtTime(volume, w.audio.currentTime);
    };
})(Module.mgWeb);
