// Pictures decoded by the browser, for platform/web/browser_pictures.cpp. The pixels are read
// back through a WebGL 2 texture, neither premultiplied nor colour-converted, so they arrive as
// the file holds them (a 2D canvas would round the colour of every half-transparent pixel).
mergeInto(LibraryManager.library, {
  $CpPictures: {
    gl: null,
    packaged: {},  // file path -> {width, height, pixels} or {error}
    jobs: {},      // decode job id -> {state: 0 pending / 1 done / -1 failed, ...}

    context: function() {
      if (!CpPictures.gl) {
        var canvas = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(1, 1) : document.createElement('canvas');
        CpPictures.gl = canvas.getContext('webgl2', {antialias: false, depth: false, alpha: true});
      }
      return CpPictures.gl;
    },
    // The exact RGBA8 pixels of an ImageBitmap, top row first.
    pixels: function(bitmap) {
      var gl = CpPictures.context();
      if (!gl) throw new Error('no WebGL 2 to read pictures back with');
      var texture = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, texture);
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
      gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
      var framebuffer = gl.createFramebuffer();
      gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
      var out = new Uint8Array(bitmap.width * bitmap.height * 4);
      gl.pixelStorei(gl.PACK_ALIGNMENT, 1);
      gl.readPixels(0, 0, bitmap.width, bitmap.height, gl.RGBA, gl.UNSIGNED_BYTE, out);
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      gl.deleteFramebuffer(framebuffer);
      gl.deleteTexture(texture);
      return out;
    },
    // A promise of {width, height, pixels} or {error}; never rejects.
    decode: function(bytes) {
      if (typeof createImageBitmap === 'undefined') return Promise.resolve({error: 'this browser decodes no pictures'});
      return createImageBitmap(new Blob([bytes]), {premultiplyAlpha: 'none', colorSpaceConversion: 'none'})
        .then(function(bitmap) {
          try {
            return {width: bitmap.width, height: bitmap.height, pixels: CpPictures.pixels(bitmap)};
          } finally {
            bitmap.close();
          }
        })
        .catch(function(e) { return {error: 'damaged picture (the browser: ' + (e && e.message ? e.message : e) + ')'}; });
    },
    // Every .png / .jpg / .jpeg file under `root` in the file system, decoded.
    decodeTree: function(root) {
      var found = [];
      (function walk(dir) {
        FS.readdir(dir).forEach(function(name) {
          if (name === '.' || name === '..') return;
          var path = dir + '/' + name, mode = FS.stat(path).mode;
          if (FS.isDir(mode)) walk(path);
          else if (/\.(png|jpe?g)$/i.test(name)) found.push(path);
        });
      })(root);
      return Promise.all(found.map(function(path) {
        return CpPictures.decode(FS.readFile(path)).then(function(r) { CpPictures.packaged[path] = r; });
      }));
    },
  },

  // Decodes every picture under the folders `roots` (one a line), then calls done(arg).
  cpweb_pictures_preload__deps: ['$CpPictures'],
  cpweb_pictures_preload: function(roots, done, arg) {
    var finish = function() { {{{ makeDynCall('vi', 'done') }}}(arg); };
    Promise.all(UTF8ToString(roots).split('\n').filter(Boolean).map(function(dir) {
      try {
        return CpPictures.decodeTree(dir);
      } catch (e) {
        return null;  // no such folder: every read reports the missing file
      }
    })).then(finish, finish);
  },

  // Size of the packaged picture at `path` into out[0..1]: 1, or 0 when it was not decoded at
  // start, or -1 when the browser could not decode it (cpweb_picture_error says why).
  cpweb_picture_size__deps: ['$CpPictures'],
  cpweb_picture_size: function(path, out) {
    var r = CpPictures.packaged[UTF8ToString(path)];
    if (!r) return 0;
    if (r.error) return -1;
    HEAP32[out >> 2] = r.width;
    HEAP32[(out >> 2) + 1] = r.height;
    return 1;
  },
  cpweb_picture_copy__deps: ['$CpPictures'],
  cpweb_picture_copy: function(path, dst) {
    var r = CpPictures.packaged[UTF8ToString(path)];
    if (r && r.pixels) HEAPU8.set(r.pixels, dst);
  },
  cpweb_picture_error__deps: ['$CpPictures'],
  cpweb_picture_error: function(path) {
    var r = CpPictures.packaged[UTF8ToString(path)];
    return allocateUTF8(r && r.error ? r.error : '');
  },

  // Starts decoding `size` bytes at `bytes` as job `id`.
  cpweb_decode_start__deps: ['$CpPictures'],
  cpweb_decode_start: function(id, bytes, size) {
    var job = CpPictures.jobs[id] = {state: 0};
    CpPictures.decode(HEAPU8.slice(bytes, bytes + size)).then(function(r) {
      if (!(id in CpPictures.jobs)) return;  // dropped meanwhile
      if (r.error) {
        job.state = -1;
        job.error = r.error;
      } else {
        job.state = 1;
        job.result = r;
      }
    });
  },
  // 0 pending, 1 done (size in out[0..1]), -1 failed.
  cpweb_decode_state__deps: ['$CpPictures'],
  cpweb_decode_state: function(id, out) {
    var job = CpPictures.jobs[id];
    if (!job) return -1;
    if (job.state === 1) {
      HEAP32[out >> 2] = job.result.width;
      HEAP32[(out >> 2) + 1] = job.result.height;
    }
    return job.state;
  },
  cpweb_decode_error__deps: ['$CpPictures'],
  cpweb_decode_error: function(id) {
    var job = CpPictures.jobs[id];
    return allocateUTF8(job && job.error ? job.error : 'no such decode');
  },
  // Copies a finished job's pixels to `dst` and forgets the job.
  cpweb_decode_take__deps: ['$CpPictures'],
  cpweb_decode_take: function(id, dst) {
    var job = CpPictures.jobs[id];
    if (job && job.result) HEAPU8.set(job.result.pixels, dst);
    delete CpPictures.jobs[id];
  },
  cpweb_decode_drop__deps: ['$CpPictures'],
  cpweb_decode_drop: function(id) {
    delete CpPictures.jobs[id];
  },
});
