// The web line's terminal: an 80x25 DOS screen whose call runs over a
// WebSocket back to the page's own address. The board sends UTF-8 (its
// code page 437 translated); keys go back as UTF-8, Backspace as the
// backspace character a DOS terminal sends.
(function () {
  'use strict';

  // The PC's sixteen text colours.
  const dosColours = {
    background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa',
    black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
    blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
    brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55',
    brightYellow: '#ffff55', brightBlue: '#5555ff', brightMagenta: '#ff55ff',
    brightCyan: '#55ffff', brightWhite: '#ffffff',
  };

  const status = document.getElementById('status');
  const term = new Terminal({
    cols: 80,
    rows: 25,
    scrollback: 0,
    theme: dosColours,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", "Courier New", monospace',
    fontSize: 16,
    // Bold is the PC's high intensity: a brighter colour, not a heavier face.
    fontWeight: 'normal',
    fontWeightBold: 'normal',
    drawBoldTextInBrightColors: true,
    // Box lines and blocks are drawn to fill their cells, as on a DOS screen.
    customGlyphs: true,
    cursorBlink: true,
  });
  term.open(document.getElementById('screen'));
  term.loadAddon(new CanvasAddon.CanvasAddon());
  window.boardTerminal = term;

  const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
  const address = scheme + '//' + location.host + location.pathname.replace(/[^/]*$/, '') + 'call';
  const show = (state, text) => {
    document.body.dataset.state = state;
    status.textContent = text;
  };
  show('dialling', 'Dialling ' + address + ' ...');

  const socket = new WebSocket(address);
  socket.binaryType = 'arraybuffer';
  socket.onopen = () => show('connected', 'Connected to ' + address);
  socket.onmessage = (event) => term.write(new Uint8Array(event.data));
  socket.onclose = (event) => {
    if (event.reason === 'BUSY') {
      show('busy', 'BUSY: ' + address + ' (reload the page to dial again)');
      return;
    }
    // The board's own modem says NO CARRIER when it hangs up; a call lost
    // on the way ends without it.
    if (event.reason !== 'NO CARRIER') term.write('\r\nNO CARRIER\r\n');
    show('ended', 'NO CARRIER: ' + address + ' (reload the page to call again)');
  };

  const encoder = new TextEncoder();
  term.onData((data) => {
    if (socket.readyState !== WebSocket.OPEN) return;
    socket.send(encoder.encode(data.replace(/\x7f/g, '\b')));
  });
  term.focus();
})();
