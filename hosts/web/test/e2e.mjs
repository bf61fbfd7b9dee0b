// The phone build in a phone-sized touch browser: Debian's Chromium driven by playwright-core.
// It plays from the title through Play, the hold gate, the opening's skip and a first option into
// a fail screen, reloads and finds the fail still counted, then checks what the page promises
// besides: offline play from the service worker, installability, links in a new window, the
// lifecycle events, the test ad over a game in the background, a damaged save record that is
// kept aside instead of stopping the game, and a mouse click.
//
// The game's debug hook (Module.mgDebugState) is read only to learn where the buttons are and
// what the game shows; every tap is a real touch on the canvas (one is a mouse click), at the
// point where the stage's exact fit puts the button on the page.
//
//   node hosts/web/test/e2e.mjs [--site build-web/site] [--chromium PATH] [--shots DIR]
import {existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {chromium} from 'playwright-core';

import {createSiteServer} from '../serve.mjs';
import {ANDROID_UA, CHROMIUM_ARGS, findChromium} from './browser.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const args = process.argv.slice(2);
const opt = (name, dflt) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : dflt;
};
const site = resolve(opt('--site', join(here, '..', '..', '..', 'build-web', 'site')));
const shots = opt('--shots', null);

let failures = 0;
function check(cond, what, detail) {
  if (cond) {
    console.log(`  ok: ${what}`);
  } else {
    failures++;
    console.log(`  FAILED: ${what}${detail === undefined ? '' : ': ' + JSON.stringify(detail)}`);
  }
}

const state = (page) => page.evaluate(() => Module.mgDebugState());

// Polls the game's state until `pred` holds; returns that state.
async function waitState(page, pred, what, timeout = 60000) {
  const end = Date.now() + timeout;
  let s = null;
  while (Date.now() < end) {
    try {
      s = await page.evaluate(() => (window.Module && Module.mgReady ? Module.mgDebugState() : null));
    } catch {
      s = null;  // the page is navigating
    }
    if (s && pred(s)) return s;
    await page.waitForTimeout(40);
  }
  throw new Error(`timed out waiting for ${what}; last state: label=${s && s.label} frame=${s && s.frame} ` +
                  `buttons=${s && s.buttons && JSON.stringify(s.buttons.map((b) => b.name))}`);
}

const live = (name) => (s) => s.buttons.some((b) => b.name === name && b.hit && (b.tap.length || b.press.length));

// Where a stage point is on the page: the stage's scale mode maps 960x540 onto the canvas, and
// with automatic orientation a landscape stage on a portrait screen is turned a quarter clockwise
// (stage x down the screen, stage y from right to left).
async function stageToClient(page, s, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return {left: b.left, top: b.top, width: b.width, height: b.height};
  });
  const [sw, sh] = s.stage;
  const turned = s.autoOrients && r.height > r.width && sw > sh;
  const pw = turned ? r.height : r.width, ph = turned ? r.width : r.height;
  let sx = pw / sw, sy = ph / sh;
  if (s.scaleMode !== 'exactFit') sx = sy = s.scaleMode === 'noScale' ? 1 : Math.min(sx, sy);
  const ox = (pw - sw * sx) / 2, oy = (ph - sh * sy) / 2;
  if (turned) return [r.left + r.width - oy - y * sy, r.top + ox + x * sx];
  return [r.left + ox + x * sx, r.top + oy + y * sy];
}

// A real touch (or a mouse click) at the centre of the named button, once it is on stage with a
// handler.
async function tapButton(page, name, {mouse = false} = {}) {
  const s = await waitState(page, live(name), `button ${name}`);
  const b = s.buttons.filter((b) => b.name === name && b.hit).pop();
  const [x, y] = await stageToClient(page, s, b.x + b.w / 2, b.y + b.h / 2);
  if (mouse) await page.mouse.click(x, y);
  else await page.touchscreen.tap(x, y);
  return s;
}

