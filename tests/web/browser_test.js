// The web host in Debian's Chromium, headless, through the DevTools protocol
// (playwright-core: a well-kept driver that speaks it to a browser we name, downloads
// no browser of its own, and gives input, screenshots and the console in one API).
//   node browser_test.js WEB_DIR OUT_DIR [REFERENCE.png]
// Plays the headless host's scripted opening on a 640 x 1136 canvas with a fixed seed
// and clock: the splash, the main menu, the daily gift collected, Play, the intro, one
// group selected and cleared (the score read back through the page's test hook), a
// pause, a reload of the page right after that save point, Continue: the same board and
// score; a lost WebGL context restored; a group cleared by the keyboard. The picture
// after the first clear is compared with the headless host's (REFERENCE).
// Any console error or page error fails the run. Prints the timing figures.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {chromium} = require('playwright-core');
const {serve} = require('./serve.js');
const {comparePictures} = require('./picture.js');

const [webDir, outDir, reference] = process.argv.slice(2);
const QUERY = '?seed=5&clock=1767268800&lang=en_US';
const FLAGS = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];

function fail(message) {
  throw new Error(message);
}

async function state(page) {
  return JSON.parse(await page.evaluate(() => UTF8ToString(Module._huedrop_state())));
}

// Waits until the game's clock has moved by `seconds` (frames run on real time in the
// browser; the clock moves only while frames run, so a still screen waits real time).
async function waitGame(page, seconds) {
  const start = (await state(page)).clock;
  const began = Date.now();
  for (;;) {
    const s = await state(page);
    if (s.clock - start >= seconds) return s;
    if (!s.framePending && !s.timer && Date.now() - began >= seconds * 1000) return s;
    if (Date.now() - began > seconds * 1000 * 6 + 20000) fail(`the game clock stood still (${JSON.stringify(s)})`);
    await page.waitForTimeout(50);
  }
}

async function tap(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  const cx = await page.evaluate(([dx]) => Module._huedrop_design_to_css_x(dx), [x]);
  const cy = await page.evaluate(([dy]) => Module._huedrop_design_to_css_y(dy), [y]);
  await page.mouse.click(box.x + cx, box.y + cy);
}

async function waitFor(page, what, test, timeoutMs) {
  const began = Date.now();
  for (;;) {
    const s = await state(page);
    if (test(s)) return s;
    if (Date.now() - began > timeoutMs) fail(`timed out waiting for ${what}: ${JSON.stringify(s)}`);
    await page.waitForTimeout(50);
  }
}

// The page's main-thread CPU (Chromium's TaskDuration) per second over `seconds`, and
// the frames the game ran and drew in that time.
async function frameCost(cdp, page, seconds) {
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const [t0, s0] = [await task(), await state(page)];
  await page.waitForTimeout(seconds * 1000);
  const [t1, s1] = [await task(), await state(page)];
  return {cpuMsPerSecond: ((t1 - t0) * 1000) / seconds, frames: s1.frames - s0.frames, drawn: s1.drawn - s0.drawn};
}

async function open(page, url, figures, label) {
  const began = Date.now();
  await page.goto(url + QUERY);
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, null, {timeout: 120000});
  await waitFor(page, 'the first picture', (s) => s.drawn > 0, 60000);
  figures[`${label}FirstPaintMs`] = Date.now() - began;
  figures[`${label}FirstPaintPageMs`] = Math.round((await state(page)).sceneShownMs);
}

