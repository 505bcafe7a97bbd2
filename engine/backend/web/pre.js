// Runs inside the module before main (emcc --pre-js), on the page's thread only: the preferences folder on
// IndexedDB, filled before main; the environment the player reads; the save of that folder after changes
// (called at the end of each frame by BrowserStorage) and when the page is hidden or closed.
if (typeof ENVIRONMENT_IS_PTHREAD === 'undefined' || !ENVIRONMENT_IS_PTHREAD) {
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // SDL is told which video driver to use, so the player does not look for an X display.
    ENV.SDL_VIDEODRIVER = 'emscripten';
    // The player keeps its preferences under $XDG_DATA_HOME/callsim: here, the folder on IndexedDB.
    const folder = '/data';
    ENV.XDG_DATA_HOME = folder;
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    const storage = {
      folder: folder,
      writes: 0,       // changes of a file under the folder so far
      savedWrites: 0,  // changes that the last completed save holds
      saving: false,
      saves: 0,        // completed saves
      failures: 0,
      lastError: '',
      retryAt: 0,
      saveIfChanged: function () {
        if (storage.saving || storage.writes === storage.savedWrites || performance.now() < storage.retryAt)
          return;
        const writes = storage.writes;
        storage.saving = true;
        FS.syncfs(false, function (error) {
          storage.saving = false;
          if (error) {
            // Quota or a closed database: said once per failure, tried again a second later.
            storage.failures++;
            storage.lastError = String(error);
            storage.retryAt = performance.now() + 1000;
            console.warn('callsim: the preferences could not be saved to IndexedDB: ' + error);
            return;
          }
          storage.saves++;
          storage.savedWrites = writes;
          // What changed during this save goes in the next one.
          storage.saveIfChanged();
        });
      },
      // True once every change so far is in IndexedDB.
      isSaved: function () { return !storage.saving && storage.writes === storage.savedWrites; },
    };
    const under = function (path) { return path === folder || path.startsWith(folder + '/'); };
    const count = function (path) { if (under(path)) storage.writes++; };
    // Every change of a file goes through one of these (the system calls look them up on FS each time).
    const watch = function (name, pathOf) {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(this, arguments);
        count(pathOf.apply(null, arguments));
        return result;
      };
    };
    const pathOfNode = function (target) { return typeof target === 'string' ? target : FS.getPath(target); };
    watch('write', function (stream) { return stream.path || ''; });
    watch('truncate', pathOfNode);
    watch('unlink', pathOfNode);
    watch('rmdir', pathOfNode);
    watch('mkdir', pathOfNode);
    watch('rename', function (from, to) { count(from); return to; });
    Module.callsimStorage = storage;
    const saveNow = function () { storage.retryAt = 0; storage.saveIfChanged(); };
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden')
        saveNow();
    });
    window.addEventListener('pagehide', saveNow);
    // SDL's audio output, suspended while the frame loop rests with nothing playing (BrowserLoop).
    Module.callsimSetAudio = function (on) {
      const context = Module.SDL2 && Module.SDL2.audioContext;
      if (!context)
        return;
      if (on && context.state === 'suspended')
        context.resume().catch(function () {});
      else if (!on && context.state === 'running')
        context.suspend().catch(function () {});
    };
    // A frame loop resting at a quarter of the display's rate (BrowserLoop) comes back to full rate before
    // it handles a touch, click or key.
    const wake = function () { if (Module._callsim_wake) Module._callsim_wake(); };
    for (const type of ['pointerdown', 'touchstart', 'mousedown', 'keydown', 'wheel'])
      window.addEventListener(type, wake, { capture: true, passive: true });

    // main waits until what IndexedDB holds is in the folder.
    addRunDependency('callsim-preferences');
    FS.syncfs(true, function (error) {
      if (error)
        console.warn('callsim: the saved preferences could not be read from IndexedDB: ' + error);
      // Filling the folder wrote its files; those are what IndexedDB holds already.
      storage.savedWrites = storage.writes;
      removeRunDependency('callsim-preferences');
    });
  });
}
