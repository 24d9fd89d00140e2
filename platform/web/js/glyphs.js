// Glyphs drawn by the browser's canvas text, for platform/web/canvas_glyphs.cpp. A font is a CSS
// font family list; the browser falls back glyph by glyph to a font that has it, so Chinese
// renders wherever the system has a Chinese font.
mergeInto(LibraryManager.library, {
  $CpGlyphs: {
    ctx: null,
    fonts: {},    // "px|family" -> {ascent, height}
    last: null,   // coverage of the last rendered glyph
    context: function() {
      if (!CpGlyphs.ctx) {
        var canvas = document.createElement('canvas');
        canvas.width = 128;
        canvas.height = 128;
        CpGlyphs.ctx = canvas.getContext('2d', {willReadFrequently: true});
      }
      return CpGlyphs.ctx;
    },
    // The font's metrics, or null when the canvas does not take the family.
    font: function(family, px) {
      var key = px + '|' + family;
      if (key in CpGlyphs.fonts) return CpGlyphs.fonts[key];
      var ctx = CpGlyphs.context();
      if (!ctx) return null;
      ctx.font = '10px serif';
      var css = px + 'px ' + family;
      ctx.font = css;
      var taken = ctx.font !== '10px serif';
      var metrics = null;
      if (taken) {
        var m = ctx.measureText('Mg');
        var ascent = Math.ceil(m.fontBoundingBoxAscent !== undefined ? m.fontBoundingBoxAscent : px * 0.8);
        var descent = Math.ceil(m.fontBoundingBoxDescent !== undefined ? m.fontBoundingBoxDescent : px * 0.2);
        metrics = {css: css, ascent: ascent, height: Math.max(1, ascent + descent)};
      }
      CpGlyphs.fonts[key] = metrics;
      return metrics;
    },
  },

  // Writes height and line skip to out[0..1]; 0 when the family is not a font the canvas takes.
  cpweb_glyph_font__deps: ['$CpGlyphs'],
  cpweb_glyph_font: function(family, px, out) {
    var f = CpGlyphs.font(UTF8ToString(family), px);
    if (!f) return 0;
    HEAP32[out >> 2] = f.height;
    HEAP32[(out >> 2) + 1] = f.height;
    return 1;
  },

  // The advance of code point `cp`, pixels; -1 without the font.
  cpweb_glyph_advance__deps: ['$CpGlyphs'],
  cpweb_glyph_advance: function(family, px, cp) {
    var f = CpGlyphs.font(UTF8ToString(family), px);
    if (!f) return -1;
    var ctx = CpGlyphs.context();
    ctx.font = f.css;
    return Math.round(ctx.measureText(String.fromCodePoint(cp)).width);
  },

  // Renders `cp` white on nothing; out[0..3] = left edge of the ink, advance, width, height of
  // the cell. The coverage waits for cpweb_glyph_copy. 0 without the font.
  cpweb_glyph_render__deps: ['$CpGlyphs'],
  cpweb_glyph_render: function(family, px, cp, out) {
    var f = CpGlyphs.font(UTF8ToString(family), px);
    if (!f) return 0;
    var ctx = CpGlyphs.context();
    ctx.font = f.css;
    var text = String.fromCodePoint(cp);
    var m = ctx.measureText(text);
    var advance = Math.round(m.width);
    var left = Math.floor(-m.actualBoundingBoxLeft), right = Math.ceil(m.actualBoundingBoxRight);
    var blank = !(right > left) || cp === 32 || cp === 9;
    var start = Math.min(0, left);
    var width = blank ? 0 : Math.max(advance, right) - start, height = blank ? 0 : f.height;
    HEAP32[out >> 2] = left;
    HEAP32[(out >> 2) + 1] = advance;
    HEAP32[(out >> 2) + 2] = width;
    HEAP32[(out >> 2) + 3] = height;
    CpGlyphs.last = null;
    if (blank) return 1;
    var canvas = ctx.canvas;
    if (canvas.width < width || canvas.height < height) {
      canvas.width = Math.max(canvas.width, width);
      canvas.height = Math.max(canvas.height, height);
      ctx.font = f.css;  // resizing resets the context's state
    }
    ctx.clearRect(0, 0, width, height);
    ctx.fillStyle = '#fff';
    ctx.textBaseline = 'alphabetic';
    ctx.fillText(text, -start, f.ascent);
    var rgba = ctx.getImageData(0, 0, width, height).data;
    var alpha = new Uint8Array(width * height);
    for (var i = 0; i < alpha.length; ++i) alpha[i] = rgba[i * 4 + 3];
    CpGlyphs.last = alpha;
    return 1;
  },

  // Copies the coverage of the last render (width * height bytes, top row first) to `dst`.
  cpweb_glyph_copy__deps: ['$CpGlyphs'],
  cpweb_glyph_copy: function(dst) {
    if (CpGlyphs.last) HEAPU8.set(CpGlyphs.last, dst);
  },
});