const failScreen = (s) => s.clips.find((c) => c.class.startsWith('FAIL'));
const text = (s, suffix) => {
  const k = Object.keys(s.texts).find((k) => k.endsWith(suffix));
  return k === undefined ? undefined : s.texts[k];
};

// From the title into the fail screen of the first timed choice's kick.
async function playToFail(page) {
  await tapButton(page, 'playbutton');
  await waitState(page, (s) => s.label === 'holdgame', 'the hold gate');
  await tapButton(page, 'afterAdBtn');
  await tapButton(page, 'skipbutton');
  const choice = await waitState(page, (s) => s.label === 'firstchoice' && live('bustin')(s), 'the first choice');
  check(!choice.clips.some((c) => c.class === 'MuseumIntro'), 'the skip leads past the museum intro');
  await tapButton(page, 'bustin');
  await tapButton(page, 'kick');
  return waitState(page, (s) => failScreen(s) && text(s, '/failcount'), 'a fail screen with its counter');
}

async function newPhone(browser, extra = {}) {
  const context = await browser.newContext({
    viewport: {width: 390, height: 844}, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
    userAgent: ANDROID_UA, locale: 'en-US', ...extra});
  // Counts the sounds the page starts, to see the WebAudio path run.
  await context.addInitScript(() => {
    window.mgSoundStarts = 0;
    // Buffer sources (the mix the page schedules) have a start of their own.
    for (const proto of [AudioScheduledSourceNode.prototype, AudioBufferSourceNode.prototype]) {
      if (!Object.prototype.hasOwnProperty.call(proto, 'start')) continue;
      const start = proto.start;
      proto.start = function (...a) {
        window.mgSoundStarts++;
        return start.apply(this, a);
      };
    }
  });
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
  return {context, page, log};
}

async function shot(page, name) {
  if (!shots) return;
  mkdirSync(shots, {recursive: true});
  await page.screenshot({path: join(shots, name + '.png')});
}

const panelFrame = (s) => {
  const c = s.clips.find((c) => c.class === 'ProgressPanel');
  return c ? c.frame : 0;
};
const wordsOf = (s, name) => {
  const c = s.clips.find((c) => c.path.endsWith('/' + name));
  return c ? c.frame : 0;
};
const MESSAGE_DAMAGED = 8; // the message clip's frame for a damaged code (tools/content/progress.py)

