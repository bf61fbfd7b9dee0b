// The phone build's comforts in Debian's Chromium: the screen-reader layer as the browser's
// accessibility tree shows it (real buttons named in the current language, a live region that
// speaks the scenes' lines), activation through it, the keyboard and a game pad on the focus
// ring, the browser's reduced-motion setting, and the size of every control and text on a
// 390x844 phone held landscape.
//
//   node hosts/web/test/comforts.mjs [--site build-web/site] [--chromium PATH]
import {existsSync} from 'node:fs';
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
async function waitState(page, pred, what, timeout = 30000) {
  const end = Date.now() + timeout;
  let s = null;
  while (Date.now() < end) {
    try {
      s = await page.evaluate(() => (window.Module && Module.mgReady ? Module.mgDebugState() : null));
    } catch {
      s = null;
    }
    if (s && pred(s)) return s;
    await page.waitForTimeout(40);
  }
  throw new Error(`timed out waiting for ${what}; last label=${s && s.label}`);
}
// The state once `pred` holds, or null when it never does (for a check of its own).
async function reach(page, pred, timeout = 30000) {
  try {
    return await waitState(page, pred, '', timeout);
  } catch {
    return null;
  }
}
const live = (name) => (s) => s.buttons.some((b) => b.name === name && b.hit && (b.tap.length || b.press.length));

// The browser's accessibility tree: every button, and the live region's text.
async function accessTree(page) {
  const cdp = await page.context().newCDPSession(page);
  const {nodes} = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const buttons = nodes.filter((n) => !n.ignored && n.role && n.role.value === 'button')
                       .map((n) => (n.name && n.name.value) || '');
  const status = nodes.filter((n) => !n.ignored && n.role && n.role.value === 'status');
  return {buttons, status};
}
// Everything the live region has spoken lately.
// The tree once `pred` holds of its buttons (the page's buttons follow the next frame drawn).
async function waitTree(page, pred, timeout = 10000) {
  const end = Date.now() + timeout;
  let t = await accessTree(page);
  while (!pred(t.buttons) && Date.now() < end) {
    await page.waitForTimeout(50);
    t = await accessTree(page);
  }
  return t;
}
const said = (page) => page.evaluate(() => Module.mgWeb.access.log.join('\n'));
// Clicks the screen-reader button of that name, as a screen reader's activation does.
const activate = (page, label) => page.evaluate((l) => {
  const b = Array.from(document.querySelectorAll('#mg-access button')).find((e) => e.getAttribute('aria-label') === l);
  if (!b) return false;
  b.click();
  return true;
}, label);
const focusedLabel = (page) => page.evaluate(() => document.activeElement && document.activeElement.getAttribute('aria-label'));

async function phone(browser, extra = {}) {
  const context = await browser.newContext({viewport: {width: 390, height: 844}, deviceScaleFactor: 2, hasTouch: true,
                                            isMobile: true, userAgent: ANDROID_UA, locale: 'en-US', ...extra});
  const page = await context.newPage();
  return {context, page};
}

