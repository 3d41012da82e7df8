// Runs before the program: the saved store comes back from IndexedDB into /userdata
// before main() opens it, and the page's query picks the test options
// (?seed=N&clock=SECONDS&lang=CODE, as the headless host's --seed, --clock and --lang).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/userdata');
  FS.mount(IDBFS, {}, '/userdata');
  addRunDependency('userdata');
  FS.syncfs(true, function(error) {
    if (error) console.warn('store: reading IndexedDB failed: ' + error);
    removeRunDependency('userdata');
  });
});
Module['webOptions'] = (function() {
  const query = new URLSearchParams(typeof location !== 'undefined' ? location.search : '');
  return {seed: query.get('seed') || '', clock: query.get('clock') || '', lang: query.get('lang') || ''};
})();
