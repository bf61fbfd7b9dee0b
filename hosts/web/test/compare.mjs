// Both hosts draw alike: the same draw lists and the same frames of the game, drawn by the
// desktop's software renderer (through the native driver's `shot`, and render_list for hand-made
// lists) and by the phone build's Canvas 2D drawing in headless Chromium, compared pixel by
// pixel. Shapes are compared strictly; texts (Noto through SDL_ttf on the desktop, the browser's
// own fonts and line breaking on the page) only loosely, inside their boxes.
//
//   node hosts/web/test/compare.mjs [--site build-web/site] [--native build] [--out DIR] [--chromium PATH]
//
// Writes the pictures of both hosts and a map of their differences to --out (default
// <native>/compare) for a look side by side.
import {spawnSync} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {chromium} from 'playwright-core';

import {createSiteServer} from '../serve.mjs';
import {CHROMIUM_ARGS, findChromium} from './browser.mjs';
import {decodePng, encodePng} from './png.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const root = resolve(here, '..', '..', '..');
const args = process.argv.slice(2);
const opt = (name, dflt) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : dflt;
};
const site = resolve(opt('--site', join(root, 'build-web', 'site')));
const native = resolve(opt('--native', join(root, 'build')));
const out = resolve(opt('--out', join(native, 'compare')));

// How far the two may differ, and why:
// - Shapes. Both fill the same outlines with area-coverage antialiasing, so away from edges the
//   pixels are equal and along edges they differ by the two rasterizers' rounding (Skia's
//   analytic coverage against ours) and, for the older stroked shapes, by how each flattens a
//   curve. A pixel differs "visibly" when a channel is off by more than 48 of 255; at most
//   0.1 % of the compared pixels may, and the mean difference must stay under 0.5. A shape one
//   pixel out of place, a wrong colour or a missing item breaks these many times over.
// - Texts. The fonts differ, so glyphs cannot match pixel for pixel. Inside each text's box
//   (widened by a few pixels for the browser's overhang) both must lay down ink of the text's
//   colour, in amounts within a factor of two of each other.
const VISIBLE = 48, MAX_VISIBLE_SHARE = 0.001, MAX_MEAN = 0.5, TEXT_MARGIN = 6, INK_RATIO = 2;

let failures = 0;
function check(cond, what, detail) {
  if (cond) {
    console.log(`  ok: ${what}`);
  } else {
    failures++;
    console.log(`  FAILED: ${what}${detail === undefined ? '' : ': ' + JSON.stringify(detail)}`);
  }
}

