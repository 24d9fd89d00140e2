// The page host: what a phone's Java host class is to the game, for the game in a page. It
// answers the host contract as the desktop host does (the same calls, queries and answers, the
// same refusals of unknown classes, methods and argument lists) and shows the same stand-in ads,
// as HTML over the canvas. Its answers reach the game through window.cubepaint.post, addressed
// to the scene object "ADManager", so they arrive in the next frame like a real host's.
//
// The game hands it its configuration at start (platform/web/page_host.cpp): the host class and
// its methods, the answers to the queries, the texts in the host's language, the self-ads.
(function () {
  'use strict';

  var config = null;
  var root = null;
  var overlays = {};       // name -> element, while it is up
  var selfAdsSent = 0;
  var advertised = '';
  var sdkLoaded = false;

  function el(tag, cls, parent, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    if (parent) parent.appendChild(e);
    return e;
  }
  function units(n) { return 'calc(' + n + ' * var(--unit))'; }
  function send(method, arg) { window.cubepaint.post('ADManager', method, arg === undefined ? null : arg); }
  function note(line) { window.cubepaint.note('page host: ' + line); }
  function text(name, number) {
    var t = config.texts[name];
    return number === undefined ? t : t.replace('{}', number);
  }

  // An overlay `name` in a fresh element (the one up before it goes).
  function overlay(name, cls) {
    close(name);
    var e = el('div', 'overlay ' + cls, root);
    e.dataset.name = name;
    overlays[name] = e;
    return e;
  }
  function close(name) {
    var e = overlays[name];
    if (!e) return false;
    if (e.stop) e.stop();
    e.remove();
    delete overlays[name];
    return true;
  }
  // Counts the real seconds of an overlay down (it runs on while the game is paused), showing
  // them in `shown` as `label` says, then runs `done` and closes it.
  function countdown(name, seconds, shown, label, done, fade) {
    var e = overlays[name], left = seconds;
    var tick = function () {
      if (shown) shown.textContent = label(Math.max(0, Math.ceil(left)));
    };
    tick();
    var timer = setInterval(function () {
      left -= 0.25;
      tick();
      if (fade && left <= fade) e.classList.add('fading');
      if (left <= 0) {
        clearInterval(timer);
        if (overlays[name] !== e) return;
        if (done) done();
        close(name);
      }
    }, 250);
    e.stop = function () { clearInterval(timer); };
  }
  function button(parent, cls, label, onClick) {
    var b = el('button', cls, parent, label);
    b.type = 'button';
    b.addEventListener('click', function (ev) { ev.stopPropagation(); onClick(); });
    return b;
  }
  function tiles(parent, colours, size, at) {
    colours.forEach(function (c, i) {
      var t = el('div', 'tile', parent);
      t.style.background = c;
      t.style.width = t.style.height = size;
      var p = at(i);
      t.style.left = p[0];
      t.style.top = p[1];
      t.style.transform = 'translate(-50%, -50%)';
    });
  }

  // ---- the stand-in ads
  function showBanner() {
    if (overlays.HostBanner) return;
    var b = overlay('HostBanner', 'banner layer0');
    el('div', 'icon', b);
    el('div', 'tag label', b, text('adTag'));
    el('div', 'title label', b, text('bannerPitch'));
    button(b, '', text('get'), function () { showToast(text('madeUpGame')); });
  }

  function showCard() {
    if (overlays.HostInterstitial) {
      note('interstitial not shown, one is up');
      return;
    }
    var page = overlay('HostInterstitial', 'fill dim insert layer1');
    var card = el('div', 'card', page);
    var art = el('div', 'art', card);
    tiles(art, ['rgb(230,102,102)', 'rgb(245,191,77)', 'rgb(102,179,115)', 'rgb(89,140,217)', 'rgb(166,115,204)'],
          units(80), function (i) { return ['calc(50% + ' + (i - 2) * 100 + ' * var(--unit))', '50%']; });
    el('div', 'title label', card, text('cardTitle'));
    el('div', 'pitch label', card, text('cardPitch'));
    button(card, 'close-x', 'X', function () { close('HostInterstitial'); });
    var shown = el('div', 'countdown', page);
    page.closable = true;
    countdown('HostInterstitial', config.seconds.card, shown, function (n) { return text('closesIn', n); });
  }

  function showVideo(reward) {
    if (reward && config.noFill) {
      send('onVideoFailed');
      return;
    }
    if (overlays.HostVideo) {
      note('video not shown, one is playing');
      if (reward) send('onVideoFailed');
      return;
    }
    var page = overlay('HostVideo', 'fill video layer1');
    var screen = el('div', 'screen', page);
    el('div', 'hill', screen);
    el('div', 'sun', screen);
    el('div', 'title label', screen, text(reward ? 'rewardVideoTitle' : 'videoTitle'));
    var shown = el('div', 'countdown', page);
    button(page, 'close', text(reward ? 'closeNoReward' : 'skip'), function () {
      if (close('HostVideo') && reward) send('onVideoClose');
    });
    page.closable = true;
    page.onEscape = function () { if (close('HostVideo') && reward) send('onVideoClose'); };
    countdown('HostVideo', config.seconds.video, shown, function (n) { return text('videoEndsIn', n); },
              reward ? function () { send('onVideoComplete'); } : null);
    if (reward) send('onVideoShow');
  }

  // An icon card of `size` units; x, y (percent of the window) choose where it sits: the card's
  // own point at that fraction lies on the window's, 6 units inside, so 100, 100 is the top-right
  // corner and the card stays whole. Low on the window it keeps above the banner strip.
  function showNative(x, y, size) {
    var fx = Math.min(Math.max(x, 0), 100) / 100, fy = Math.min(Math.max(y, 0), 100) / 100;
    var side = Math.min(Math.max(size, 40), 160), caption = Math.max(20, side * 0.34);
    var card = overlay('HostNative', 'native layer0');
    card.style.width = units(side);
    card.style.height = units(side + caption);
    var dx = 6 * (1 - 2 * fx), dy = 6 * (1 - 2 * fy) + 50 * (1 - fy);
    card.style.left = 'calc(' + fx * 100 + '% - ' + fx * (side) + ' * var(--unit) + ' + dx + ' * var(--unit))';
    card.style.bottom = 'calc(' + fy * 100 + '% - ' + fy * (side + caption) + ' * var(--unit) + ' + dy + ' * var(--unit))';
    var art = el('div', 'art', card);
    art.style.height = units(side - 8);
    tiles(art, ['rgb(230,102,102)', 'rgb(102,179,115)', 'rgb(89,140,217)', 'rgb(166,115,204)'], units(side * 0.3),
          function (i) { return [(30 + 40 * (i % 2)) + '%', (70 - 40 * Math.floor(i / 2)) + '%']; });
    el('div', 'tag label', art, text('adTag'));
    var name = text('nativeTitle');
    var title = el('div', 'title label', card, name);
    title.style.height = units(caption);
    title.style.fontSize = units(Math.floor(caption * 0.66));
    card.addEventListener('click', function () { showToast(text('openingGame', name)); });
  }

  function showPage(title, body) {
    var page = overlay('HostPage', 'fill dim page layer1');
    var card = el('div', 'card', page);
    el('div', 'title label', card, title);
    el('div', 'body label', card, body);
    button(card, '', text('close'), function () { close('HostPage'); });
    page.closable = true;
    countdown('HostPage', config.seconds.page, null, null);
  }

  function showToast(message) {
    var t = overlay('HostToast', 'toast label layer1');
    t.textContent = message;
    countdown('HostToast', config.seconds.toast, null, null, null, 0.5);
  }

  function nextSelfAd() {
    if (config.noFill) return null;
    var ad = config.selfAds[selfAdsSent++ % config.selfAds.length];
    advertised = ad.game;
    return ad.descriptor;
  }

  // The interstitial-ad SDK's card: "Sky Garden", over everything.
  function showSdkCard() {
    if (!sdkLoaded) {
      window.cubepaint.note('interstitial not shown: none loaded');
      return;
    }
    if (overlays.InterstitialCard) return;
    var t = config.sdkTexts;
    var page = overlay('InterstitialCard', 'fill sdk');
    var card = el('div', 'card', page);
    var art = el('div', 'art', card);
    var shape = function (cls, css) {
      var s = el('div', 'tile', art);
      Object.keys(css).forEach(function (k) { s.style[k] = css[k]; });
    };
    shape('sun', {right: units(45), top: units(25), width: units(90), height: units(90), borderRadius: '50%',
                  background: 'rgb(255,214,89)'});
    shape('island', {left: 'calc(50% - 210 * var(--unit))', bottom: units(55), width: units(420), height: units(70),
                     background: 'rgb(107,168,82)'});
    shape('rock', {left: 'calc(50% - 150 * var(--unit))', bottom: units(5), width: units(300), height: units(60),
                   background: 'rgb(140,107,77)'});
    shape('tree', {left: 'calc(50% - 120 * var(--unit))', bottom: units(115), width: units(60), height: units(110),
                   background: 'rgb(46,115,77)'});
    shape('house', {left: 'calc(50% + 20 * var(--unit))', bottom: units(125), width: units(80), height: units(70),
                    background: 'rgb(230,115,89)'});
    el('div', 'tag label', art, t.tag);
    el('div', 'title label', card, t.title);
    el('div', 'pitch label', card, t.pitch);
    button(card, 'play', t.play, function () { close('InterstitialCard'); });
    button(card, 'close-x', 'X', function () { close('InterstitialCard'); });
    var shown = el('div', 'countdown', page);
    page.closable = true;
    countdown('InterstitialCard', config.seconds.sdk, shown, function (n) { return t.closesIn.replace('{}', n); });
  }

  // Escape closes the topmost overlay that can be closed, one per press.
  window.addEventListener('keydown', function (e) {
    if (e.key !== 'Escape' || !root) return;
    var up = Array.prototype.slice.call(root.children).filter(function (o) { return o.closable; });
    var top = up[up.length - 1];
    if (!top) return;
    if (top.onEscape) top.onEscape();
    else close(top.dataset.name);
    e.stopPropagation();
  }, true);

  function signature(args) {
    return args.map(function (a) { return typeof a === 'number' ? 'i' : 's'; }).join('');
  }

  window.cubepaintHost = {
    start: function (c) {
      config = c;
      root = document.getElementById('cubepaint-host');
      if (!root) throw new Error('the page has no element cubepaint-host');
      document.documentElement.lang = c.domestic ? 'zh-CN' : 'en';
    },

    // A static call of the host class; throws, as a JNI call would, for anything else.
    call: function (cls, method, args) {
      if (!config) throw new Error('the page host has not started');
      if (cls !== config.className) throw new Error("no host class '" + cls + "'");
      if (!Object.prototype.hasOwnProperty.call(config.methods, method) || config.methods[method] !== signature(args))
        throw new Error("no static method '" + method + '(' + signature(args) + ")' on '" + cls + "'");
      switch (method) {
        case 'showBanner': showBanner(); break;
        case 'hideBanner': close('HostBanner'); break;
        case 'showInsert': case 'showInsertIdIndex': case 'showInsertId': case 'showInsertSzie': showCard(); break;
        case 'FullScreenVideo': showVideo(false); break;
        case 'showVideo': showVideo(true); break;
        case 'showNative': showNative(args[0], args[1], args[2]); break;
        case 'hideNative': close('HostNative'); break;
        case 'showNativeImage_self': case 'showNativeImage_selfId': send('onRetrurnBtnStr', nextSelfAd()); break;
        case 'nativeImageBtnClicked_self':
          showToast(text('openingGame', advertised || text('advertisedGame')));
          break;
        case 'enterVivoGameCenter':
          showPage(text('gameCentre'), text('gameCentreBody'));
          send('enterVivoGameCenterSucccess');
          break;
        case 'yszc': showPage(text('privacy'), text('privacyBody')); break;
        case 'more': showPage(text('moreGames'), text('moreGamesBody')); break;
        case 'slts':
          showPage(text('ageRating'), text('ageRatingBody', String(args[0])) + (args[1] ? '\n' + args[1] : ''));
          break;
        case 'androidToast': showToast(args[0] === null ? '' : args[0]); break;
        case 'exitGame': window.cubepaint.quit(); break;
        default: break;  // "onEvent": events are only logged (by the host log)
      }
    },

    // An int query of the host's activity.
    query: function (method) {
      if (!config) throw new Error('the page host has not started');
      if (method === 'getGGtype') {
        if (config.answers.getGGtype === null) throw new Error('getGGtype failed: the page host was told to fail it');
        return config.answers.getGGtype;
      }
      if (method === 'getLanguageType') return config.answers.getLanguageType;
      throw new Error("no activity method '" + method + "' returning int");
    },

    // The SDK stand-ins: the interstitial SDK caches one card and shows it.
    sdk: function (name, method) {
      if (name !== 'interstitial') throw new Error("no SDK '" + name + "'");
      if (method === 'cache') sdkLoaded = true;
      else if (method === 'show') showSdkCard();
      else throw new Error("no interstitial method '" + method + "'");
    },

    // The overlay `name` while it is up (for tests), else null.
    overlay: function (name) { return overlays[name] || null; },
  };
})();
