// Keys: every key the browser reports, and every press on the touch key bar, goes by its name to
// the program, which gives back the PC's bytes for it and whether the reader uses it; only then
// is the browser's own action for the key prevented. The bytes wait here until the program takes
// them, in line with the presses on the screen's cells (press); a program waiting for a key is
// woken by the first. A press is held as 0x1000000 + button * 0x10000 + row * 0x100 + column.

var fenmoorKeys = (function () {
  var held = [];        // key bytes and presses not yet taken
  var waiting = null;   // resolves the program's wait for a key
  var early = [];       // keys (and presses after them) before the program could translate them
  var ready = false;

  function modifiers(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
           (event.metaKey ? 8 : 0);
  }

  // Hands a key to the program; true when the reader has a use for it.
  function forward(name, mods) {
    if (!ready) {
      early.push([name, mods]);
      return false;
    }
    // Written into the program's own buffer: a call with a string on the stack would count as
    // a second run of the program while it waits.
    stringToUTF8(name, _fenmoor_key_name(), 32);
    var packed = _fenmoor_key(mods);
    var count = packed & 3;
    if (count > 0) held.push((packed >> 8) & 255);
    if (count > 1) held.push((packed >> 16) & 255);
    if (count > 0) wakeProgram();
    return (packed & 4) !== 0;
  }

  function wakeProgram() {
    if (waiting) {
      var wake = waiting;
      waiting = null;
      wake(held.shift());
    }
  }

  // A press of the pointer's button (0 the main one, a touch, a pen) on the screen's cell at
  // row and column, both from 1; the same way in as a key, so it waits in line with them.
  function press(row, column, button) {
    if (fenmoorState['ended']) return;
    var packed = 0x1000000 + button * 0x10000 + row * 0x100 + column;
    if (!ready) {
      early.push([null, packed]);  // behind the keys that came first
      return;
    }
    held.push(packed);
    wakeProgram();
  }

  // Enter and Space belong to a focused button or link: they press it, and the reader never
  // hears them.
  function pressesControl(event) {
    return (event.key === 'Enter' || event.key === ' ' || event.key === 'Spacebar') &&
           event.target.closest && event.target.closest('button, a[href], input, select, textarea');
  }

  document.addEventListener('keydown', function (event) {
    if (event.isComposing || pressesControl(event)) return;
    if (fenmoorState['ended']) {
      if (event.key === 'Enter') {
        event.preventDefault();
        fenmoorBeginAgain();
      }
      return;
    }
    if (forward(event.key, modifiers(event))) event.preventDefault();
  });

  // The touch key bar: its buttons never take the focus, so a keyboard's keys still come here.
  var bar = document.getElementById('keys');
  bar.addEventListener('pointerdown', function (event) { event.preventDefault(); });
  bar.addEventListener('click', function (event) {
    var button = event.target.closest('button[data-key]');
    if (!button) return;
    if (fenmoorState['ended']) {
      if (button.getAttribute('data-key') === 'Enter') fenmoorBeginAgain();
      return;
    }
    forward(button.getAttribute('data-key'), 0);
  });
  function showBar() { document.body.classList.add('touch'); }
  if (window.matchMedia('(pointer: coarse)').matches) showBar();
  window.addEventListener('touchstart', showBar, {once: true, passive: true});

  return {
    start: function () {
      ready = true;
      early.splice(0).forEach(function (key) {
        if (key[0] === null) held.push(key[1]);
        else forward(key[0], key[1]);
      });
    },
    // A key the page's own controls press for the reader, as the browser names it.
    send: function (name) {
      if (!fenmoorState['ended']) forward(name, 0);
    },
    press: press,
    take: function () { return held.length ? held.shift() : -1; },
    next: function () {
      if (held.length) return Promise.resolve(held.shift());
      return new Promise(function (resolve) { waiting = resolve; });
    }
  };
})();

function fenmoorTakeKey() {
  return fenmoorKeys.take();
}

function fenmoorNextKey() {
  return fenmoorKeys.next();
}