// Hand-made lists for what the game's frames may not show yet: contours that overlap, holes wound
// the other way, a star that crosses itself, slivers thinner than a pixel, sub-pixel positions,
// translucent fills over each other, and shapes running off the stage's edges.
function circle(cx, cy, r, n, reverse = false) {
  const p = [];
  for (let i = 0; i < n; i++) {
    const a = (reverse ? -1 : 1) * 2 * Math.PI * i / n;
    p.push(cx + r * Math.cos(a), cy + r * Math.sin(a));
  }
  return p;
}
const path = (fill, ...contours) => ({kind: 'path', fill, contours: contours.map((c) => c.length / 2), points: contours.flat()});
const rect = (x, y, w, h) => [x, y, x + w, y, x + w, y + h, x, y + h];
const rectBack = (x, y, w, h) => [x, y, x, y + h, x + w, y + h, x + w, y];
function star(cx, cy, r) {
  const p = [];
  for (let i = 0; i < 5; i++) {
    const a = -Math.PI / 2 + i * 4 * Math.PI / 5;
    p.push(cx + r * Math.cos(a), cy + r * Math.sin(a));
  }
  return p;
}
function triangles() {
  const items = [];
  for (let i = 0; i < 40; i++) {
    const cx = 520 + (i % 10) * 40.37, cy = 330 + Math.floor(i / 10) * 45.61, a = i * 0.61;
    const pts = [];
    for (let k = 0; k < 3; k++) pts.push(cx + 16 * Math.cos(a + k * 2.1), cy + 16 * Math.sin(a + k * 2.1));
    items.push(path(i % 2 ? '#2f5fb3ff' : '#d8343cc0', pts));
  }
  return items;
}
// A stroke as a stroker may give it: a quadrilateral per segment and a disc per joint and end,
// all wound one way, so that together they fill as their union.
function strokeUnion(pts, width, fill) {
  const hw = width / 2, contours = [];
  for (let i = 0; i + 3 < pts.length; i += 2) {
    const [x0, y0, x1, y1] = pts.slice(i, i + 4), len = Math.hypot(x1 - x0, y1 - y0);
    const nx = (-(y1 - y0) / len) * hw, ny = ((x1 - x0) / len) * hw;
    let quad = [x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny];
    const area = (quad[2] - quad[0]) * (quad[5] - quad[1]) - (quad[4] - quad[0]) * (quad[3] - quad[1]);
    if (area < 0) quad = [quad[6], quad[7], quad[4], quad[5], quad[2], quad[3], quad[0], quad[1]];
    contours.push(quad);
  }
  for (let i = 0; i < pts.length; i += 2) contours.push(circle(pts[i], pts[i + 1], hw, 24));
  return path(fill, ...contours);
}
const FIXTURES = [
  {name: 'paths', stage: [960, 540], items: [
    path('#f3ead2ff', rect(0, 0, 960, 540)),
    path('#1b1b1fff', rect(40.5, 40.5, 200, 160), rectBack(90.25, 90.25, 100, 60)),   // a hole
    path('#2f5fb380', rect(280, 40, 150, 150), rect(350.5, 110.5, 150, 150)),          // union, once
    path('#f4cf45ff', star(640, 140, 110)),                                             // winds twice inside
    path('#7fd6ffff', circle(843.37, 131.81, 80.3, 96), circle(843.37, 131.81, 40, 64, true)),
    path('#1b1b1fff', [60, 300, 460, 520, 460.35, 520, 60.35, 300]),                    // 0.35 px sliver
    path('#1b1b1fff', [60, 250, 460, 262, 460, 262.4, 60, 250.4]),                      // near-flat sliver
    ...[0, 0.25, 0.5, 0.75].map((d, i) => path('#d8343cff', rect(500 + 12 * i + d, 262 + d, 3, 3))),
    path('#5c9a48ff', [-60, 470, 90, 380, 140, 600]),                                   // off the left and bottom
    path('#d8343c80', rect(880, -30, 120, 120)),                                        // off the top and right
    ...triangles(),
  ]},
  {name: 'shapes', stage: [960, 540], items: [
    {kind: 'rect', box: [0, 0, 960, 540], fill: '#f3ead2ff', stroke: '#00000000', strokeWidth: 0},
    {kind: 'rect', box: [60.5, 60.5, 220, 120], fill: '#f6d04dff', stroke: '#3c2d14ff', strokeWidth: 3},
    {kind: 'rect', box: [320, 60, 200, 120], fill: '#00000000', stroke: '#2f5fb3c0', strokeWidth: 12},
    {kind: 'ellipse', box: [580, 50, 300, 150], fill: '#ffffffff', stroke: '#1b1b1fff', strokeWidth: 5},
    {kind: 'ellipse', box: [80, 260, 90.4, 90.4], fill: '#7fd6ff80', stroke: '#1b1b1f80', strokeWidth: 2.5},
    {kind: 'line', from: [220, 250], to: [420, 460], stroke: '#1b1b1fff', strokeWidth: 5},
    {kind: 'line', from: [240.3, 480.7], to: [520.6, 470.2], stroke: '#d8343cff', strokeWidth: 1.3},
    {kind: 'polygon', points: [560, 260, 900, 280, 700, 330, 880, 480, 600, 500], fill: '#5c9a48ff',
     stroke: '#2c4a22ff', strokeWidth: 3},
  ]},
  {name: 'strokes', stage: [960, 540], items: [
    path('#f3ead2ff', rect(0, 0, 960, 540)),
    strokeUnion([100, 400, 160, 250, 220, 400, 300, 120.5, 380.3, 420.7], 5, '#1b1b1fff'),
    strokeUnion([450, 100, 700, 130, 520, 300, 760, 470], 12, '#2f5fb3ff'),
    strokeUnion([600.5, 60.5, 900.5, 60.5, 900.5, 300.5], 3, '#d8343c99'),
    strokeUnion([80, 80, 83, 83.5, 86, 80, 89, 83.5, 92, 80], 1.5, '#1b1b1fff'),
  ]},
];

