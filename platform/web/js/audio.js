// Web Audio for platform/web/web_audio.cpp: clips decoded by the browser, one source at a time per
// player. Browsers start sound only after the page's first user gesture: the context is resumed
// on the first pointer, touch or key, and sounds asked for before it are not played.
mergeInto(LibraryManager.library, {
  $CpAudio__postset: 'CpAudio.listen();',
  $CpAudio: {
    ctx: null,
    gestured: false,
    clips: {},    // id -> {state: 0 decoding / 1 ready / -1 failed, buffer, error}
    players: {},  // id -> {gain, source, ends}
    context: function() {
      if (!CpAudio.ctx) {
        var Context = typeof AudioContext !== 'undefined' ? AudioContext :
                      (typeof webkitAudioContext !== 'undefined' ? webkitAudioContext : null);
        if (Context) CpAudio.ctx = new Context();
      }
      return CpAudio.ctx;
    },
    listen: function() {
      if (typeof window === 'undefined') return;
      var wake = function() {
        CpAudio.gestured = true;
        var ctx = CpAudio.context();
        if (ctx && ctx.state === 'suspended') ctx.resume();
        ['pointerdown', 'touchend', 'keydown'].forEach(function(type) { window.removeEventListener(type, wake, true); });
      };
      ['pointerdown', 'touchend', 'keydown'].forEach(function(type) { window.addEventListener(type, wake, true); });
    },
    player: function(id) {
      var p = CpAudio.players[id];
      if (!p) {
        var ctx = CpAudio.context();
        p = CpAudio.players[id] = {gain: ctx.createGain(), source: null, ends: 0};
        p.gain.connect(ctx.destination);
      }
      return p;
    },
  },

  cpweb_audio_available__deps: ['$CpAudio'],
  cpweb_audio_available: function() { return CpAudio.context() ? 1 : 0; },

  // Whether the page had its first user gesture (sound may start).
  cpweb_audio_gestured__deps: ['$CpAudio'],
  cpweb_audio_gestured: function() { return CpAudio.gestured ? 1 : 0; },

  // Starts decoding `size` bytes at `bytes` as clip `id`.
  cpweb_audio_decode__deps: ['$CpAudio'],
  cpweb_audio_decode: function(id, bytes, size) {
    var clip = CpAudio.clips[id] = {state: 0};
    var data = HEAPU8.slice(bytes, bytes + size).buffer;
    var ctx = CpAudio.context();
    var fail = function(e) {
      clip.state = -1;
      clip.error = String(e && e.message ? e.message : e || 'not a sound the browser can decode');
    };
    try {
      ctx.decodeAudioData(data, function(buffer) { clip.state = 1; clip.buffer = buffer; }, fail);
    } catch (e) {
      fail(e);
    }
  },
  // 0 decoding, 1 ready (its length in seconds at out[0]), -1 failed.
  cpweb_audio_clip_state__deps: ['$CpAudio'],
  cpweb_audio_clip_state: function(id, out) {
    var clip = CpAudio.clips[id];
    if (!clip) return -1;
    if (clip.state === 1) HEAPF32[out >> 2] = clip.buffer.duration;
    return clip.state;
  },
  cpweb_audio_clip_error__deps: ['$CpAudio'],
  cpweb_audio_clip_error: function(id) {
    var clip = CpAudio.clips[id];
    return allocateUTF8(clip && clip.error ? clip.error : 'no such clip');
  },
  cpweb_audio_clip_drop__deps: ['$CpAudio'],
  cpweb_audio_clip_drop: function(id) { delete CpAudio.clips[id]; },

  // Plays clip `clip` from its start on player `id`: 1 playing, 0 when the clip is not ready.
  cpweb_audio_play__deps: ['$CpAudio'],
  cpweb_audio_play: function(id, clip, volume) {
    var c = CpAudio.clips[clip];
    if (!c || c.state !== 1) return 0;
    var ctx = CpAudio.context(), p = CpAudio.player(id);
    if (p.source) {
      try { p.source.stop(); } catch (e) {}
    }
    p.gain.gain.value = volume;
    var source = ctx.createBufferSource();
    source.buffer = c.buffer;
    source.connect(p.gain);
    source.start();
    p.source = source;
    p.ends = ctx.currentTime + c.buffer.duration;
    source.onended = function() { if (p.source === source) p.source = null; };
    return 1;
  },
  cpweb_audio_stop__deps: ['$CpAudio'],
  cpweb_audio_stop: function(id) {
    var p = CpAudio.players[id];
    if (p && p.source) {
      try { p.source.stop(); } catch (e) {}
      p.source = null;
    }
  },
  cpweb_audio_volume__deps: ['$CpAudio'],
  cpweb_audio_volume: function(id, volume) {
    var p = CpAudio.players[id];
    if (p) p.gain.gain.value = volume;
  },
  cpweb_audio_playing__deps: ['$CpAudio'],
  cpweb_audio_playing: function(id) {
    var p = CpAudio.players[id];
    return p && p.source && CpAudio.ctx.currentTime < p.ends ? 1 : 0;
  },
  cpweb_audio_release__deps: ['$CpAudio'],
  cpweb_audio_release: function(id) {
    var p = CpAudio.players[id];
    if (!p) return;
    if (p.source) {
      try { p.source.stop(); } catch (e) {}
    }
    p.gain.disconnect();
    delete CpAudio.players[id];
  },
});
