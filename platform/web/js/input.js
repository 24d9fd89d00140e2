// The browser's pointer, touch, wheel and key events on the game's canvas, for
// platform/web/web_canvas.cpp. Positions arrive in canvas pixels (the drawing buffer's, which the
// page keeps at the shown size times the device pixel ratio), origin top-left.
mergeInto(LibraryManager.library, {
  // Sends the events of the canvas `selector` to the canvas object `target` (a WebCanvas).
  cpweb_input_attach: function(selector, target) {
    var canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas) return 0;
    var at = function(e) {
      var r = canvas.getBoundingClientRect();
      var sx = r.width > 0 ? canvas.width / r.width : 1, sy = r.height > 0 ? canvas.height / r.height : 1;
      return [(e.clientX - r.left) * sx, (e.clientY - r.top) * sy];
    };
    // kind: 0 down, 1 move, 2 up (or cancelled); device: 0 mouse or pen, 1 finger.
    var send = function(kind, e) {
      var p = at(e);
      Module['_cpweb_on_pointer'](target, kind, e.pointerId, e.pointerType === 'touch' ? 1 : 0, p[0], p[1]);
    };
    canvas.style.touchAction = 'none';  // the page neither scrolls nor zooms under a finger
    canvas.addEventListener('pointerdown', function(e) {
      if (e.pointerType !== 'touch' && e.button !== 0) return;
      canvas.focus();
      try { canvas.setPointerCapture(e.pointerId); } catch (x) {}
      send(0, e);
      e.preventDefault();
    });
    canvas.addEventListener('pointermove', function(e) { send(1, e); });
    var up = function(e) {
      if (e.pointerType !== 'touch' && e.type === 'pointerup' && e.button !== 0) return;
      send(2, e);
    };
    canvas.addEventListener('pointerup', up);
    canvas.addEventListener('pointercancel', up);
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    canvas.addEventListener('wheel', function(e) {
      // Notches as a mouse wheel gives them, positive away from the player; a trackpad's pinch
      // comes as a wheel with the control key and zooms as a pinch does.
      var lines = e.deltaMode === 1 ? e.deltaY / 3 : e.deltaMode === 2 ? e.deltaY : e.deltaY / 100;
      if (e.ctrlKey) Module['_cpweb_on_pinch'](target, Math.exp(-lines * 0.2));
      else Module['_cpweb_on_wheel'](target, -lines);
      e.preventDefault();
    }, {passive: false});
    var key = function(down) {
      return function(e) {
        if (e.isComposing || e.metaKey || (e.ctrlKey && e.key !== 'Control')) return;
        var name = e.key || '';
        var size = lengthBytesUTF8(name) + 1, text = _malloc(size);
        stringToUTF8(name, text, size);
        var used = Module['_cpweb_on_key'](target, down ? 1 : 0, down && e.repeat ? 1 : 0, text);
        _free(text);
        if (used && document.activeElement === canvas) e.preventDefault();
      };
    };
    window.addEventListener('keydown', key(true));
    window.addEventListener('keyup', key(false));
    // Keys held while the page loses the focus never come up: let them go.
    window.addEventListener('blur', function() { Module['_cpweb_on_blur'](target); });
    return 1;
  },
  cpweb_input_attach__deps: ['malloc', 'free'],
});