// The game's frames: the driver's commands, with `shot NAME` where the pictures are compared.
const SCRIPT = [
  'until button=playbutton', 'tick 6', 'shot title',
  'tap playbutton', 'until label=holdgame', 'tap afterAdBtn', 'until button=skipbutton', 'tick 5', 'shot opening',
  'tap skipbutton', 'until button=bustin', 'tick 2', 'shot choice',
  'tap bustin', 'until button=kick', 'tick 4', 'shot timed',
  'tap kick', 'until button=retry', 'tick 3', 'shot fail',
];

function runNative(options, dir) {
  const lines = [];
  for (const c of SCRIPT) {
    if (c.startsWith('shot ')) {
      lines.push(`shot ${join(dir, c.slice(5) + '.png')}`, 'draw', 'state');
    } else {
      lines.push(c);
    }
  }
  const exe = join(native, 'marrowgate');
  const r = spawnSync(exe, ['--headless', '--data-dir', join(dir, 'data'), ...options],
                      {input: lines.join('\n') + '\n', encoding: 'utf8', maxBuffer: 64 << 20});
  if (r.status !== 0) throw new Error(`${exe} failed: ${r.stderr}`);
  const replies = r.stdout.trim().split('\n').map((l) => JSON.parse(l));
  // Per script line: its reply, or for a shot the draw list and the state that go with it.
  const steps = [];
  let k = 0;
  for (const c of SCRIPT) {
    if (c.startsWith('shot ')) {
      steps.push({cmd: c, shot: replies[k], draw: replies[k + 1], state: replies[k + 2]});
      k += 3;
    } else {
      steps.push({cmd: c, reply: replies[k]});
      k += 1;
    }
  }
  for (const s of steps) {
    const rep = s.reply || s.shot;
    if (!rep.ok) throw new Error(`native "${s.cmd}": ${rep.error}`);
  }
  return steps;
}

const webState = (page) => page.evaluate(() => Module.mgDebugState());

