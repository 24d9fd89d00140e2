// What the game asks of its page: the page's own object (Module.cubepaintPage, set by the page
// before the game loads), the page host (window.cubepaintHost), the console, and the browser's
// Unicode tables. For platform/web/page_host.cpp, browser_characters.cpp, web_page.cpp.
mergeInto(LibraryManager.library, {
  $CpPage: {
    page: function() { return Module['cubepaintPage'] || null; },
    host: function() { return typeof window !== 'undefined' ? window['cubepaintHost'] || null : null; },
    text: function(s) { return allocateUTF8(s === undefined || s === null ? '' : String(s)); },
    why: function(e) { return e && e.message ? e.message : String(e); },
  },

  // Tells the page the game runs (`game` is passed back to the game's exported calls).
  cpweb_page_started__deps: ['$CpPage'],
  cpweb_page_started: function(game) {
    var p = CpPage.page();
    if (p && p.started) p.started(game);
  },
  // Tells the page the game ended (after --frames, or the host's exitGame).
  cpweb_page_ended__deps: ['$CpPage'],
  cpweb_page_ended: function() {
    var p = CpPage.page();
    if (p && p.ended) p.ended();
  },
  // Puts `text` into the page's element `id` (created as a <pre> when the page has none).
  cpweb_page_write__deps: ['$CpPage'],
  cpweb_page_write: function(id, text) {
    var p = CpPage.page();
    if (p && p.write) p.write(UTF8ToString(id), UTF8ToString(text));
  },
  // Every log line goes to the console: info and notice as logs, warnings and errors as such.
  cpweb_console: function(severity, line) {
    var text = UTF8ToString(line);
    if (severity >= 3) console.error(text);
    else if (severity === 2) console.warn(text);
    else console.log(text);
  },

  // Hands the page host its configuration (JSON): empty when it took it, else why not.
  cpweb_host_start__deps: ['$CpPage'],
  cpweb_host_start: function(config) {
    var host = CpPage.host();
    if (!host) return CpPage.text('the page has no host (window.cubepaintHost)');
    try {
      host.start(JSON.parse(UTF8ToString(config)));
      return CpPage.text('');
    } catch (e) {
      return CpPage.text(CpPage.why(e));
    }
  },
  // A static call of the host class: empty when made, else the host's reason.
  cpweb_host_call__deps: ['$CpPage'],
  cpweb_host_call: function(cls, method, args) {
    var host = CpPage.host();
    if (!host) return CpPage.text('the page has no host');
    try {
      host.call(UTF8ToString(cls), UTF8ToString(method), JSON.parse(UTF8ToString(args)));
      return CpPage.text('');
    } catch (e) {
      return CpPage.text(CpPage.why(e));
    }
  },
  // An int query of the host's activity into out[0]: empty when answered, else the reason.
  cpweb_host_query__deps: ['$CpPage'],
  cpweb_host_query: function(method, out) {
    var host = CpPage.host();
    if (!host) return CpPage.text('the page has no host');
    try {
      var v = host.query(UTF8ToString(method));
      if (typeof v !== 'number' || !isFinite(v) || Math.floor(v) !== v || v < -2147483648 || v > 2147483647)
        throw new Error('the host answered ' + JSON.stringify(v) + ', not a 32-bit int');
      HEAP32[out >> 2] = v;
      return CpPage.text('');
    } catch (e) {
      return CpPage.text(CpPage.why(e));
    }
  },
  // A request to one of the page host's SDK stand-ins ("interstitial": "cache", "show").
  cpweb_host_sdk__deps: ['$CpPage'],
  cpweb_host_sdk: function(sdk, method) {
    var host = CpPage.host();
    if (!host || !host.sdk) return CpPage.text('the page has no host');
    try {
      host.sdk(UTF8ToString(sdk), UTF8ToString(method));
      return CpPage.text('');
    } catch (e) {
      return CpPage.text(CpPage.why(e));
    }
  },

  // Unicode general category Nd, from the browser's own tables.
  cpweb_is_decimal_digit: function(cp) {
    try {
      return /^\p{Nd}$/u.test(String.fromCodePoint(cp)) ? 1 : 0;
    } catch (e) {
      return cp >= 48 && cp <= 57 ? 1 : 0;
    }
  },
});
