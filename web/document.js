// The document beside the picture: what the screen means, for screen readers and for keyboards,
// built only from what the program tells (its display hints, through fenmoorHint below). A page
// is its title as a heading, its lines and its doors as links that go through them; the other
// screens are their words and buttons for their keys; a question has a button for each answer.
// A live region says each new screen, door and question.

var fenmoorDocument = (function () {
  var section = document.getElementById('document');
  var heading = document.getElementById('shown-heading');
  var body = document.getElementById('shown');
  var promptBox = document.getElementById('prompt');
  var said = document.getElementById('said');

  // The keys each screen takes, as buttons: [name, the key as the browser names it].
  var screenKeys = {
    'title': [['Begin reading', 'Enter'], ['Help', 'Escape']],
    'help': [['Next help page', 'PageDown'], ['Previous help page', 'PageUp'],
             ['Continue reading', 'Escape']],
    'map': [['Next map', 'Enter'], ['Continue reading', 'Escape']],
    'bookmarks': [['Set a bookmark here', 's'], ['Jump to a bookmark', 'j'],
                  ['Erase bookmarks', 'e'], ['Continue reading', 'Escape']],
    'colours': [['Normal text', 't'], ['Normal door', 'd'], ['Selected door', 's'],
                ['Toggle blinking', 'b'], ['Continue reading', 'Escape']]
  };
  var answerNames = {'y': 'Yes', 'n': 'No', 'Enter': 'Continue'};
  var headings = {'title': 'Title screen', 'colours': 'Colours', 'blank': 'Quitting'};

  var shown = null;     // the screen last told
  var content = '';     // what its document was built from, but for the selection and prompt
  var saidLast = '';

  function say(text) {
    if (!text) return;
    // The same words again are still a change the region announces.
    said.textContent = text === saidLast ? text + '\u00a0' : text;
    saidLast = said.textContent;
  }

  function element(name, text, attributes) {
    var made = document.createElement(name);
    if (text) made.textContent = text;
    for (var key in attributes || {}) made.setAttribute(key, attributes[key]);
    return made;
  }

  function keyButton(label, key) {
    return element('button', label,
                   {'type': 'button', 'data-key': key, 'data-focus': 'key ' + key});
  }

  function focusInside() {
    return section.contains(document.activeElement);
  }

  function headingOf(told) {
    if (told['shown'] === 'page') return told['title'];
    return headings[told['shown']] || told['lines'][0] || '';
  }

  function buildPage(told) {
    if (told['end']) body.appendChild(element('p', 'The end of a branch.'));
    told['lines'].forEach(function (pieces) {
      var line = element('p');
      pieces.forEach(function (piece) {
        if (typeof piece === 'number') {
          line.appendChild(element('a', told['doors'][piece]['word'], {
            'href': '#', 'data-door': piece, 'data-focus': 'door ' + piece
          }));
        } else {
          line.appendChild(document.createTextNode(piece));
        }
      });
      body.appendChild(line);
    });
  }

  function buildWords(told) {
    var lines = told['lines'];
    var start = told['shown'] === 'title' || told['shown'] === 'colours' ? 0 : 1;
    if (told['shown'] === 'map' && told['title']) {
      body.appendChild(element('p', 'You are here: ' + told['title']));
    }
    for (var at = start; at < lines.length; ++at) body.appendChild(element('p', lines[at]));
    if (told['shown'] === 'bookmarks') {
      var list = element('ol', '', {'id': 'bookmark-list', 'aria-label': 'Bookmarks set'});
      told['list'].forEach(function (title) { list.appendChild(element('li', title)); });
      if (!told['list'].length) body.appendChild(element('p', 'No bookmarks are set.'));
      body.appendChild(list);
    }
    var keys = screenKeys[told['shown']];
    if (keys) {
      var group = element('div', '', {'role': 'group', 'aria-label': 'Keys'});
      keys.forEach(function (key) { group.appendChild(keyButton(key[0], key[1])); });
      body.appendChild(group);
    }
  }

  // The door selected, and the bookmark line marked while one is being chosen.
  function markSelection(told) {
    body.querySelectorAll('[data-door]').forEach(function (link) {
      if (Number(link.getAttribute('data-door')) === told['selected']) {
        link.setAttribute('aria-current', 'true');
      } else {
        link.removeAttribute('aria-current');
      }
    });
    if (told['shown'] === 'colours') {
      ['t', 'd', 's'].forEach(function (key, colour) {
        var button = body.querySelector('[data-key="' + key + '"]');
        if (colour === told['selected']) button.setAttribute('aria-current', 'true');
        else button.removeAttribute('aria-current');
      });
    }
    var list = document.getElementById('bookmark-list');
    if (!list) return;
    var choosing = told['selected'] >= 0;
    Array.prototype.forEach.call(list.children, function (item, line) {
      var button = item.querySelector('button');
      if (choosing && !button) {
        button = element('button', item.textContent,
                         {'type': 'button', 'data-line': line, 'data-focus': 'line ' + line});
        item.textContent = '';
        item.appendChild(button);
      } else if (!choosing && button) {
        item.textContent = button.textContent;
        button = null;
      }
      if (button && line === told['selected']) button.setAttribute('aria-current', 'true');
      else if (button) button.removeAttribute('aria-current');
    });
  }

  function showPrompt(text, answers) {
    promptBox.textContent = '';
    if (!text) return;
    promptBox.appendChild(element('p', text));
    answers.forEach(function (key) {
      promptBox.appendChild(keyButton(answerNames[key] || key, key));
    });
  }

  function describe(told) {
    var kind = told['shown'];
    if (kind === 'prompt') {
      var answering = focusInside();
      showPrompt(told['prompt'], told['answers']);
      say(told['prompt']);
      if (answering && !focusInside()) heading.focus();
      return;
    }
    var built = JSON.stringify([kind, told['title'], told['lines'], told['list'], told['doors']]);
    var before = shown;
    var wasInside = focusInside();
    var focused = wasInside && document.activeElement.getAttribute('data-focus');
    var words = [];
    var rebuilt = built !== content;
    if (rebuilt) {
      content = built;
      heading.textContent = headingOf(told);
      body.textContent = '';
      if (kind === 'page') buildPage(told);
      else buildWords(told);
      words.push(heading.textContent);
    }
    markSelection(told);
    if (kind === 'page' && before && before['shown'] === 'page' && words.length === 0 &&
        told['selected'] !== before['selected'] && told['selected'] >= 0) {
      words.push(told['doors'][told['selected']]['word'] + ', selected');
    }
    if (kind === 'colours' && told['selected'] >= 0 &&
        (!before || told['selected'] !== before['selected'])) {
      words.push(screenKeys['colours'][told['selected']][0] +
                 ', being changed: the arrow keys move the marker');
    }
    if (kind === 'bookmarks' && told['selected'] >= 0) {
      words.push(told['list'][told['selected']] + ', marked');
    }
    var prompting = told['prompt'] !== (before && before['prompt']) || words.length;
    showPrompt(told['prompt'], told['answers']);
    if (told['prompt'] && prompting) words.push(told['prompt']);
    say(words.join('. '));
    shown = told;
    // Whoever reads the document goes on from the new screen's heading, or from the same control.
    if (wasInside && !section.contains(document.activeElement)) {
      var again = !rebuilt && focused && section.querySelector('[data-focus="' + focused + '"]');
      (again || heading).focus();
    }
  }

  // Through door `door` of the page shown, as a press on its word goes: the same way in as a
  // click or a tap on the screen.
  function goThrough(door) {
    var place = shown['doors'][door];
    fenmoorKeys.press(place['row'], place['column'], 0);
  }

  // A bookmark line chosen while the menu asks for one: Down to it, then Enter.
  function chooseLine(line) {
    var count = shown['list'].length;
    var steps = (line - shown['selected'] + count) % count;
    for (var step = 0; step < steps; ++step) fenmoorKeys.send('ArrowDown');
    fenmoorKeys.send('Enter');
  }

  section.addEventListener('click', function (event) {
    var target = event.target.closest('[data-door], [data-line], [data-key]');
    if (!target || !shown || fenmoorState['ended']) return;
    event.preventDefault();
    if (target.hasAttribute('data-door')) goThrough(Number(target.getAttribute('data-door')));
    else if (target.hasAttribute('data-line')) chooseLine(Number(target.getAttribute('data-line')));
    else fenmoorKeys.send(target.getAttribute('data-key'));
  });

  // The reader has ended: the document says so, and what the program said last stays.
  function ended(notice) {
    heading.textContent = notice;
    body.textContent = '';
    content = '';
    say(promptBox.textContent ? promptBox.textContent + ' ' + notice : notice);
  }

  return {describe: describe, ended: ended};
})();