async function webPicture(page) {
  const url = await page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
  return decodePng(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

// Draws a list on the page through its own drawing code: the items packed into the module's
// memory as the C++ packs them (see draw.js) and handed to present.
async function webDraw(page, list) {
  await page.evaluate((list) => {
    const ops = {rect: 0, ellipse: 1, line: 2, polygon: 3, path: 5};
    const items = list.items.filter((i) => i.kind in ops);
    const rgba = (s) => (s ? parseInt(s.slice(1), 16) >>> 0 : 0);
    const points = [], contours = [];
    const packed = items.map((i) => {
      const w = new Array(16).fill(0);
      w[0] = ops[i.kind];
      w[5] = rgba(i.fill);
      w[6] = rgba(i.stroke);
      w[7] = i.strokeWidth || 0;
      if (i.box) [w[1], w[2], w[3], w[4]] = i.box;
      if (i.from) [w[1], w[2], w[3], w[4]] = [i.from[0], i.from[1], i.to[0] - i.from[0], i.to[1] - i.from[1]];
      if (i.points) {
        w[13] = points.length;
        w[14] = i.points.length / 2;
        points.push(...i.points);
      }
      if (i.contours) {
        w[8] = contours.length;
        w[9] = i.contours.length;
        contours.push(...i.contours);
      }
      return w;
    });
    const memory = Object.values(Module.asm).find((v) => v instanceof WebAssembly.Memory);
    const ip = Module._malloc(packed.length * 64 + 64), pp = Module._malloc(points.length * 4 + 4);
    const cp = Module._malloc(contours.length * 4 + 4);
    const u = new Uint32Array(memory.buffer), f = new Float32Array(memory.buffer);
    packed.forEach((w, n) => w.forEach((v, j) => {
      const at = (ip >> 2) + 16 * n + j;
      if ([1, 2, 3, 4, 7].includes(j)) f[at] = v; else u[at] = v;
    }));
    points.forEach((v, j) => { f[(pp >> 2) + j] = v; });
    contours.forEach((v, j) => { u[(cp >> 2) + j] = v; });
    Module.mgWeb.present(ip, packed.length, pp, cp);
    Module._free(ip);
    Module._free(pp);
    Module._free(cp);
  }, list);
}

function textBoxes(draw) {
  return (draw ? draw.items : []).filter((i) => i.kind === 'text' && i.text.trim() !== '').map((i) => ({
    x0: Math.floor(i.box[0]) - TEXT_MARGIN, y0: Math.floor(i.box[1]) - TEXT_MARGIN,
    x1: Math.ceil(i.box[0] + i.box[2]) + TEXT_MARGIN, y1: Math.ceil(i.box[1] + i.box[3]) + TEXT_MARGIN,
    text: i.text, color: parseInt(i.color.slice(1, 7), 16)}));
}

// Shapes: every pixel outside the texts' boxes. Texts: ink of the text's colour in each box.
function compare(a, b, texts) {
  const {width, height} = a;
  const masked = new Uint8Array(width * height);
  for (const t of texts)
    for (let y = Math.max(0, t.y0); y < Math.min(height, t.y1); y++)
      for (let x = Math.max(0, t.x0); x < Math.min(width, t.x1); x++) masked[y * width + x] = 1;
  const diff = new Uint8Array(width * height * 4);
  let pixels = 0, visible = 0, sum = 0, worst = 0;
  for (let i = 0; i < width * height; i++) {
    const d = Math.max(Math.abs(a.rgba[4 * i] - b.rgba[4 * i]), Math.abs(a.rgba[4 * i + 1] - b.rgba[4 * i + 1]),
                       Math.abs(a.rgba[4 * i + 2] - b.rgba[4 * i + 2]));
    diff.set(masked[i] ? [0, 0, Math.min(255, 60 + d), 255] : [Math.min(255, d * 4), d > VISIBLE ? 255 : 0, 0, 255],
             4 * i);
    if (masked[i]) continue;
    pixels++;
    sum += d;
    worst = Math.max(worst, d);
    if (d > VISIBLE) visible++;
  }
  const ink = (img, t) => {
    // Pixels near the text's colour (a channel distance under 96) that the other picture's
    // background there does not explain are ink.
    let n = 0;
    const r = t.color >> 16, g = (t.color >> 8) & 255, bl = t.color & 255;
    for (let y = Math.max(0, t.y0); y < Math.min(height, t.y1); y++)
      for (let x = Math.max(0, t.x0); x < Math.min(width, t.x1); x++) {
        const i = 4 * (y * width + x);
        if (Math.max(Math.abs(img.rgba[i] - r), Math.abs(img.rgba[i + 1] - g), Math.abs(img.rgba[i + 2] - bl)) < 96) n++;
      }
    return n;
  };
  const textInk = texts.map((t) => ({text: t.text, desktop: ink(a, t), web: ink(b, t)}));
  return {pixels, visible, mean: pixels ? sum / pixels : 0, worst, textInk, diff: {width, height, rgba: diff}};
}

function judge(name, a, b, texts) {
  if (a.width !== b.width || a.height !== b.height) {
    check(false, `${name}: both pictures are the stage's size`, [a.width, a.height, b.width, b.height]);
    return;
  }
  const r = compare(a, b, texts);
  writeFileSync(join(out, `${name}-diff.png`), encodePng(r.diff));
  const share = r.visible / Math.max(1, r.pixels);
  console.log(`  ${name}: ${r.pixels} shape pixels, ${r.visible} visibly different (${(share * 100).toFixed(3)} %), ` +
              `mean ${r.mean.toFixed(3)}, worst ${r.worst}; ${texts.length} texts masked`);
  check(share <= MAX_VISIBLE_SHARE && r.mean <= MAX_MEAN, `${name}: shapes match within the tolerance`,
        {visible: r.visible, share, mean: r.mean});
  const bad = r.textInk.filter((t) => {
    const lo = Math.min(t.desktop, t.web), hi = Math.max(t.desktop, t.web);
    return lo === 0 || hi > INK_RATIO * lo;
  });
  if (texts.length) check(bad.length === 0, `${name}: every text is drawn in its box on both, in like amounts`, bad.slice(0, 4));
}

async function main() {
  for (const f of [join(site, 'marrowgate.wasm'), join(native, 'marrowgate'), join(native, 'render_list')])
    if (!existsSync(f)) throw new Error(`missing ${f} (build both: tools/test.sh builds them)`);
  mkdirSync(out, {recursive: true});
  const tmp = mkdtempSync(join(tmpdir(), 'mg-compare-'));
  const server = createSiteServer(site);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const browser = await chromium.launch({executablePath: findChromium(opt('--chromium')), headless: true,
                                         args: CHROMIUM_ARGS});
  try {
    // One stage pixel to one canvas pixel: a 960x540 page at a device pixel ratio of 1, the
    // game's clock stepped by the test alone.
    const context = await browser.newContext({viewport: {width: 960, height: 540}, deviceScaleFactor: 1,
                                              locale: 'en-US'});
    const page = await context.newPage();
    const log = [];
    page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
    await page.goto(`http://127.0.0.1:${server.address().port}/?clock=manual`);
    await page.waitForFunction(() => window.Module && Module.mgReady, null, {timeout: 20000});

    console.log('hand-made draw lists');
    for (const f of FIXTURES) {
      const json = join(tmp, f.name + '.json'), png = join(out, `${f.name}-desktop.png`);
      writeFileSync(json, JSON.stringify(f));
      const r = spawnSync(join(native, 'render_list'), [json, png], {encoding: 'utf8'});
      if (r.status !== 0) throw new Error(`render_list: ${r.stderr}`);
      await webDraw(page, f);
      const web = await webPicture(page);
      writeFileSync(join(out, `${f.name}-web.png`), encodePng(web));
      judge(f.name, decodePng(readFileSync(png)), web, []);
    }

    console.log('frames of the game');
    // The native run reports as the page does: the same language and operating system.
    const first = await webState(page);
    const steps = runNative(['--device-lang', first.lang, '--os', first.os], tmp);
    for (const s of steps) {
      const [cmd, arg] = s.cmd.split(' ');
      if (cmd === 'until') {
        await page.evaluate((n) => Module._mg_web_step(n), s.reply.ticks);
      } else if (cmd === 'tick') {
        await page.evaluate((n) => Module._mg_web_step(n), Number(arg));
      } else if (cmd === 'tap') {
        const st = await webState(page);
        const b = st.buttons.filter((b) => b.name === arg && b.hit).pop();
        if (!b) throw new Error(`the page has no button ${arg} on frame ${st.frame}`);
        await page.mouse.click(b.x + b.w / 2, b.y + b.h / 2);
        // The driver's tap leaves no mouse over the stage: nor does the page's, so that no button
        // shows the hover look on one side only.
        await page.evaluate(() => Module._mg_web_pointer(4, 0, 0));
      } else if (cmd === 'shot') {
        const st = await webState(page);
        check(st.frame === s.state.frame && st.label === s.state.label, `${arg}: both hosts are on the same frame`,
              {web: [st.frame, st.label], desktop: [s.state.frame, s.state.label]});
        // The stage as it stands, as `shot` draws it.
        await page.evaluate(() => Module._mg_web_redraw());
        const web = await webPicture(page);
        writeFileSync(join(out, `${arg}-web.png`), encodePng(web));
        const desktop = readFileSync(join(tmp, `${arg}.png`));
        writeFileSync(join(out, `${arg}-desktop.png`), desktop);
        judge(arg, decodePng(desktop), web, textBoxes(s.draw));
      }
    }
    check(log.length === 0, 'no errors on the page', log);
    await context.close();
  } finally {
    await browser.close();
    server.close();
    rmSync(tmp, {recursive: true, force: true});
  }
  console.log(`pictures and their differences in ${out}`);
  console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.log(`  FAILED: ${e.stack || e}`);
  process.exit(1);
});
