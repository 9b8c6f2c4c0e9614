// Drives Debian's chromium for the tests: commands come as JSON lines on
// standard input, and each answer and everything the pages' WebSockets
// receive go out as JSON lines on standard output.
//   {"id":1,"op":"open","tab":"a","url":"http://127.0.0.1:8080/"}
//   {"id":2,"op":"type","tab":"a","text":"john doe\r"}   ("\r" Enter, "\b" Backspace)
//   {"id":3,"op":"press","tab":"a","key":"ArrowUp"}
//   {"id":4,"op":"eval","tab":"a","expr":"document.title"}
//   {"id":5,"op":"screenshot","tab":"a","path":"/tmp/shot.png"}
//   {"id":6,"op":"close","tab":"a"}
// out: {"id":1,"ok":true,"value":...} | {"tab":"a","frame":"<base64>"} (received)
//      | {"tab":"a","sent":"<base64>"} | {"tab":"a","closed":true}
import { createInterface } from 'node:readline';
import { chromium } from 'playwright-core';

const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';
const browser = await chromium.launch({
  executablePath,
  args: ['--no-sandbox', '--disable-gpu', '--font-render-hinting=none'],
});
const context = await browser.newContext({ viewport: { width: 1000, height: 600 }, deviceScaleFactor: 1 });
const tabs = new Map();
const say = (message) => process.stdout.write(JSON.stringify(message) + '\n');

async function open(tab, url) {
  const page = await context.newPage();
  tabs.set(tab, page);
  page.on('websocket', (socket) => {
    socket.on('framereceived', ({ payload }) => {
      const bytes = typeof payload === 'string' ? Buffer.from(payload) : payload;
      say({ tab, frame: bytes.toString('base64') });
    });
    socket.on('framesent', ({ payload }) => {
      const bytes = typeof payload === 'string' ? Buffer.from(payload) : payload;
      say({ tab, sent: bytes.toString('base64') });
    });
    socket.on('close', () => say({ tab, closed: true }));
  });
  await page.goto(url);
  await page.waitForFunction(() => window.boardTerminal !== undefined);
}

async function type(page, text) {
  for (const ch of text) {
    if (ch === '\r') await page.keyboard.press('Enter');
    else if (ch === '\b') await page.keyboard.press('Backspace');
    else await page.keyboard.type(ch);
  }
}

const operations = {
  open: (c) => open(c.tab, c.url),
  type: (c) => type(tabs.get(c.tab), c.text),
  press: (c) => tabs.get(c.tab).keyboard.press(c.key),
  eval: (c) => tabs.get(c.tab).evaluate(c.expr),
  screenshot: (c) => tabs.get(c.tab).screenshot({ path: c.path }).then(() => c.path),
  close: async (c) => {
    await tabs.get(c.tab).close();
    tabs.delete(c.tab);
  },
};

// One command at a time, in order, so typing is never interleaved.
let queue = Promise.resolve();
const lines = createInterface({ input: process.stdin });
lines.on('line', (line) => {
  const command = JSON.parse(line);
  queue = queue.then(async () => {
    try {
      const value = await operations[command.op](command);
      say({ id: command.id, ok: true, value: value ?? null });
    } catch (error) {
      say({ id: command.id, ok: false, error: String(error) });
    }
  });
});
lines.on('close', () => queue.then(() => browser.close()));