// Progress that survives the browser: played to a fail, exported (the clipboard and a file), the
// site's data cleared, imported back by paste; a code with one character changed and a cut file
// are refused and change nothing.
async function progressTransfer(browser, url) {
  console.log('progress to another phone');
  const {context, page, log} = await newPhone(browser, {permissions: ['clipboard-read', 'clipboard-write'],
                                                        acceptDownloads: true});
  await page.goto(url);
  await waitState(page, (s) => s.label === 'menu' && live('playbutton')(s), 'the title', 20000);
  let s = await playToFail(page);
  const fail = failScreen(s).class;

  // The fail's punchline, shared: a PNG download where the browser shares no files...
  const picture = page.waitForEvent('download');
  await tapButton(page, 'sharebutton');
  const pic = await picture;
  const png = readFileSync(await pic.path());
  if (shots) {
    mkdirSync(shots, {recursive: true});
    writeFileSync(join(shots, 'share-card.png'), png);
  }
  check(pic.suggestedFilename() === `marrowgate-fail-${fail.slice(4).toLowerCase()}.png` &&
        png.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) && png.length > 5000,
        'the share control downloads a PNG of the punchline', [pic.suggestedFilename(), png.length]);
  // ...and into the share sheet where it does, with the subtitle.
  await page.evaluate(() => {
    navigator.canShare = (d) => !!(d && d.files && d.files.length);
    navigator.share = (d) => {
      const f = d.files[0];
      window.mgShared = f.arrayBuffer().then((b) => ({name: f.name, type: f.type, size: b.byteLength, text: d.text,
                                                      head: Array.from(new Uint8Array(b, 0, 4))}));
      return Promise.resolve();
    };
  });
  await tapButton(page, 'sharebutton');
  const shared = await page.evaluate(() => window.mgShared || null);
  check(shared && shared.type === 'image/png' && shared.head[1] === 0x50 && shared.size > 5000 && shared.text.length > 5,
        'with the Web Share API it hands the phone a PNG and the subtitle', shared);
  s = await state(page);
  check(s.save.totalfails === 1, 'sharing changes nothing of the record', s.save.totalfails);

  await tapButton(page, 'menubutton');
  await waitState(page, (s) => s.label === 'menu' && live('settingsbutton')(s), 'the title after the fail');
  const asked = log.filter((l) => l.startsWith('Persistent storage:'));
  check(asked.length === 1, 'the first fail asks the browser to keep the storage, with one line', asked);
  const stored = await page.evaluate(() => localStorage.getItem('Marrowgate.persistence'));
  check(stored !== null && stored !== 'asking', 'and remembers the answer beside the record', stored);
  const before = await page.evaluate(() => ({record: localStorage.getItem('Marrowgate'),
                                             rating: localStorage.getItem('RatingPromptState')}));

  await tapButton(page, 'settingsbutton');
  await tapButton(page, 'exportprogress');
  await tapButton(page, 'copycode');
  await page.waitForTimeout(100);
  const code = await page.evaluate(() => navigator.clipboard.readText());
  check(/^MG1-[0-9A-Z-]+$/.test(code), 'Copy code puts the code on the clipboard', code);
  const download = page.waitForEvent('download');
  await tapButton(page, 'savecode');
  const file = await download;
  const fileText = readFileSync(await file.path(), 'utf8');
  check(file.suggestedFilename() === 'marrowgate-progress.txt' && fileText.includes(code.slice(0, 12)),
        'Save as file downloads the code as a text file', file.suggestedFilename());

  const cdp = await context.newCDPSession(page);
  await cdp.send('Storage.clearDataForOrigin', {origin: new URL(url).origin, storageTypes: 'all'});
  await page.reload();
  s = await waitState(page, (s) => s.label === 'menu' && s.save !== null && live('settingsbutton')(s),
                          'the title after the site data was cleared', 20000);
  check(Object.values(s.save).every((v) => v === 0) &&
        (await page.evaluate(() => localStorage.getItem('Marrowgate'))) === null,
        'clearing the site data leaves an empty record');

  // A code with one character changed, pasted: refused, nothing written.
  const at = code.length - 3, changed = code.slice(0, at) + (code[at] === 'A' ? 'B' : 'A') + code.slice(at + 1);
  await page.evaluate((t) => navigator.clipboard.writeText(t), changed);
  await tapButton(page, 'settingsbutton');
  await tapButton(page, 'importprogress');
  await tapButton(page, 'pastecode');
  s = await waitState(page, (s) => panelFrame(s) === 5, 'the message page');
  check(wordsOf(s, 'progressmessage') === MESSAGE_DAMAGED, 'a code with one character changed is refused as damaged',
        wordsOf(s, 'progressmessage'));
  check((await page.evaluate(() => localStorage.getItem('Marrowgate'))) === null, 'and nothing is written');
  await tapButton(page, 'progressok');

  // The file cut short, picked with the file picker: refused too.
  let chooser = page.waitForEvent('filechooser');
  await tapButton(page, 'choosefile');
  await (await chooser).setFiles({name: 'cut.txt', mimeType: 'text/plain',
                                  buffer: Buffer.from(fileText.slice(0, fileText.length - 20))});
  s = await waitState(page, (s) => panelFrame(s) === 5, 'the message page for the cut file');
  check(wordsOf(s, 'progressmessage') !== 0 && (await page.evaluate(() => localStorage.getItem('Marrowgate'))) === null,
        'a cut file is refused and changes nothing', wordsOf(s, 'progressmessage'));
  await tapButton(page, 'progressok');

  // The code itself, pasted: shown, confirmed, and the record is back exactly.
  await page.evaluate((t) => navigator.clipboard.writeText(t), code);
  await tapButton(page, 'pastecode');
  s = await waitState(page, (s) => panelFrame(s) === 4, 'the confirmation');
  check(text(s, '/codefails') === '1/40' && text(s, '/recordfails') === '0/40',
        'the confirmation shows what the code holds against the record', [text(s, '/codefails'), text(s, '/recordfails')]);
  await tapButton(page, 'replaceprogress');
  await waitState(page, (s) => panelFrame(s) === 5, 'the message after the import');
  const after = await page.evaluate(() => ({record: localStorage.getItem('Marrowgate'),
                                            rating: localStorage.getItem('RatingPromptState')}));
  check(JSON.stringify(JSON.parse(after.record)) === JSON.stringify(JSON.parse(before.record)),
        'the record is back exactly', {before: before.record, after: after.record});
  check(JSON.stringify(JSON.parse(after.rating)) === JSON.stringify(JSON.parse(before.rating)),
        "the rating prompt's own store travels with it", {before: before.rating, after: after.rating});
  check(!log.some((l) => l.startsWith('pageerror')), 'no script errors', log.filter((l) => l.startsWith('pageerror')));
  await shot(page, 'progress-imported');
  await context.close();
}

