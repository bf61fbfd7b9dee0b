// Measures the phone build: what the page downloads, gzipped, and how long headless Chromium takes
// from navigation to the game's first frame and to the title's first frame, over several cold
// loads from 127.0.0.1 (a new context each, no service worker, nothing cached).
//
// The times come from the page's own marks: "mg-main" when the wasm starts running, "mg-content"
// when the content is loaded and checked, "mg-first-frame" when the first frame (the launch
// splash, root frame 1) is drawn, "mg-title" when the title (root frame 19, "menu") is drawn.
// Chromium's first contentful paint is reported beside them.
//
//   node hosts/web/test/measure.mjs [--site build-web/site] [--runs 11] [--json OUT]
import {readFileSync, readdirSync, writeFileSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';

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
const contentDir = resolve(here, '..', '..', '..', 'content', 'data');
const runs = Number(opt('--runs', '11'));

const gz = (buf) => gzipSync(buf, {level: 9}).length;
const kb = (n) => (n / 1024).toFixed(1) + ' KB';

function sizes() {
  const page = ['index.html', 'marrowgate.js', 'marrowgate.wasm'];
  const rest = readdirSync(site).filter((f) => !page.includes(f)).sort();
  const rows = [...page, ...rest].map((f) => {
    const b = readFileSync(join(site, f));
    return {file: f, bytes: b.length, gzip: gz(b)};
  });
  const content = readdirSync(contentDir).filter((f) => f.endsWith('.json')).map((f) => readFileSync(join(contentDir, f)));
  const all = Buffer.concat(content);
  return {rows, content: {bytes: all.length, gzip: gz(all)}};
}

const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[s.length >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const marks = (page) => page.evaluate(() => {
  const m = (n) => performance.getEntriesByName(n)[0].startTime;
  const fcp = performance.getEntriesByName('first-contentful-paint')[0];
  return {main: m('mg-main'), content: m('mg-content'), first: m('mg-first-frame'), title: m('mg-title'),
          fcp: fcp ? fcp.startTime : NaN};
});
const titleShown = (page) =>
  page.waitForFunction(() => performance.getEntriesByName('mg-title').length > 0, null, {timeout: 20000});

function summary(samples) {
  const out = {};
  for (const k of ['main', 'content', 'first', 'fcp', 'title']) {
    const v = samples.map((s) => s[k]);
    out[k] = {median: median(v), min: Math.min(...v), max: Math.max(...v)};
  }
  return out;
}

// Cold: a new context each time, nothing cached, no service worker. Warm: one context, the
// service worker in control, reloaded (what a returning player gets, offline or not).
async function times() {
  const server = createSiteServer(site);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({executablePath: findChromium(opt('--chromium')), headless: true,
                                         args: CHROMIUM_ARGS});
  const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
                 userAgent: ANDROID_UA};
  const cold = [], warm = [];
  try {
    for (let i = 0; i < runs; i++) {
      const context = await browser.newContext({...phone, serviceWorkers: 'block'});
      const page = await context.newPage();
      await page.goto(url);
      await titleShown(page);
      cold.push(await marks(page));
      await context.close();
    }
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    await page.goto(url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    for (let i = 0; i < runs; i++) {
      await page.reload();
      await titleShown(page);
      warm.push(await marks(page));
    }
    await context.close();
  } finally {
    await browser.close();
    server.close();
  }
  return {cold: summary(cold), warm: summary(warm)};
}

const s = sizes();
console.log(`Download, gzipped (-9), from ${site}:`);
for (const r of s.rows) console.log(`  ${r.file.padEnd(22)} ${String(r.bytes).padStart(8)} B  ${kb(r.gzip).padStart(9)}`);
const pageGz = s.rows.filter((r) => ['index.html', 'marrowgate.js', 'marrowgate.wasm'].includes(r.file))
                  .reduce((a, r) => a + r.gzip, 0);
const allGz = s.rows.reduce((a, r) => a + r.gzip, 0);
console.log(`  html + js + wasm (the content is inside the wasm): ${kb(pageGz)}; everything cached: ${kb(allGz)}`);
console.log(`  (the content on its own: ${s.content.bytes} B, ${kb(s.content.gzip)} gzipped)`);

const t = await times();
for (const kind of ['cold', 'warm']) {
  console.log(kind === 'cold' ? `From navigation, ${runs} cold loads in headless Chromium (median, min-max):`
                              : `${runs} reloads with the service worker in control:`);
  const line = (name, k) => console.log(`  ${name.padEnd(36)} ${t[kind][k].median.toFixed(0).padStart(5)} ms` +
                                        `  (${t[kind][k].min.toFixed(0)}-${t[kind][k].max.toFixed(0)})`);
  line('wasm running', 'main');
  line('content loaded and checked', 'content');
  line('first frame drawn (launch splash)', 'first');
  line('first contentful paint', 'fcp');
  line('title\'s first frame drawn', 'title');
}
const json = opt('--json', null);
if (json) writeFileSync(json, JSON.stringify({sizes: s, pageGzip: pageGz, allGzip: allGz, times: t}, null, 2));