async function main() {
  fs.mkdirSync(outDir, {recursive: true});
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'huedrop-chromium-'));
  const errors = [];
  const figures = {};
  let server;
  const url = await new Promise((resolve) => {
    server = serve(webDir, 0, (s, address) => resolve(address));
  });
  // A fresh, empty profile each run. The sandbox stays on except as root, where Chromium
  // cannot have it (the driver then passes --no-sandbox itself).
  const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.HUEDROP_CHROMIUM || '/usr/bin/chromium', headless: true, args: FLAGS,
    chromiumSandbox: !asRoot,
    viewport: {width: 640, height: 1136}, deviceScaleFactor: 1,
  });
  try {
    const page = context.pages()[0] || (await context.newPage());
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
    page.on('pageerror', (e) => errors.push(`page: ${e.message}`));

    await open(page, url, figures, '');
    // The opening (opening.txt, the headless host's actions): the splash and the menu with
    // the daily gift, the gift collected, Play, the intro, one group selected and cleared.
    const actions = fs.readFileSync(path.join(__dirname, 'opening.txt'), 'utf8').trim().split(/\s+/);
    let dealt = null;
    for (let i = 0; i < actions.length; i += 2) {
      const [option, value] = [actions[i], actions[i + 1]];
      if (option === '--wait') {
        await waitGame(page, Number(value));
        if (figures.menuMs === undefined) {  // the first wait ends on the menu (the second scene)
          const s = await state(page);
          if (s.scenes < 2) fail(`the splash did not give way to the menu: ${JSON.stringify(s)}`);
          figures.menuMs = Math.round(s.sceneShownMs);
          await page.screenshot({path: path.join(outDir, 'menu.png')});
          figures.menu = await frameCost(cdp, page, 2);  // the gift dialog over the moving menu
        }
      } else if (option === '--tap') {
        const s = await state(page);
        if (s.playing && !dealt) {
          dealt = s;
          await page.screenshot({path: path.join(outDir, 'dealt.png')});
        }
        const [x, y] = value.split(',').map(Number);
        await tap(page, x, y);
      } else {
        fail(`opening.txt: unknown action ${option}`);
      }
    }
    if (!dealt) fail('the opening never reached the play screen');
    // The first press made the page's audio context (browsers start sound only then), and
    // the music the game plays has been handed over.
    const audio = await page.evaluate(() => ({context: !!(Module.webAudio.ctx), state: Module.webAudio.ctx &&
      Module.webAudio.ctx.state, music: Module.webAudio.musicName, files: Object.keys(Module.webAudio.bytes).length}));
    if (!audio.context || !audio.music || audio.files === 0) fail(`no sound after the first press: ${JSON.stringify(audio)}`);
    const cleared = await state(page);
    const shot = path.join(outDir, 'cleared.png');
    await page.screenshot({path: shot});
    if (!(cleared.score > 0)) fail(`clearing a group scored nothing: ${JSON.stringify(cleared)}`);
    if (cleared.grid === dealt.grid) fail('clearing a group left the board as it was');
    if (reference) {
      const diff = await comparePictures(context, fs.readFileSync(shot), fs.readFileSync(reference));
      figures.differingPixels = diff.differingFraction;
      figures.meanDifference = diff.meanDifference;
      // WebGL's rasteriser and the browser's colour handling differ a little from Mesa's.
      if (diff.width !== 640 || diff.height !== 1136) fail(`the picture is ${diff.width} x ${diff.height}`);
      if (diff.differingFraction > 0.02 || diff.meanDifference > 2.0)
        fail(`the picture differs from the headless host's: ${JSON.stringify(diff)}`);
    }

    // A still board: nothing moves, so no frame is asked for (and none drawn).
    figures.stillBoard = await frameCost(cdp, page, 3);
    if (figures.stillBoard.drawn > 0) fail(`a still board drew ${figures.stillBoard.drawn} frames`);

    // Pause (the save point), and the page reloaded in the same breath: what the save point
    // committed must be on its way to IndexedDB without the page's help.
    await page.keyboard.press('KeyP');
    const paused = await page.evaluate(() => {
      const s = JSON.parse(UTF8ToString(Module._huedrop_state()));
      s.files = FS.readdir('/userdata');
      setTimeout(() => location.reload(), 0);
      return s;
    });
    figures.copiesInFlightAtReload = paused.flushesStarted - paused.flushesFinished;
    // The store keeps a rollback journal there (no shared memory for WAL): no -wal file.
    if (!paused.files.includes('UserData.db') || paused.files.some((f) => f.endsWith('-wal')))
      fail(`the store's folder holds ${paused.files.join(', ')}`);
    await page.waitForEvent('load');
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, null, {timeout: 120000});
    await waitFor(page, 'the first picture after the reload', (s) => s.drawn > 0, 60000);
    await waitGame(page, 7);
    await page.screenshot({path: path.join(outDir, 'menu-again.png')});
    await tap(page, 320, 371);  // Continue, below Play
    await waitGame(page, 8);
    const resumed = await state(page);
    await page.screenshot({path: path.join(outDir, 'continued.png')});
    if (!resumed.playing) fail(`Continue did not open the play screen: ${JSON.stringify(resumed)}`);
    if (resumed.grid !== paused.grid || resumed.score !== paused.score || resumed.level !== paused.level)
      fail(`Continue did not bring back the saved game: before ${JSON.stringify(paused)}, after ${JSON.stringify(resumed)}`);

    // A lost WebGL context comes back through the engine's restore path: the same picture.
    await page.evaluate(() => {
      window.lostContext = Module.canvas.getContext('webgl').getExtension('WEBGL_lose_context');
      window.lostContext.loseContext();
    });
    await page.waitForTimeout(300);
    await page.evaluate(() => window.lostContext.restoreContext());
    await waitGame(page, 1);
    const restoredShot = path.join(outDir, 'restored.png');
    await page.screenshot({path: restoredShot});
    const afterLoss = await comparePictures(context, fs.readFileSync(restoredShot),
      fs.readFileSync(path.join(outDir, 'continued.png')));
    if (afterLoss.differingFraction > 0.02) fail(`the picture after a lost context differs: ${JSON.stringify(afterLoss)}`);

    // Keyboard play: the cursor (from the bottom-left cell) up one row and right four, onto
    // the clouds of this deal; Enter selects their group, Enter again clears it.
    const beforeKeys = await state(page);
    for (const key of ['ArrowUp', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'Enter', 'Enter']) {
      await page.keyboard.press(key);
      await waitGame(page, 0.5);
    }
    await waitGame(page, 2);
    const afterKeys = await state(page);
    await page.screenshot({path: path.join(outDir, 'keyboard.png')});
    if (!(afterKeys.score > beforeKeys.score) || afterKeys.grid === beforeKeys.grid)
      fail(`keyboard play cleared nothing: before ${JSON.stringify(beforeKeys)}, after ${JSON.stringify(afterKeys)}`);

    // A wider, shorter page: the canvas keeps the game's aspect, centred, and is drawn again.
    const drawnBefore = (await state(page)).drawn;
    await page.setViewportSize({width: 900, height: 800});
    await waitGame(page, 1);
    const box = await page.locator('#canvas').boundingBox();
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    if (Math.abs(box.height - 800) > 1 || Math.abs(box.width / box.height - 640 / 1136) > 0.01 ||
        Math.abs(box.x + box.width / 2 - 450) > 1 || Math.abs(size[0] - box.width) > 1 || Math.abs(size[1] - box.height) > 1)
      fail(`the canvas did not follow the page: ${JSON.stringify({box, size})}`);
    if ((await state(page)).drawn === drawnBefore) fail('the resized canvas was not drawn again');
    await page.screenshot({path: path.join(outDir, 'resized.png')});
  } finally {
    await context.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  if (errors.length) fail(`the page reported errors:\n  ${errors.join('\n  ')}`);
  console.log(`web test: passed; first paint ${figures.FirstPaintPageMs} ms (${figures.FirstPaintMs} ms from the ` +
    `navigation), menu ${figures.menuMs} ms` +
    (reference ? `, picture: ${(figures.differingPixels * 100).toFixed(2)} % pixels differ, mean ${figures.meanDifference.toFixed(2)}` : '') +
    `\nweb test: main-thread CPU: menu ${figures.menu.cpuMsPerSecond.toFixed(1)} ms/s (${figures.menu.frames} frames, ` +
    `${figures.menu.drawn} drawn in 2 s), still board ${figures.stillBoard.cpuMsPerSecond.toFixed(1)} ms/s ` +
    `(${figures.stillBoard.frames} frames, ${figures.stillBoard.drawn} drawn in 3 s); ` +
    `copies to IndexedDB still running at the reload: ${figures.copiesInFlightAtReload}`);
}

main().catch((e) => {
  console.error(`web test: FAILED: ${e.message}`);
  process.exit(1);
});
