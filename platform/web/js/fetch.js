// The browser's fetch for platform/web/web_downloader.cpp: the body of an http(s) URL, cut off
// at a size cap and a time cap, the failure said in the desktop downloader's words where the
// browser tells what happened.
mergeInto(LibraryManager.library, {
  $CpFetch: {
    jobs: {},  // id -> {state: 0 running / 1 done / -1 failed, bytes, error, abort}
    mib: function(n) { return Math.floor(n / (1024 * 1024)) + ' MiB'; },
  },

  // Starts fetching `url` as job `id`: at most `max_bytes`, within `timeout_ms`.
  cpweb_fetch_start__deps: ['$CpFetch'],
  cpweb_fetch_start: function(id, url, max_bytes, timeout_ms) {
    var job = CpFetch.jobs[id] = {state: 0};
    var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
    var why = null;  // set by the caps before they abort
    var fail = function(error) {
      if (job.state !== 0) return;
      job.state = -1;
      job.error = error;
    };
    var timer = setTimeout(function() {
      why = 'timed out';
      if (controller) controller.abort();
      fail(why);
    }, timeout_ms);
    var tooLarge = 'body larger than ' + CpFetch.mib(max_bytes);
    job.abort = function() { why = 'dropped'; if (controller) controller.abort(); };
    fetch(UTF8ToString(url), {signal: controller ? controller.signal : undefined, credentials: 'omit', redirect: 'follow'})
      .then(function(response) {
        if (response.status !== 200) throw {said: 'HTTP status ' + response.status};
        var length = Number(response.headers.get('Content-Length'));
        if (length > max_bytes) throw {said: tooLarge};
        if (!response.body || !response.body.getReader) {
          return response.arrayBuffer().then(function(b) {
            if (b.byteLength > max_bytes) throw {said: tooLarge};
            return new Uint8Array(b);
          });
        }
        var reader = response.body.getReader(), parts = [], total = 0;
        var pump = function() {
          return reader.read().then(function(step) {
            if (step.done) {
              var all = new Uint8Array(total), at = 0;
              parts.forEach(function(p) { all.set(p, at); at += p.length; });
              return all;
            }
            total += step.value.length;
            if (total > max_bytes) {
              reader.cancel();
              throw {said: tooLarge};
            }
            parts.push(step.value);
            return pump();
          });
        };
        return pump();
      })
      .then(function(bytes) {
        clearTimeout(timer);
        if (job.state !== 0) return;
        job.state = 1;
        job.bytes = bytes;
      })
      .catch(function(e) {
        clearTimeout(timer);
        if (e && e.said) fail(e.said);
        else if (why) fail(why);
        // The browser tells a page no more than this about a failed request.
        else fail('the browser could not fetch it (' + (e && e.message ? e.message : e) +
                  '): no connection, or the site does not allow this page to read it');
      });
  },

  // 0 running, 1 done (the body's size at out[0]), -1 failed.
  cpweb_fetch_state__deps: ['$CpFetch'],
  cpweb_fetch_state: function(id, out) {
    var job = CpFetch.jobs[id];
    if (!job) return -1;
    if (job.state === 1) HEAP32[out >> 2] = job.bytes.length;
    return job.state;
  },
  cpweb_fetch_error__deps: ['$CpFetch'],
  cpweb_fetch_error: function(id) {
    var job = CpFetch.jobs[id];
    return allocateUTF8(job && job.error ? job.error : 'no such fetch');
  },
  // Copies a finished body to `dst` and forgets the job.
  cpweb_fetch_take__deps: ['$CpFetch'],
  cpweb_fetch_take: function(id, dst) {
    var job = CpFetch.jobs[id];
    if (job && job.bytes) HEAPU8.set(job.bytes, dst);
    delete CpFetch.jobs[id];
  },
  cpweb_fetch_drop__deps: ['$CpFetch'],
  cpweb_fetch_drop: function(id) {
    var job = CpFetch.jobs[id];
    if (job && job.state === 0 && job.abort) job.abort();
    delete CpFetch.jobs[id];
  },
});