async function main() {
  if (!existsSync(join(site, 'marrowgate.wasm'))) throw new Error(`no build in ${site} (run hosts/web/build.sh)`);
  const server = createSiteServer(site);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({executablePath: findChromium(opt('--chromium')), headless: true,
                                         args: CHROMIUM_ARGS});
  try {
    console.log(`The phone build at ${url} (${site})`);
    const {context, page, log} = await newPhone(browser);
    const opened = [];
    context.on('request', (r) => opened.push(r.url()));

    console.log('title');
    await page.goto(url);
    let s = await waitState(page, (s) => s.label === 'menu' && live('playbutton')(s), 'the title', 20000);
    check(s.os === 'Linux Android 14', 'an Android phone reports Linux', s.os);
    check(s.lang === 'en', 'the device language comes from navigator.language', s.lang);
    check(s.scaleMode === 'exactFit', 'the game asks for exact fit', s.scaleMode);
    check(s.autoOrients === true, 'and automatic orientation: the stage turns to the long side', s.autoOrients);
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      return {w: r.width, h: r.height, bw: c.width, bh: c.height};
    });
    check(box.w === 390 && box.h === 844, 'the canvas fills the screen', box);
    check(box.bw === 780 && box.bh === 1688, 'the canvas draws at the device pixel ratio', box);
    // Polygons: the mute switch's speaker (a dark polygon centred on stage 900, 40) is drawn where
    // the content puts it, not at another polygon's points.
    const [px, py] = await stageToClient(page, s, 900, 40);
    const rgb = await page.evaluate(([x, y]) => {
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      const k = c.width / r.width;
      return Array.from(c.getContext('2d').getImageData(Math.round((x - r.left) * k), Math.round((y - r.top) * k), 1, 1).data);
    }, [px, py]);
    check(rgb[0] < 90 && rgb[1] < 90 && rgb[2] < 90, 'the speaker polygon is drawn where it stands', rgb);
    await shot(page, 'title');

    console.log('play to a fail');
    s = await playToFail(page);
    const fail = failScreen(s).class;
    check(text(s, '/failcount') === '1' && text(s, '/unique') === '1', `${fail} counts the first fail`,
          [text(s, '/failcount'), text(s, '/unique')]);
    const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('Marrowgate')));
    check(stored && stored.totalfails === 1 && stored.uniquefails === 1, 'the fail is in localStorage "Marrowgate"',
          stored && {totalfails: stored.totalfails, uniquefails: stored.uniquefails});
    const audio = await page.evaluate(() => ({state: Module.mgWeb.audio && Module.mgWeb.audio.state,
                                              starts: window.mgSoundStarts}));
    check(audio.state === 'running' && audio.starts > 0, 'the first touch starts the sound; the scenes play theirs',
          audio);
    await shot(page, 'fail');

    console.log('reload');
    await page.reload();
    s = await waitState(page, (s) => s.label === 'menu' && s.save !== null, 'the title after the reload', 20000);
    check(s.save.totalfails === 1 && s.save.uniquefails === 1, 'after the reload the record holds the fail',
          {totalfails: s.save.totalfails, uniquefails: s.save.uniquefails});
    // A link on the title (before the third launch, when the rating prompt comes up over it).
    const popup = context.waitForEvent('page', {timeout: 10000});
    await tapButton(page, 'tollbridge');
    const win = await popup;
    await win.waitForLoadState('domcontentloaded').catch(() => {});
    check(opened.some((u) => u.startsWith('https://')), 'the store link opens in a new window', opened.slice(-3));
    s = await state(page);
    check(s.label === 'menu' && live('playbutton')(s), 'the title stays where it was');
    await win.close();
    s = await playToFail(page);
    check(failScreen(s).class === fail && text(s, '/failcount') === '2' && text(s, '/unique') === '1',
          'the same fail again counts on from the stored one: 2 in all, 1 distinct',
          [text(s, '/failcount'), text(s, '/unique')]);

    console.log('lifecycle');
    const logBefore = log.length;
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    s = await state(page);
    check(s.frameRate === 1e-7 && s.volume === 0, 'a hidden page goes to the background (1e-7 fps, silent)',
          {frameRate: s.frameRate, volume: s.volume});
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'visible'});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    s = await state(page);
    check(s.frameRate === 24 && s.volume === 1, 'a visible page comes back (24 fps, sound on)',
          {frameRate: s.frameRate, volume: s.volume});
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    s = await state(page);
    check(s.frameRate === 1e-7, 'losing the focus deactivates', s.frameRate);
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    s = await state(page);
    check(s.frameRate === 24, 'getting it back activates', s.frameRate);
    const steps = log.slice(logBefore).filter((l) => l.includes('in bgMode'));
    check(steps.length === 2, 'one background step per deactivation', steps);
    // Keys: Backspace stands in for Back (the game only notes it); Home sends the game to the
    // background, and the next focus brings it back.
    const keysFrom = log.length;
    await page.keyboard.press('Backspace');
    check(log.slice(keysFrom).some((l) => l.includes('BACKSPACE or BACK is pressed')),
          'the Backspace key reaches the game as Back', log.slice(keysFrom));
    await page.keyboard.press('Home');
    s = await state(page);
    check(s.frameRate === 1e-7, 'the Home key sends the game to the background', s.frameRate);
    await page.evaluate(() => { window.dispatchEvent(new Event('blur')); window.dispatchEvent(new Event('focus')); });
    s = await state(page);
    check(s.frameRate === 24, 'and the next focus brings it back', s.frameRate);

    console.log('offline');
    const controlled = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      return navigator.serviceWorker.controller !== null;
    });
    check(controlled, 'the service worker controls the page');
    await context.setOffline(true);
    await page.reload();
    s = await waitState(page, (s) => s.label === 'menu', 'the title with the network off', 20000);
    check(s.save.totalfails === 2, 'offline, the page, the wasm and the content come from the cache',
          s.save.totalfails);
    await context.setOffline(false);

    check(!log.some((l) => l.startsWith('pageerror')), 'no script errors', log.filter((l) => l.startsWith('pageerror')));
    await context.close();

    console.log('install');
    // Installing needs an ordinary profile: a fresh context is an incognito one.
    const profile = mkdtempSync(join(tmpdir(), 'mg-web-profile-'));
    const persistent = await chromium.launchPersistentContext(profile, {
      executablePath: findChromium(opt('--chromium')), headless: true, args: CHROMIUM_ARGS,
      viewport: {width: 390, height: 844}, hasTouch: true, isMobile: true, userAgent: ANDROID_UA});
    try {
      const p = persistent.pages()[0] || (await persistent.newPage());
      await p.goto(url);
      await waitState(p, (s) => s.label === 'menu', 'the title', 20000);
      await p.evaluate(() => navigator.serviceWorker.ready);
      const cdp = await persistent.newCDPSession(p);
      const inst = await cdp.send('Page.getInstallabilityErrors');
      check(inst.installabilityErrors.length === 0, 'the page is installable', inst.installabilityErrors);
      const manifest = await cdp.send('Page.getAppManifest');
      check(manifest.errors.length === 0, 'the manifest has no errors', manifest.errors);
    } finally {
      await persistent.close();
      rmSync(profile, {recursive: true, force: true});
    }

    console.log('test ad');
    // In test mode Play shows a five-second video over the game, which meanwhile is in the
    // background (next to no frames); the video's own countdown must still show.
    const ad = await newPhone(browser);
    await ad.page.goto(url + '?ads=test');
    await tapButton(ad.page, 'playbutton');
    s = await waitState(ad.page, (s) => s.overlays.includes('ad') && s.frameRate === 1e-7,
                        'the test video, the game in the background', 5000);
    check(s.label === 'holdgame', 'the video covers the hold gate', s.label);
    const early = await ad.page.screenshot();
    await ad.page.waitForTimeout(2100);
    const later = await ad.page.screenshot();
    check(!early.equals(later), 'the video counts down on screen while the game waits');
    s = await waitState(ad.page, (s) => s.overlays.length === 0, 'the end of the video', 10000);
    check(s.frameRate === 24 && live('afterAdBtn')(s), 'then the game comes back to the hold gate',
          {frameRate: s.frameRate});
    await ad.context.close();

    console.log('damaged record');
    const damaged = await newPhone(browser);
    await damaged.page.addInitScript(() => {
      if (!sessionStorage.getItem('seeded')) {
        sessionStorage.setItem('seeded', '1');
        localStorage.setItem('Marrowgate', '{"totalfails": 3, "uniquef');
      }
    });
    await damaged.page.goto(url);
    s = await waitState(damaged.page, (s) => s.label === 'menu' && s.save !== null, 'the title', 20000);
    const keys = await damaged.page.evaluate(() => Object.keys(localStorage));
    const aside = keys.find((k) => k.startsWith('Marrowgate.damaged-'));
    check(aside !== undefined, 'the damaged record is kept aside', keys);
    check(aside && (await damaged.page.evaluate((k) => localStorage.getItem(k), aside)) === '{"totalfails": 3, "uniquef',
          'kept as it was');
    check(s.save.totalfails === 0 && live('playbutton')(s), 'the game starts from an empty record');
    check(damaged.log.some((l) => l.includes('could not be read (it is not valid JSON)')), 'one clear debug line',
          damaged.log.filter((l) => l.includes('Local store')));
    // A language button, clicked with a mouse: the title restarts in that language, and Han
    // characters take its face.
    await tapButton(damaged.page, 'langBtn14', {mouse: true});
    s = await waitState(damaged.page, (s) => s.label === 'menu' && live('playbutton')(s), 'the title in Japanese');
    check((await damaged.page.evaluate(() => document.getElementById('canvas').lang)) === 'ja',
          'a mouse click chose Japanese, and the canvas follows it');
    await damaged.context.close();
    await progressTransfer(browser, url);
  } finally {
    await browser.close();
    server.close();
  }
  if (failures) {
    console.log(`${failures} check(s) failed`);
    process.exit(1);
  }
  console.log('all checks passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
