// The reader's screen: 80 by 25 cells on a canvas, each cell a whole number of device pixels so
// the text stays crisp at any size and on dense displays. Block and shade characters and the box
// lines are drawn as rectangles, so the title's logo and the frames join without seams. The
// canvas is for sight only: what the screen means is in the document beside it (document.js).
// Blinking cells (attribute bit 7) blink by a timer that redraws only them, and stand still when
// the reader asks the system for reduced motion. A reader may prefer monochrome: the colours are
// then drawn as shades of grey.

var fenmoorScreen = (function () {
  var columns = 80;
  var rows = 25;
  var blinkMilliseconds = 267;  // as the PC's adapters blink, about twice a second
  var rgb = [
    [0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170],
    [170, 0, 0], [170, 0, 170], [170, 85, 0], [170, 170, 170],
    [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255],
    [255, 85, 85], [255, 85, 255], [255, 255, 85], [255, 255, 255]
  ];
  // The box-drawing characters 0xB3-0xDA, each as its arms up, right, down and left: 0 none,
  // 1 a single line, 2 a double one.
  var boxArms = ('1010 1011 1012 2021 0021 0012 2022 2020 0022 2002 2001 1002 0011 1100 1101 ' +
                 '0111 1110 0101 1111 1210 2120 2200 0220 2202 0222 2220 0202 2222 1202 2101 ' +
                 '0212 0121 2100 1200 0210 0120 2121 1212 1001 0110').split(' ');
  var shades = {0xB0: 0.25, 0xB1: 0.5, 0xB2: 0.75};

  var cells = new Uint16Array(columns * rows).fill(0x0720);
  var glyphs = [];
  var holder = document.getElementById('holder');
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', {alpha: false});
  var width = 8;    // of a cell, in device pixels
  var height = 16;
  var stroke = 1;   // of a box line
  var monochrome = false;
  var greys = [];
  var blinkVisible = true;
  var blinkTimer = 0;
  var stillMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

  var shownOnce = false;  // the program has shown its first screen
  fenmoorState['cells'] = cells;
  fenmoorState['glyphs'] = glyphs;

  // The grey each colour shows as on a monochrome display, by its brightness.
  rgb.forEach(function (colour) {
    greys.push(Math.round(0.299 * colour[0] + 0.587 * colour[1] + 0.114 * colour[2]));
  });

  function css(level) {
    return 'rgb(' + level[0] + ',' + level[1] + ',' + level[2] + ')';
  }

  // The colours of each attribute, worked out once for the colours in use.
  var colourCache = [];
  function colours(attribute) {
    return colourCache[attribute] || (colourCache[attribute] = workOutColours(attribute));
  }

  // The colours of a cell: [foreground, background] as CSS colours.
  function workOutColours(attribute) {
    var foreground = attribute & 15;
    var background = (attribute >> 4) & 7;
    if (!monochrome) return [css(rgb[foreground]), css(rgb[background])];
    var front = greys[foreground];
    var back = greys[background];
    // Text must stay readable in grey where two colours are about as bright.
    if (Math.abs(front - back) < 64) front = back < 128 ? 255 : 0;
    return [css([front, front, front]), css([back, back, back])];
  }

  function fill(x, y, w, h) {
    if (w > 0 && h > 0) context.fillRect(x, y, w, h);
  }

  // One arm of a box character, from the cell's edge to its middle. Where a line meets a double
  // line across it, it stops at the nearer of the two when that double line runs on through the
  // cell, and at the farther when the double line ends there, so corners and crossings join.
  function boxArm(x, y, direction, arms) {
    var weight = arms[direction];
    var middleX = x + Math.floor((width - stroke) / 2);
    var middleY = y + Math.floor((height - stroke) / 2);
    var gap = stroke * 2;  // from the middle to each line of a double
    var vertical = direction === 0 || direction === 2;
    var across = vertical ? [arms[3], arms[1]] : [arms[0], arms[2]];  // left or up side first
    var offsets = weight === 2 ? [-gap, gap] : [0];
    offsets.forEach(function (offset, side) {
      var reach;  // how far from the middle, toward this arm's edge, the line begins
      if (weight === 1) {
        var doubles = (across[0] === 2 ? 1 : 0) + (across[1] === 2 ? 1 : 0);
        reach = doubles === 2 ? gap : doubles === 1 ? -gap : 0;
      } else {
        reach = across[side] === 2 ? gap : across[1 - side] === 2 ? -gap : 0;
      }
      if (vertical) {
        var lineX = middleX + offset;
        if (direction === 2) fill(lineX, middleY + reach, stroke, y + height - middleY - reach);
        else fill(lineX, y, stroke, middleY - reach + stroke - y);
      } else {
        var lineY = middleY + offset;
        if (direction === 1) fill(middleX + reach, lineY, x + width - middleX - reach, stroke);
        else fill(x, lineY, middleX - reach + stroke - x, stroke);
      }
    });
  }

  // Draws a character as shapes when it is one; false when the font is to draw it.
  function drawShape(character, x, y) {
    var halfWidth = Math.floor(width / 2);
    var halfHeight = Math.floor(height / 2);
    switch (character) {
      case 0xDB: fill(x, y, width, height); return true;
      case 0xDC: fill(x, y + halfHeight, width, height - halfHeight); return true;
      case 0xDD: fill(x, y, halfWidth, height); return true;
      case 0xDE: fill(x + halfWidth, y, width - halfWidth, height); return true;
      case 0xDF: fill(x, y, width, halfHeight); return true;
    }
    if (shades[character]) {
      context.globalAlpha = shades[character];
      fill(x, y, width, height);
      context.globalAlpha = 1;
      return true;
    }
    if (character >= 0xB3 && character <= 0xDA) {
      var arms = boxArms[character - 0xB3].split('').map(Number);
      for (var direction = 0; direction < 4; ++direction) {
        if (arms[direction]) boxArm(x, y, direction, arms);
      }
      return true;
    }
    return false;
  }

  function drawCell(index) {
    var cell = cells[index];
    var character = cell & 255;
    var attribute = cell >> 8;
    var x = (index % columns) * width;
    var y = Math.floor(index / columns) * height;
    var pair = colours(attribute);
    context.fillStyle = pair[1];
    context.fillRect(x, y, width, height);
    if ((attribute & 0x80) && !blinkVisible) return;
    if (character === 0 || character === 0x20 || character === 0xFF) return;
    context.fillStyle = pair[0];
    if (!drawShape(character, x, y)) {
      context.fillText(glyphs[character], x + width / 2, y + height / 2 + 1, width);
    }
  }

  function drawAll() {
    for (var index = 0; index < cells.length; ++index) drawCell(index);
  }

  function hasBlinkingCells() {
    for (var index = 0; index < cells.length; ++index) {
      if (cells[index] & 0x8000) return true;
    }
    return false;
  }

  function blink() {
    blinkVisible = !blinkVisible;
    fenmoorState['blinkPhases']++;
    for (var index = 0; index < cells.length; ++index) {
      if (cells[index] & 0x8000) drawCell(index);
    }
  }

  // Runs the blink timer only while something blinks, the page is seen and motion is welcome.
  function updateBlinking() {
    var wanted = !stillMotion.matches && !document.hidden && hasBlinkingCells();
    if (wanted && !blinkTimer) {
      blinkTimer = setInterval(blink, blinkMilliseconds);
    } else if (!wanted && blinkTimer) {
      clearInterval(blinkTimer);
      blinkTimer = 0;
      if (!blinkVisible) blink();
    }
    fenmoorState['blinking'] = blinkTimer !== 0;
  }

  // Whole device pixels per cell, as large as the space allows, a cell from 1.6 to 2.2 times as
  // high as it is wide.
  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var space = holder.getBoundingClientRect();
    var widest = Math.floor(space.width * ratio / columns);
    var highest = Math.floor(space.height * ratio / rows);
    width = Math.max(4, Math.min(widest, Math.floor(highest / 1.6)));
    height = Math.max(8, Math.min(highest, Math.floor(width * 2.2)));
    stroke = Math.max(1, Math.round(width / 9));
    canvas.width = width * columns;
    canvas.height = height * rows;
    canvas.style.width = width * columns / ratio + 'px';
    canvas.style.height = height * rows / ratio + 'px';
    var family = getComputedStyle(canvas).fontFamily;
    // As large as the cell's width allows, and short enough for the cell's height.
    context.font = '100px ' + family;
    var advance = context.measureText('M').width / 100;
    var size = Math.max(6, Math.min(Math.floor(width / advance), Math.floor(height * 0.9)));
    context.font = size + 'px ' + family;
    context.textAlign = 'center';
    context.textBaseline = 'middle';
    // A canvas just sized is black, as blank cells are, until the program first shows its screen.
    if (fenmoorState['redraws']) drawAll();
  }

  function setMonochrome(on) {
    monochrome = on;
    colourCache = [];
    document.getElementById('display').setAttribute('aria-pressed', on ? 'true' : 'false');
    try {
      window['localStorage'].setItem('fenmoor-display', on ? 'monochrome' : 'colour');
    } catch (error) {}  // no storage: the choice lasts for this visit
    drawAll();
    fenmoorState['redraws']++;
  }

  try {
    monochrome = window['localStorage'].getItem('fenmoor-display') === 'monochrome';
  } catch (error) {}
  document.getElementById('display').setAttribute('aria-pressed', monochrome ? 'true' : 'false');
  document.getElementById('display').addEventListener('click', function () {
    setMonochrome(!monochrome);
  });

  return {
    start: function () {
      for (var byte = 0; byte < 256; ++byte) glyphs.push(String.fromCodePoint(_fenmoor_glyph(byte)));
      layout();
      var pending = false;
      new ResizeObserver(function () {
        if (pending) return;
        pending = true;
        requestAnimationFrame(function () { pending = false; layout(); });
      }).observe(holder);
      stillMotion.addEventListener('change', updateBlinking);
      document.addEventListener('visibilitychange', updateBlinking);
    },

    // `pairs` holds (index, cell) pairs of the cells to show anew.
    present: function (pairs) {
      for (var at = 0; at < pairs.length; at += 2) {
        cells[pairs[at]] = pairs[at + 1];
        drawCell(pairs[at]);
      }
      updateBlinking();
      fenmoorState['redraws']++;
      if (!shownOnce) {
        shownOnce = true;
        setTimeout(fenmoorKeepOffline, 0);
      }
    }
  };
})();

function fenmoorPresent(pairs) {
  fenmoorScreen.present(pairs);
}
