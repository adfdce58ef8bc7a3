// Presses on the screen: a click, a tap or a pen's touch on the canvas goes to the program as a
// press on the cell under it, in line with the keys (fenmoorKeys.press). The canvas is measured
// as it stands on the page, so the cell is right at any scale. Its styles (index.html) keep a
// tap from zooming, waiting for a second tap or selecting anything.

(function () {
  var canvas = document.getElementById('screen');
  canvas.addEventListener('pointerdown', function (event) {
    if (!event.isPrimary || event.button !== 0) return;  // a second finger, another button
    event.preventDefault();
    var box = canvas.getBoundingClientRect();
    var column = Math.floor((event.clientX - box.left) * 80 / box.width) + 1;
    var row = Math.floor((event.clientY - box.top) * 25 / box.height) + 1;
    if (column >= 1 && column <= 80 && row >= 1 && row <= 25) fenmoorKeys.press(row, column, 0);
  });
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
})();