async function main() {
  if (!existsSync(join(site, 'marrowgate.wasm'))) throw new Error(`no build in ${site} (run hosts/web/build.sh)`);
  const server = createSiteServer(site);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({executablePath: findChromium(opt('--chromium')), headless: true,
                                         args: CHROMIUM_ARGS});
  try {
    console.log('screen readers');
    let {context, page} = await phone(browser);
    await page.goto(url);
    let s = await waitState(page, (s) => s.label === 'menu' && live('playbutton')(s), 'the title');
    await page.waitForTimeout(300); // the captions settle on their language
    let tree = await accessTree(page);
    for (const name of ['Play', 'Medals', 'Credits', 'More games', 'English', '日本語', 'Settings'])
      check(tree.buttons.includes(name), `the tree has a button "${name}"`, tree.buttons);
    check(tree.buttons.length === s.buttons.filter((b) => b.tap.length || b.press.length).length,
          'one page button for each live button of the stage', tree.buttons.length);
    check(tree.status.length === 1, 'and one live region');
    check((await said(page)).includes('MARROWGATE'), 'the live region read the title', await said(page));

    // Japanese chosen with the page's button, as a screen reader user would: the names follow.
    check(await activate(page, '日本語'), 'a page button is there to activate');
    s = await waitState(page, (s) => s.label === 'menu' && live('playbutton')(s) && s.frame === 19, 'the title again');
    await page.waitForTimeout(400);
    s = await state(page);
    const entry = s.comforts.access.find((b) => b.name === 'playbutton');
    const play = entry && entry.label;
    tree = await waitTree(page, (b) => b.includes(play));
    check(play && /[\u3040-\u30ff\u4e00-\u9fff]/.test(play) && tree.buttons.includes(play) && !tree.buttons.includes('Play'),
          'the buttons are named in Japanese now', play);
    check(await activate(page, play), 'Play, in Japanese, activated through its page button');
    check(await reach(page, (s) => s.label === 'holdgame'), 'activation taps the stage\'s button');
    await context.close();

    console.log('the live region through a scene');
    ({context, page} = await phone(browser));
    await page.goto(url);
    await waitState(page, (s) => s.label === 'menu' && live('playbutton')(s), 'the title');
    await waitTree(page, (b) => b.includes('Play'));
    await activate(page, 'Play');
    await waitState(page, live('afterAdBtn'), 'the hold gate');
    const gate = (await waitTree(page, (b) => b.length === 1)).buttons;
    check(gate.length === 1, 'the hold gate has one button', gate);
    await activate(page, gate[0]);
    await waitState(page, live('skipbutton'), 'the opening');
    await activate(page, (await waitTree(page, (b) => b.length === 1 && b[0] !== gate[0])).buttons[0]);
    s = await waitState(page, (s) => s.label === 'firstchoice' && live('bustin')(s), 'the first choice');
    await page.waitForTimeout(200);
    const line = s.drawnTexts.find((t) => /diamond/i.test(t.text));
    check(line && (await said(page)).includes(line.text), 'the choice\'s narration is spoken', await said(page));
    await waitTree(page, (b) => b.includes('Sneak in'));
    await activate(page, 'Sneak in');
    await waitState(page, (s) => s.label === 'sneakin', 'the sneak-in scene');
    await waitState(page, (s) => s.label === 'sneakinstart' && live('antigravity')(s), 'the next choice');
    await waitTree(page, (b) => b.includes('Anti-gravity'));
    await activate(page, 'Anti-gravity');
    s = await waitState(page, (s) => live('retry')(s), 'the fail screen');
    await page.waitForTimeout(200);
    check((await said(page)).includes('anti-gravity works'), 'the fail\'s caption is spoken', await said(page));
    await context.close();

    console.log('keyboard and game pad');
    ({context, page} = await phone(browser, {hasTouch: false, isMobile: false, viewport: {width: 960, height: 540}}));
    await page.addInitScript(() => {
      // A pad the page can read through the Gamepad API; the test presses its buttons.
      window.mgPad = {index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                      buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
      navigator.getGamepads = () => [window.mgPad];
    });
    await page.goto(url);
    await waitState(page, (s) => s.label === 'menu' && live('playbutton')(s), 'the title');
    await page.keyboard.press('Tab');
    s = await waitState(page, (s) => s.comforts.focus !== null, 'the ring');
    check(s.comforts.focus === 'playbutton', 'Tab shows the ring on Play', s.comforts.focus);
    await page.waitForTimeout(100);
    check((await focusedLabel(page)) === 'Play', 'the page\'s focus follows it to the Play button', await focusedLabel(page));
    await page.keyboard.press('ArrowDown');
    check(await reach(page, (s) => s.comforts.focus === 'medalsbutton'), 'an arrow moves it');
    const pad = async (n, on) => {
      await page.evaluate(([n, on]) => { window.mgPad.buttons[n] = {pressed: on, value: on ? 1 : 0}; }, [n, on]);
      await page.waitForTimeout(80);
    };
    await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
    await pad(12, true); // d-pad up
    await pad(12, false);
    check(await reach(page, (s) => s.comforts.focus === 'playbutton'), 'the pad\'s d-pad moves the ring');
    await pad(0, true); // A
    await pad(0, false);
    check(await reach(page, (s) => s.label === 'holdgame'), 'the pad\'s A taps the focused button');
    await page.keyboard.press('Enter');
    check(await reach(page, live('skipbutton')), 'Enter taps the focused button');
    await context.close();

    console.log('tap targets and texts on a 390x844 phone held landscape');
    ({context, page} = await phone(browser));
    await page.goto(url);
    // The sizes on a screen, once the page's buttons follow it (after its next frame is drawn):
    // they hold `button`, and only buttons live on the stage.
    const sizes = async (where, button) => {
      const inStep = (x) => x.comforts.access.some((b) => b.name === button) &&
                            x.comforts.access.every((b) => live(b.name)(x));
      const st = await waitState(page, inStep, where);
      await waitTree(page, (b) => b.length === st.comforts.access.length);
      const rule = st.comforts.tapRule;
      const boxes = await page.evaluate(() => Array.from(document.querySelectorAll('#mg-access button')).map((b) => {
        const r = b.getBoundingClientRect();
        return [r.width, r.height];
      }));
      const small = [];
      st.comforts.access.forEach((b, i) => {
        const least = b.main ? rule.mainAction : rule.otherControl;
        const [w, h] = boxes[i] || [0, 0];
        if (w < least - 0.01 || h < least - 0.01) small.push(`${b.name} ${w.toFixed(1)}x${h.toFixed(1)} (< ${least})`);
      });
      const scale = await page.evaluate(() => Module.mgWeb.sy);
      const tiny = st.drawnTexts.filter((t) => t.size * scale < rule.text - 0.01).map((t) => `"${t.text}" ${(t.size * scale).toFixed(1)}`);
      check(small.length === 0, `${where}: every control big enough`, small);
      check(tiny.length === 0, `${where}: every text at least ${rule.text} CSS px`, tiny);
    };
    await waitState(page, (x) => x.label === 'menu' && live('playbutton')(x), 'the title');
    await page.waitForTimeout(300);
    await sizes('title', 'playbutton');
    await activate(page, 'Settings');
    await waitTree(page, (b) => b.includes('Timed choices at half speed'));
    await sizes('settings', 'settingsback');
    await page.keyboard.press('Backspace');
    await waitTree(page, (b) => b.includes('Medals'));
    await activate(page, 'Medals');
    await waitState(page, (x) => x.label === 'medals', 'the medals screen');
    await waitTree(page, (b) => b.includes('Story map'));
    await sizes('medals', 'medalback');
    await activate(page, 'Story map');
    await waitTree(page, (b) => b.length === 1);
    await sizes('story map', 'mapback');
    await page.keyboard.press('Backspace');
    await waitTree(page, (b) => b.includes('Story map'));
    await activate(page, 'Back');
    await waitState(page, (x) => x.label === 'menu' && live('playbutton')(x), 'the title again');
    await waitTree(page, (b) => b.includes('Play'));
    await activate(page, 'Play');
    await waitState(page, live('afterAdBtn'), 'the hold gate');
    await sizes('hold gate', 'afterAdBtn');
    await activate(page, (await waitTree(page, (b) => b.length === 1)).buttons[0]);
    await waitState(page, live('skipbutton'), 'the opening');
    await sizes('opening', 'skipbutton');
    await activate(page, (await waitTree(page, (b) => b.length === 1)).buttons[0]);
    await waitState(page, (x) => x.label === 'firstchoice' && live('bustin')(x), 'the first choice');
    await sizes('first choice', 'bustin');
    await waitTree(page, (b) => b.includes('Bust in'));
    await activate(page, 'Bust in');
    await waitState(page, live('kick'), 'the first timed window');
    await sizes('a timed choice', 'kick');
    await waitTree(page, (b) => b.includes('Kick'));
    await activate(page, 'Kick');
    await waitState(page, live('retry'), 'its fail screen');
    await sizes('a fail screen', 'retry');
    await context.close();

    console.log('reduced motion');
    ({context, page} = await phone(browser, {reducedMotion: 'reduce'}));
    await page.goto(url);
    s = await waitState(page, (s) => s.label === 'menu', 'the title');
    check(s.comforts.reducedMotion === true, 'the browser\'s reduced-motion setting reaches the game');
    await page.emulateMedia({reducedMotion: 'no-preference'});
    check(await reach(page, (s) => s.comforts.reducedMotion === false, 5000), 'and follows it when it changes');
    await context.close();
  } finally {
    await browser.close();
    server.close();
  }
  console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.log(`  FAILED: ${e.message}`);
  process.exit(1);
});
