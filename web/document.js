// The document beside the picture: what the screen means, for screen readers and for keyboards,
// built only from what the program tells (fenmoorDescribe, one description of the screen at a
// time, screen_document.hpp). A page is its title as a heading, its lines and its doors as links
// that go through them; the other screens are their words and buttons for their keys; a question
// has a button for each answer. A live region says each new screen, door and question.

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
    return element('button', label, {'type': 'button', 'data-key': key, 'data-focus': 'key ' + key});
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
          line.appendChild(element('a', told['doors'][piece]['word'],
                                   {'href': '#', 'data-door': piece, 'data-focus': 'door ' + piece}));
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
    if (kind === 'colours' && told['selected'] >= 0 && told['selected'] !== before['selected']) {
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

  // Through door `door` of the page shown, by the same keys a reader presses: Down until it is
  // selected, then Enter.
  function goThrough(door) {
    var count = shown['doors'].length;
    var steps = shown['selected'] < 0 ? door + 1 : (door - shown['selected'] + count) % count;
    for (var step = 0; step < steps; ++step) fenmoorKeys.send('ArrowDown');
    fenmoorKeys.send('Enter');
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

function fenmoorDescribe(text) {
  fenmoorDocument.describe(JSON.parse(text));
}
