// The reader's files: the story file fetched into a folder of its own, and the saves folder kept
// in the browser's IndexedDB, filled from it before the program starts (both while the
// WebAssembly module compiles) and written back after every save. Without IndexedDB (a private
// window, storage switched off) the saves folder stays in memory, and the program is told so: a
// save then fails with the reader's own report.

var fenmoorStorage = (function () {
  var savesFolder = '/saves';  // the program's browser_saves_folder
  var workFolder = '/work';    // the program's browser_work_folder

  function indexedDBUsable() {
    try {
      return typeof indexedDB !== 'undefined' && indexedDB !== null &&
             typeof indexedDB.open === 'function';
    } catch (error) {
      return false;  // the browser refuses even to say
    }
  }

  function fetchStory() {
    addRunDependency('fenmoor-story');
    fetch('marshlnd.htx')
      .then(function (response) {
        if (!response.ok) throw new Error('no story file');
        return response.arrayBuffer();
      })
      .then(function (bytes) {
        FS.writeFile(workFolder + '/marshlnd.htx', new Uint8Array(bytes));
      })
      .catch(function () {})  // the reader reports the missing file itself
      .then(function () { removeRunDependency('fenmoor-story'); });
  }

  // The page began opening the database before this script came; its connection is used once
  // open, and without it the file system opens its own.
  function whenOpened(then) {
    var request = window['fenmoorSaves'];
    if (!request) return then();
    var adopt = function () {
      if (!request.error) IDBFS.dbs[savesFolder] = request.result;
      then();
    };
    if (request.readyState === 'done') adopt();
    else request.onsuccess = request.onerror = adopt;
  }

  function fillSaves() {
    if (!indexedDBUsable()) return;
    FS.mount(IDBFS, {}, savesFolder);
    addRunDependency('fenmoor-saves');
    whenOpened(function () {
      FS.syncfs(true, function (error) {
        if (error) {
          FS.unmount(savesFolder);
        } else {
          fenmoorState['keepsFiles'] = true;
        }
        removeRunDependency('fenmoor-saves');
      });
    });
  }

  // Asked after a save, when there is something worth keeping, so the browser does not clear
  // the bookmarks to make room.
  function askToKeep() {
    var storage = navigator.storage;
    if (!storage || !storage.persist) return;
    storage.persisted()
      .then(function (persisted) { return persisted || storage.persist(); })
      .then(function (persisted) { fenmoorState['persisted'] = persisted; }, function () {});
  }

  // At once, as the script loads: the story and the saves are fetched while the module compiles,
  // and the program starts when all three are there.
  Module['preInit'] = function () {
    FS.mkdir(workFolder);
    FS.mkdir(savesFolder);
    fetchStory();
    fillSaves();
  };

  return {
    sync: function () {
      return new Promise(function (resolve) {
        FS.syncfs(false, function (error) {
          resolve(error ? 0 : 1);
          if (!error) askToKeep();
        });
      });
    }
  };
})();

function fenmoorKeepsFiles() {
  return fenmoorState['keepsFiles'] ? 1 : 0;
}

function fenmoorSyncFiles() {
  return fenmoorStorage.sync();
}
