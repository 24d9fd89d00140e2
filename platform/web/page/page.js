// The page around the game: turns the query string into the program's options, keeps the
// canvas at the size it is shown times the device pixel ratio, loads the game (cubepaint.js,
// .wasm, .data) and offers window.cubepaint to the page host and to tests:
//   cubepaint.post(object, method, arg)  a host message to a scene object, as the Java host sends
//   cubepaint.dump()                     the scene dump, JSON text
//   cubepaint.hostLog(), cubepaint.log() the host log (JSON lines) and the log, text
//   cubepaint.ready                      a promise, settled once the game runs (or could not start)
//
// Query string: ?region=CN, ?scene=demo, ?autoplay, ?level=N, ?ggtype=N|fail, ?language=N,
// ?no-fill, ?date=YYYY-MM-DD, ?dev, ?verbose, ?frames=N, ?max-fps=N, ?frame-log (the options of
// the desktop program), ?script=URL (a timed script, as --script), ?levels=URL,URL (pictures
// to play), ?size=WxH (the canvas in CSS pixels instead of the whole window), ?dump=T (the scene
// dump at T seconds of game time, written into <pre id="cubepaint-dump">), ?timers (frames on
// timers: a headless browser's virtual time runs no display refresh; ?dump and ?script imply it).
(function () {
  'use strict';

  var canvas = document.getElementById('cubepaint-canvas');
  var status = document.getElementById('cubepaint-status');
  var game = 0;        // the running game, for the exported calls
  var settle = null;
  var pageOwn = {size: 1, dump: 1, script: 1, levels: 1, timers: 1, report: 1};

  function say(text, isError) {
    status.textContent = text;
    status.className = isError ? 'error' : '';
    status.hidden = !text;
  }

  // The element `id`, a <pre> made (hidden) at the end of the page when it has none yet.
  function element(id) {
    var e = document.getElementById(id);
    if (!e) {
      e = document.createElement('pre');
      e.id = id;
      e.hidden = true;
      document.body.appendChild(e);
    }
    return e;
  }

  // ---- the options
  var query = new URLSearchParams(location.search);
  var args = [];
  var fetches = [];  // [path in the page's file system, URL]
  var timers = query.has('timers') || query.has('dump') || query.has('script');
  query.forEach(function (value, name) {
    if (pageOwn[name]) return;
    args.push('--' + name);
    if (value !== '') args.push(value);
  });
  if (query.has('frame-log') && query.get('frame-log') === '') args.push('/page/frames.tsv');
  if (query.has('dump')) args.push('--page-dump-at', query.get('dump'));
  if (timers) args.push('--page-timers');
  if (query.get('script')) {
    fetches.push(['/page/script.txt', query.get('script')]);
    args.push('--script', '/page/script.txt');
  }
  if (query.get('levels')) {
    query.get('levels').split(',').forEach(function (url, i) {
      var name = url.replace(/[?#].*$/, '').split('/').pop() || ('level' + i + '.png');
      fetches.push(['/page/levels/' + name, url]);
    });
    args.push('--levels', '/page/levels');
  }

  // ---- the canvas: the window, or ?size=WxH in CSS pixels; its buffer in device pixels
  var fixed = /^(\d+)x(\d+)$/.exec(query.get('size') || '');
  if (fixed) {
    var frame = document.getElementById('cubepaint-frame');
    frame.style.width = fixed[1] + 'px';
    frame.style.height = fixed[2] + 'px';
  }
  function fit() {
    var r = canvas.getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(r.width * ratio)), h = Math.max(1, Math.round(r.height * ratio));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      // A new size clears the canvas: the game draws a frame at once, before the page is shown
      // again, instead of at its next turn.
      if (game) Module._cpweb_game_redraw(game);
    }
    // One unit of the game's UI in CSS pixels (its canvases scale 1280 x 720 to the window):
    // the page host lays its overlays out in the same units.
    var unit = Math.sqrt((w / 1280) * (h / 720)) / ratio;
    document.documentElement.style.setProperty('--unit', unit + 'px');
  }
  fit();
  window.addEventListener('resize', fit);
  (function watchRatio() {
    if (!window.matchMedia) return;
    var m = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    var again = function () { fit(); watchRatio(); };
    if (m.addEventListener) m.addEventListener('change', again, {once: true});
  })();

  // ---- the game's calls to the page, and the page's to the game
  function text(ptr) {
    var s = Module.UTF8ToString(ptr);
    Module._free(ptr);
    return s;
  }
  function running() {
    if (!game) throw new Error('the game is not running');
  }
  function withStrings(values, fn) {
    var ptrs = values.map(function (v) {
      if (v === null || v === undefined) return 0;
      var s = String(v), size = Module.lengthBytesUTF8(s) + 1, p = Module._malloc(size);
      Module.stringToUTF8(s, p, size);
      return p;
    });
    try {
      return fn.apply(null, ptrs);
    } finally {
      ptrs.forEach(function (p) { if (p) Module._free(p); });
    }
  }
  window.cubepaint = {
    ready: new Promise(function (resolve) { settle = resolve; }),
    post: function (object, method, arg) {
      running();
      withStrings([object, method, arg], function (o, m, a) { Module._cpweb_game_post(game, o, m, a); });
    },
    dump: function () { running(); return text(Module._cpweb_game_dump(game)); },
    hostLog: function () { running(); return text(Module._cpweb_game_host_log(game)); },
    log: function () { running(); return text(Module._cpweb_game_log(game)); },
    note: function (line) {
      if (game) withStrings([line], function (l) { Module._cpweb_game_note(game, l); });
    },
    quit: function () { if (game) Module._cpweb_game_quit(game); },
  };

  var report = query.has('report');
  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (line) { console.log(line); },
    printErr: function (line) { console.warn(line); },
    locateFile: function (path) { return path; },
    preRun: [function () {
      // The page's own folder: what the options fetched, and what the run writes (?frame-log).
      Module.FS.mkdirTree('/page');
      fetched.forEach(function (f) {
        var dir = f[0].replace(/\/[^/]*$/, '');
        Module.FS.mkdirTree(dir);
        Module.FS.writeFile(f[0], f[1]);
      });
    }],
    setStatus: function (s) { if (!game) say(s ? 'Loading… ' + s.replace(/^Downloading data\.\.\. /, '') : ''); },
    cubepaintPage: {
      started: function (g) {
        game = g;
        say('');
        document.body.classList.add('running');
        settle(true);
      },
      ended: function () {
        document.body.classList.add('ended');
        if (!game) settle(false);
        if (report) {
          var out = {};
          ['cubepaint-frame-log', 'cubepaint-first-frame', 'cubepaint-error'].forEach(function (id) {
            var e = document.getElementById(id);
            if (e) out[id] = e.textContent;
          });
          if (game) out.log = window.cubepaint.log();
          fetch('report', {method: 'POST', body: JSON.stringify(out)});
        }
      },
      write: function (id, value) {
        element(id).textContent = value;
        if (id === 'cubepaint-error') say('The game could not start: ' + value, true);
      },
    },
  };

  // ---- files the options name, fetched before the game loads
  var fetched = [];
  say('Loading…');
  Promise.all(fetches.map(function (f) {
    return fetch(f[1]).then(function (r) {
      if (!r.ok) throw new Error("'" + f[1] + "': HTTP status " + r.status);
      return r.arrayBuffer();
    }).then(function (b) { fetched.push([f[0], new Uint8Array(b)]); });
  })).then(function () {
    var s = document.createElement('script');
    s.src = 'cubepaint.js';
    s.onerror = function () { say('The game could not be loaded (cubepaint.js).', true); settle(false); };
    document.body.appendChild(s);
  }, function (e) {
    say('The game could not start: ' + e.message, true);
    element('cubepaint-error').textContent = e.message;
    settle(false);
  });
})();
