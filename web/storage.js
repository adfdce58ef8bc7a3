// The reader's files: the story file fetched into a folder of its own, and the saves folder kept
// in the page's own IndexedDB database (index.html opens it: one store, "files", of each file's
// bytes by its name), filled from it before the program starts (both while the WebAssembly
// module compiles) and written back after every save. Without the database (a private window,
// storage switched off) the saves folder stays in memory, and the program is told so: a save
// then fails with the reader's own report.
//
// While the reader is open, another tab may delete or upgrade the database: the connection is
// closed at once so that tab need not wait, and the next save opens it again. A save counts as
// done only when its transaction has completed.

var fenmoorStorage = (function () {
  var savesFolder = '/saves';  // the program's browser_saves_folder
  var workFolder = '/work';    // the program's browser_work_folder
  var store = 'files';
  var connection = null;       // the open database, or null until the next save opens it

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

  function adopt(database) {
    connection = database;
    if (database) {
      database.onversionchange = function () {
        database.close();
        if (connection === database) connection = null;
      };
    }
    return database;
  }

  // The open database: the one index.html began opening, or a new connection after a close.
  function opened() {
    if (connection) return Promise.resolve(connection);
    var opening = window['fenmoorSaves'] || window['fenmoorOpenSaves']();
    window['fenmoorSaves'] = null;
    return opening.then(adopt);
  }

  // Resolves when the transaction has completed; rejects when it failed or was aborted.
  function finished(transaction) {
    return new Promise(function (resolve, reject) {
      transaction.oncomplete = function () { resolve(); };
      transaction.onerror = function (event) {
        event.preventDefault();
        reject(transaction.error);
      };
      transaction.onabort = function () { reject(transaction.error); };
    });
  }

  // The saves of the editions before this one, which the toolchain's file system kept in a
  // database of its own ("/saves": a store "FILE_DATA" of records holding `contents`, by path).
  // Copied once, when the page's own database is new; the old one is left as it was.
  function earlierSaves(database) {
    // Where the browser can list its databases, no empty one is made (and deleted) to find out.
    var listed = indexedDB.databases ? indexedDB.databases() : Promise.resolve(null);
    return listed.then(function (databases) {
      var earlier = !databases || databases.some(function (found) { return found.name === '/saves'; });
      return earlier ? copyEarlierSaves(database) : null;
    }, function () { return copyEarlierSaves(database); });
  }

  function copyEarlierSaves(database) {
    return new Promise(function (resolve) {
      var request = indexedDB.open('/saves');
      var none = false;
      request.onupgradeneeded = function () { none = true; };  // this made an empty one
      request.onerror = function (event) {
        event.preventDefault();
        resolve();
      };
      request.onblocked = function () { resolve(); };
      request.onsuccess = function () {
        var old = request.result;
        var done = function () {
          old.close();
          if (none) indexedDB.deleteDatabase('/saves');
          resolve();
        };
        if (!old.objectStoreNames.contains('FILE_DATA')) return done();
        var reading = old.transaction('FILE_DATA', 'readonly');
        var paths, records;
        reading.objectStore('FILE_DATA').getAllKeys().onsuccess = function (event) {
          paths = event.target.result;
        };
        reading.objectStore('FILE_DATA').getAll().onsuccess = function (event) {
          records = event.target.result;
        };
        finished(reading).then(function () {
          var writing = database.transaction(store, 'readwrite');
          paths.forEach(function (path, at) {
            var name = String(path).split('/').pop();
            var contents = records[at] && records[at]['contents'];
            if (name && name.charAt(0) !== '.' && contents) {
              writing.objectStore(store).put(new Uint8Array(contents), name);
            }
          });
          return finished(writing);
        }).then(done, done);
      };
    });
  }

  // Every file the database holds into the saves folder.
  function fillSaves() {
    addRunDependency('fenmoor-saves');
    opened()
      .then(function (database) {
        if (database && window['fenmoorSavesCreated']) {
          return earlierSaves(database).then(function () { return database; });
        }
        return database;
      })
      .then(function (database) {
        if (!database) return;
        var transaction = database.transaction(store, 'readonly');
        var files = transaction.objectStore(store);
        var names, contents;
        files.getAllKeys().onsuccess = function (event) { names = event.target.result; };
        files.getAll().onsuccess = function (event) { contents = event.target.result; };
        return finished(transaction).then(function () {
          names.forEach(function (name, at) {
            FS.writeFile(savesFolder + '/' + name, new Uint8Array(contents[at]));
          });
          fenmoorState['keepsFiles'] = true;
        });
      })
      .catch(function () {})  // the reader runs from memory and says so when it saves
      .then(function () { removeRunDependency('fenmoor-saves'); });
  }

  // The saves folder's files into the database, in one transaction. Files the folder no longer
  // has stay in storage: the reader replaces its files, it never removes one.
  function writeSaves(database) {
    var transaction = database.transaction(store, 'readwrite');
    var files = transaction.objectStore(store);
    FS.readdir(savesFolder).forEach(function (name) {
      var path = savesFolder + '/' + name;
      if (name.charAt(0) === '.' || !FS.isFile(FS.stat(path).mode)) return;
      files.put(FS.readFile(path), name);
    });
    return finished(transaction);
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
    // 1 once the saves are in storage, 0 when they could not be written there.
    sync: function () {
      return opened()
        .then(function (database) {
          if (!database) throw new Error('no database');
          return writeSaves(database);
        })
        .then(function () {
          askToKeep();
          return 1;
        }, function () { return 0; });
    }
  };
})();

function fenmoorKeepsFiles() {
  return fenmoorState['keepsFiles'] ? 1 : 0;
}

function fenmoorSyncFiles() {
  return fenmoorStorage.sync();
}
