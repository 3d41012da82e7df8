// Runs before the program: the saved store comes back from IndexedDB into /userdata
// before main() opens it (WebStore.cpp writes it back), and the page's query picks the
// test options (?seed=N&clock=SECONDS&lang=CODE, as the headless host's --seed, --clock
// and --lang).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/userdata');
  addRunDependency('userdata');
  const done = function() { removeRunDependency('userdata'); };
  let request;
  try {
    request = indexedDB.open('huedrop-userdata', 1);
  } catch (e) {
    console.warn('store: no IndexedDB here, the game is kept only while the page is open');
    done();
    return;
  }
  request.onupgradeneeded = function() { request.result.createObjectStore('files'); };
  request.onerror = function() {
    console.warn('store: IndexedDB cannot be opened (' + request.error + '), the game is kept only while the page is open');
    done();
  };
  request.onsuccess = function() {
    const db = request.result;
    const tx = db.transaction('files', 'readonly');
    const keys = tx.objectStore('files').getAllKeys();
    const values = tx.objectStore('files').getAll();
    tx.oncomplete = function() {
      Module['userDataDB'] = db;
      keys.result.forEach(function(name, i) {
        // Only plain names of this folder (what the page wrote) come back.
        const value = values.result[i];
        if (typeof name !== 'string' || !/^[A-Za-z0-9._-]+$/.test(name) || name === '.' || name === '..' ||
            !(value instanceof Uint8Array)) {
          console.warn('store: an entry that is not ours is left alone');
          return;
        }
        FS.writeFile('/userdata/' + name, value);
      });
      done();
    };
    tx.onabort = tx.onerror = function() {
      console.warn('store: reading IndexedDB failed (' + tx.error + ')');
      Module['userDataDB'] = db;
      done();
    };
  };
});
Module['webOptions'] = (function() {
  const query = new URLSearchParams(typeof location !== 'undefined' ? location.search : '');
  return {seed: query.get('seed') || '', clock: query.get('clock') || '', lang: query.get('lang') || ''};
})();
