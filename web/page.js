// The page around the reader: the program's settings, what the tests and the benchmark may read
// (window.fenmoor), the end of a reading and beginning again, and the offline copy. Emscripten
// puts this file, and the other page scripts after it, inside its own code, so the names shared
// with the page, the tests or Emscripten are written in brackets and survive minifying.

var fenmoorState = {
  'redraws': 0,        // presents of the screen, one before every wait for a key
  'ended': false,      // the reader has ended; its last screen stays
  'keepsFiles': false, // the saves are kept in the browser's storage
  'persisted': null,   // the browser's answer when asked to keep that storage for good
  'blinking': false,   // blinking cells are being blinked now
  'blinkPhases': 0,    // blink phases drawn so far
  'cells': null,       // the 2000 cells shown, character in the low byte
  'glyphs': null,      // the character of each cell byte, for reading the cells as text
  'failure': null      // why the program stopped, when it stopped unexpectedly
};
window['fenmoor'] = fenmoorState;

Module['print'] = function (text) { console.log(text); };
Module['printErr'] = function (text) { console.error(text); };
Module['onRuntimeInitialized'] = function () {
  fenmoorScreen.start();
  fenmoorKeys.start();
};
// The page began compiling the module as it arrived; where it could not (a host that does not name
// the module's type, a browser without streaming), the module is compiled from its bytes.
Module['instantiateWasm'] = function (imports, received) {
  (window['fenmoorModule'] || Promise.reject())
    .catch(function () {
      return fetch('fenmoor.wasm')
        .then(function (response) {
          if (!response.ok) throw new Error('no module');
          return response.arrayBuffer();
        })
        .then(function (bytes) { return WebAssembly.compile(bytes); });
    })
    .then(function (module) { return WebAssembly.instantiate(module, imports); })
    .then(received, abort);
  return {};
};
Module['onAbort'] = function (reason) {
  fenmoorState['failure'] = String(reason);
  fenmoorEnded(-1);
};

// Called by the program once the reader has ended, with its exit status.
function fenmoorEnded(status) {
  fenmoorState['ended'] = true;
  var notice = document.getElementById('ended');
  if (status < 0) {
    notice.querySelector('p').textContent = 'The reader stopped unexpectedly.';
  }
  notice.hidden = false;
  fenmoorDocument.ended(notice.querySelector('p').textContent);
}

function fenmoorBeginAgain() {
  location.reload();
}

document.getElementById('again').addEventListener('click', fenmoorBeginAgain);

// After one visit the whole site is kept by the service worker, so the work opens offline. It
// is asked for once the first screen is shown, so that copying the site does not slow that.
function fenmoorKeepOffline() {
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(function () {});
  }
}
