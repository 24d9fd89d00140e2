// The browser's localStorage for platform/web/browser_storage.cpp. Every call reports failure
// instead of throwing: storage may be switched off, full, or refused to the page.
mergeInto(LibraryManager.library, {
  $CpStorage: {
    store: function() {
      try {
        return typeof localStorage !== 'undefined' ? localStorage : null;
      } catch (e) {
        return null;  // a page refused storage throws on the mere access
      }
    },
    why: function(e) { return e && e.name ? e.name + (e.message ? ': ' + e.message : '') : String(e); },
  },

  // Empty when storage works (a probe key is written and removed), else why not. The text is the
  // caller's to free.
  cpweb_storage_problem__deps: ['$CpStorage'],
  cpweb_storage_problem: function(probe) {
    var s = CpStorage.store();
    if (!s) return allocateUTF8('the browser gives this page no localStorage');
    try {
      var key = UTF8ToString(probe);
      s.setItem(key, '1');
      s.removeItem(key);
      return allocateUTF8('');
    } catch (e) {
      return allocateUTF8(CpStorage.why(e));
    }
  },

  // Every key that starts with `prefix`, as a JSON array of strings.
  cpweb_storage_keys__deps: ['$CpStorage'],
  cpweb_storage_keys: function(prefix) {
    var p = UTF8ToString(prefix), out = [], s = CpStorage.store();
    try {
      for (var i = 0; s && i < s.length; ++i) {
        var k = s.key(i);
        if (k !== null && k.lastIndexOf(p, 0) === 0) out.push(k);
      }
    } catch (e) {}
    return allocateUTF8(JSON.stringify(out));
  },

  // The value under `key`, or null when there is none.
  cpweb_storage_get__deps: ['$CpStorage'],
  cpweb_storage_get: function(key) {
    var s = CpStorage.store();
    try {
      var v = s ? s.getItem(UTF8ToString(key)) : null;
      return v === null ? 0 : allocateUTF8(v);
    } catch (e) {
      return 0;
    }
  },

  // Stores `value` under `key`: empty, or why it could not be kept (the caller frees it).
  cpweb_storage_set__deps: ['$CpStorage'],
  cpweb_storage_set: function(key, value) {
    var s = CpStorage.store();
    try {
      if (!s) return allocateUTF8('no localStorage');
      s.setItem(UTF8ToString(key), UTF8ToString(value));
      return allocateUTF8('');
    } catch (e) {
      return allocateUTF8(CpStorage.why(e));
    }
  },

  cpweb_storage_remove__deps: ['$CpStorage'],
  cpweb_storage_remove: function(key) {
    var s = CpStorage.store();
    try {
      if (s) s.removeItem(UTF8ToString(key));
    } catch (e) {}
  },
});
