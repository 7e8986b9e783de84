// Runs inside the game's script before main: the saves live in IndexedDB.
// SDL_GetPrefPath("mikiri", "mikiri") is this directory in the browser; it is read back from
// IndexedDB before main starts, and written back after each save (Module.mikiriPersist).
(function () {
  var saveDir = '/libsdl/mikiri/mikiri';
  var syncing = false;
  var waiting = 0;   // write-backs asked for since the running one started
  var inFlight = 0;  // write-backs the running one covers
  var loaded = false; // what IndexedDB held is in the directory: only then is it written

  function report() {
    if (window.mikiri) window.mikiri.savesPending = waiting + inFlight;
  }

  function run() {
    syncing = true;
    inFlight += waiting;
    waiting = 0;
    report();
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        // The files are still in memory: try again shortly, and say so.
        var why = 'saves: writing to IndexedDB failed: ' + err;
        Module.printErr(why);
        if (window.mikiri) window.mikiri.saveError = why;
        waiting += inFlight;
        inFlight = 0;
        report();
        setTimeout(function () { if (!syncing && waiting) run(); }, 1000);
        return;
      }
      inFlight = 0;
      if (window.mikiri) {
        window.mikiri.saveError = null;
        window.mikiri.savesWritten++;
      }
      report();
      if (waiting) run();
    });
  }

  // One write-back of everything written since the last; several asked for while one runs
  // become one more.
  Module.mikiriPersist = function () {
    waiting++;
    report();
    if (!loaded) {
      // Writing now would replace saves that could not be read: keep them, and say so.
      if (window.mikiri) window.mikiri.saveError = 'saves: IndexedDB could not be read; progress is not kept';
      return;
    }
    if (!syncing) run();
  };

  // One game per browser profile: a second tab would write its saves over the first one's.
  // The lock is held until the page goes; without the Web Locks API there is no guard.
  function lockSaves(then) {
    if (!navigator.locks || !navigator.locks.request) {
      then();
      return;
    }
    navigator.locks.request('mikiri-saves', { ifAvailable: true }, function (lock) {
      if (!lock) {
        Module.printErr('mikiri: the game is already open in another tab or window; close it first');
        if (Module.mikiriFailed) Module.mikiriFailed(3);
        return undefined;
      }
      then();
      return new Promise(function () {});
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    addRunDependency('mikiri-lock');
    lockSaves(function () { removeRunDependency('mikiri-lock'); });
  });
  Module.preRun.push(function () {
    FS.mkdirTree(saveDir);
    FS.mount(IDBFS, {}, saveDir);
    addRunDependency('mikiri-saves');
    FS.syncfs(true, function (err) {
      if (err) {
        Module.printErr('saves: reading from IndexedDB failed (' + err + '); progress is not kept');
      } else {
        loaded = true;
      }
      removeRunDependency('mikiri-saves');
    });
  });
})();