// The program's display hints, field by field (browser_page.cpp), made into what the document is
// built from: words only. Drawing characters are left out, letter-spaced headings read as words
// ("F E N M O O R" as "Fenmoor"), and the dot leaders of the key lists ("Help.......ESC") read
// as "Help: ESC". On a page each line is its text pieces and door numbers.
var fenmoorHint = (function () {
  var kinds = ['blank', 'title', 'page', 'help', 'map', 'bookmarks', 'colours', 'prompt'];
  var told = null;

  // The code page 437 bytes of a NUL-ended string at `address` in the program's memory.
  function bytesAt(address) {
    var bytes = [];
    if (address) while (HEAPU8[address]) bytes.push(HEAPU8[address++]);
    return bytes;
  }

  // Box lines, blocks and shades; the bookmark screen's bullets, the list's and the map's marks.
  function isDrawing(byte) {
    return (byte >= 0xB0 && byte <= 0xDF) || byte === 0xF9 || byte === 0xFA || byte === 0xFB ||
           byte === 0xFE || byte === 4 || byte === 0;
  }

  // Bytes as their glyphs; drawing characters as `drawing`, a console text's breaks as blanks.
  function glyphs(bytes, drawing) {
    return bytes.map(function (byte) {
      if (byte === 9 || byte === 10 || byte === 13) return ' ';
      return isDrawing(byte) ? drawing : fenmoorState['glyphs'][byte];
    }).join('');
  }

  function hasWord(text) { return /[A-Za-z0-9]/.test(text); }

  function readable(text) {
    text = text.trim();
    if (/^[A-Za-z]( +[A-Za-z])+$/.test(text) && text.replace(/ /g, '').length >= 3) {
      return text.split(/ {2,}/).map(function (word) {
        word = word.replace(/ /g, '');
        return word.charAt(0).toUpperCase() + word.slice(1).toLowerCase();
      }).join(' ');
    }
    return text.replace(/ +/g, ' ');
  }

  // The words of a built-in screen image: escapes skipped, at most the screen's 2000 cells, each
  // row's pieces parted by drawing characters and by gaps of three blanks or more.
  function imageWords(bytes) {
    var cells = [];
    for (var at = 0; at < bytes.length && cells.length < 2000; ++at) {
      if (bytes[at] === 0x5E && at + 1 < bytes.length && bytes[++at] !== 0x5E) continue;
      cells.push(bytes[at]);
    }
    var words = [];
    for (var row = 0; row < cells.length; row += 80) {
      glyphs(cells.slice(row, row + 80), '   ').split(/ {3,}/).forEach(function (piece) {
        piece = readable(piece).replace(/ *\.{2,} *(?=[^ .])/g, ': ');
        if (hasWord(piece)) words.push(piece);
      });
    }
    return words;
  }

  // A page's rows: each its text and its doors, left to right, in the order they stand.
  function pageLines(bytes, doors) {
    var lines = [];
    for (var row = 0; row < 25; ++row) {
      var cells = bytes.slice(row * 80, row * 80 + 80);
      if (row === 0 && cells[0] === 0xF0) cells[0] = 0x20;
      var text = glyphs(cells, ' ');
      var here = [];
      doors.forEach(function (door, number) {
        if (door['row'] === row + 1) here.push([door['column'] - 1, number]);
      });
      here.sort(function (a, b) { return a[0] - b[0]; });
      if (!here.length) {
        var line = readable(text);
        if (hasWord(line)) lines.push([line]);
        continue;
      }
      var pieces = [];
      var from = 0;
      here.forEach(function (door) {
        // A blank beside a door stays, so that the words around it do not run together.
        var before = text.slice(from, door[0]).replace(/ +/g, ' ');
        if (from === 0) before = before.replace(/^ /, '');
        if (before) pieces.push(before);
        pieces.push(door[1]);
        from = door[0] + doors[door[1]]['word'].length;
      });
      var rest = text.slice(from).replace(/ +/g, ' ').replace(/ $/, '');
      if (rest) pieces.push(rest);
      lines.push(pieces);
    }
    return lines;
  }

  return {
    begin: function (shown, title, pageText, image, selected, prompt, answers) {
      told = {
        'shown': kinds[shown], 'title': glyphs(bytesAt(title), ' '),
        'pageText': pageText ? bytesAt(pageText) : null, 'image': image ? bytesAt(image) : null,
        'selected': selected, 'prompt': readable(glyphs(bytesAt(prompt), ' ')),
        'answers': bytesAt(answers).map(function (byte) {
          return byte === 13 ? 'Enter' : String.fromCharCode(byte);
        }),
        'doors': [], 'list': [], 'lines': [], 'end': false
      };
    },
    door: function (word, row, column) {
      told['doors'].push({'word': glyphs(bytesAt(word), ' '), 'row': row, 'column': column});
    },
    line: function (line) {
      var bytes = bytesAt(line);
      // The chooser's lines are images of their own; the bookmark list's are titles.
      told['list'].push(told['shown'] === 'colours' ? imageWords(bytes).join(' ')
                                                    : glyphs(bytes, ' '));
    },
    end: function () {
      if (told['pageText']) {
        told['end'] = told['pageText'][0] === 0xF0;
        told['lines'] = pageLines(told['pageText'], told['doors']);
      } else if (told['image']) {
        told['lines'] = imageWords(told['image']);
      }
      if (told['shown'] === 'colours') {
        told['lines'] = told['list'];
        told['list'] = [];
      }
      fenmoorDocument.describe(told);
    }
  };
})();
